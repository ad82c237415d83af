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
#include <unistd.h>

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

} // namespace
