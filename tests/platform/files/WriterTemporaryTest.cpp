// The temporary files of saves cut short: removed by the next save in their folder, and nothing
// else with them.
#include "PlatformFiles.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using TeskTest::ReadFileBytes;
using TeskTest::TempDir;

namespace
{

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A save of `target` whose process ends in the middle of it, as at a second signal; whether it
// ended so.
bool CutShortASave(const std::string& target)
{
    const pid_t child = fork();
    if (child == 0)
    {
        Platform::SafeFileWriter writer;
        if (writer.Open(target) && writer.Write(std::string(4096, 'x')) && std::fflush(writer.Stream()) == 0)
            raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

TEST(WriterTemporaryTest, TheTemporariesOfSavesCutShortAreRemovedByTheNextSaveInTheirFolder)
{
    TempDir dir;
    const std::string settings = dir.Write("settings.dat", "kept");
    ASSERT_TRUE(CutShortASave(settings));
    const std::set<std::string> first = Entries(dir.Path());
    ASSERT_EQ(first.size(), 2u) << "the save left its temporary beside the settings";
    // The next save, cut short as well, removed the first one's and left its own.
    ASSERT_TRUE(CutShortASave(dir.File("0.profile")));
    const std::set<std::string> second = Entries(dir.Path());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadFileBytes(settings), "kept");

    ASSERT_TRUE(Platform::WriteWholeFile(settings, "saved"));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"settings.dat"}));
    EXPECT_EQ(ReadFileBytes(settings), "saved");
}

TEST(WriterTemporaryTest, ASaveStillWritingAndFilesNotLeftByASaveAreKept)
{
    TempDir dir;
    Platform::SafeFileWriter recording;
    ASSERT_TRUE(recording.Open(dir.File("run.dmo")));
    ASSERT_TRUE(recording.Write("recorded"));
    ASSERT_EQ(std::fflush(recording.Stream()), 0);
    // Names near a temporary's, and a folder, a link and a pipe of its very pattern.
    for (const char* name : {".tmp-abc123", ".tesk-tmp-abc12", ".tesk-tmp-abc1234", ".tesk-tmp-ab_123",
                             "tesk-tmp-abc123", ".tesk-tmp-abc123.png", "linked.txt"})
        dir.Write(name, "someone's");
    std::filesystem::create_directories(dir.File(".tesk-tmp-FOLDER"));
    ASSERT_EQ(symlink("linked.txt", dir.File(".tesk-tmp-LINK00").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.File(".tesk-tmp-PIPE00").c_str(), 0600), 0);
    std::set<std::string> expected = Entries(dir.Path());

    ASSERT_TRUE(Platform::WriteWholeFile(dir.File("settings.dat"), "saved"));
    expected.insert("settings.dat");
    EXPECT_EQ(Entries(dir.Path()), expected);
    EXPECT_TRUE(recording.Commit());
    EXPECT_EQ(ReadFileBytes(dir.File("run.dmo")), "recorded");
    EXPECT_EQ(ReadFileBytes(dir.File("linked.txt")), "someone's");
}

// Two programs that keep their settings and profiles in one folder, each saving over and over.
constexpr int kSavesPerWriter = 200;
const char* const kSharedFiles[] = {"settings.dat", "0.profile"};

// What `writer` saves the `save`th time: a line naming both, then enough bytes that a cut file shows.
std::string SavedContent(int writer, int save)
{
    const std::string head = "writer " + std::to_string(writer) + " save " + std::to_string(save) + "\n";
    return head + std::string(3000, static_cast<char>('a' + writer));
}

// The saves of one writer that failed, with their reasons.
std::vector<std::string> SaveOverAndOver(const TempDir& dir, int writer)
{
    std::vector<std::string> failures;
    for (int save = 0; save < kSavesPerWriter; ++save)
        for (const char* name : kSharedFiles)
        {
            std::string failure;
            if (!Platform::WriteWholeFile(dir.File(name), SavedContent(writer, save), &failure))
                failures.push_back(std::string(name) + ": " + failure);
        }
    return failures;
}

// Each shared file holds one whole save of one of the writers, and no temporary is left.
void ExpectWholeSavesOnly(const TempDir& dir, int writers)
{
    for (const char* name : kSharedFiles)
    {
        const std::string bytes = ReadFileBytes(dir.File(name));
        int writer = -1;
        int save = -1;
        ASSERT_EQ(std::sscanf(bytes.c_str(), "writer %d save %d", &writer, &save), 2) << name;
        ASSERT_TRUE(writer >= 0 && writer < writers && save >= 0 && save < kSavesPerWriter) << name;
        EXPECT_EQ(bytes, SavedContent(writer, save)) << name;
    }
    std::set<std::string> names(std::begin(kSharedFiles), std::end(kSharedFiles));
    EXPECT_EQ(Entries(dir.Path()), names);
}

TEST(WriterTemporaryTest, TwoThreadsSavingToOneFolderAtOnceNeverTakeEachOthersSaves)
{
    TempDir dir;
    std::vector<std::string> failures[2];
    std::thread other([&] { failures[1] = SaveOverAndOver(dir, 1); });
    failures[0] = SaveOverAndOver(dir, 0);
    other.join();
    for (const std::vector<std::string>& ofOne : failures)
        EXPECT_TRUE(ofOne.empty()) << ofOne.size() << " saves failed, the first: " << ofOne.front();
    ExpectWholeSavesOnly(dir, 2);
}

TEST(WriterTemporaryTest, TwoProcessesSavingToOneFolderAtOnceNeverTakeEachOthersSaves)
{
    TempDir dir;
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            const std::vector<std::string> failures = SaveOverAndOver(dir, writer);
            if (!failures.empty())
                std::fprintf(stderr, "writer %d: %zu saves failed, the first: %s\n", writer, failures.size(),
                             failures.front().c_str());
            _exit(failures.empty() ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    for (const pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's saves failed: " << status;
    }
    ExpectWholeSavesOnly(dir, 2);
}

} // namespace
