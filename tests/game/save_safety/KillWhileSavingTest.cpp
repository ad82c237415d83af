// The demo game killed while it saves: a child process saves the running game into its profile
// again and again through the main menu's own profile write while the parent kills it with SIGKILL
// after a random delay. After every kill the profile on disk must load, the game must take it, and
// it must be exactly one of the saves the child announced: the last one it finished or the one it
// was writing. A binary of its own: the game registers the demo's main.pak for the whole process.
#include "DemoGameRun.h"
#include "Intro.h"
#include "MainMenu.h"
#include "MenuPlayer.h"
#include "Player.h"
#include "ProfileFiles.h"
#include "ProfileInfo.h"
#include "ProfileStore.h"
#include "ScreenSelect.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kKills = 50;
constexpr const char* kPlayerName = "Ann";

std::uint64_t Fnv1a(const std::string& bytes)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// What the child tells the parent through a pipe: a save about to be written (its bytes' hash),
// a save written, or a save that failed.
struct Report
{
    enum Kind : std::int32_t
    {
        kAnnounced = 1,
        kSaved,
        kFailed
    };
    std::int32_t kind;
    std::int32_t serial;
    std::uint64_t hash;
};

// The profile the main menu writes for the running game, as bytes.
std::string ProfileBytes(Tesk::MainMenu& menu)
{
    Tesk::ProfileStore store;
    store.SetString("PROFILE_NAME", kPlayerName);
    menu.mProfile.Save(&store);
    menu.mPlayer->SaveGame(&store);
    return store.Serialize();
}

// The game moves on a little: a flag of this save set through the script, the previous one gone.
void PlayOn(Tesk::Player& player, int serial)
{
    std::vector<Tesk::ScriptStep> steps;
    Tesk::Player::ParseCommand(("SET=SAVE_" + std::to_string(serial)).c_str(), steps);
    player.BindStepTargets(&steps, player.mScreenSelect->mActiveScreen);
    player.RunActions(&steps, nullptr, true);
    player.SF.Remove("SAVE_" + std::to_string(serial - 1));
}

void Send(int fd, const Report& report)
{
    // A pipe write of this size is atomic; a parent gone ends the child anyway.
    if (write(fd, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report)))
        _exit(3);
}

// The child: saves until it is killed. Never returns.
[[noreturn]] void SaveForever(Tesk::MainMenu& menu, Tesk::Player& player, int firstSerial, int fd)
{
    for (int serial = firstSerial;; ++serial)
    {
        PlayOn(player, serial);
        Send(fd, {Report::kAnnounced, serial, Fnv1a(ProfileBytes(menu))});
        if (!menu.SaveProfile(kPlayerName))
        {
            Send(fd, {Report::kFailed, serial, 0});
            _exit(2);
        }
        Send(fd, {Report::kSaved, serial, 0});
    }
}

// Names in the folder that are neither profile files nor the last profile's name: the temporary
// files killed writers left behind.
int StrayFiles(const std::string& folder)
{
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name.find(".profile") == std::string::npos &&
            name != "LastProfile")
            ++count;
    }
    closedir(dir);
    return count;
}

TEST(KillWhileSaving, TheProfileOnDiskIsAlwaysAWholeSaveThatLoads)
{
    DemoProgram program;
    {
        DemoGameRun app;
        ASSERT_TRUE(app.StartAndRunUntil([&] { return app.Menu() != nullptr; }))
            << "the main menu never showed";
        Tesk::MainMenu* menu = app.Menu();

        // A new player in a game that holds a little of everything: the opening seen, an item, a
        // location other than the first.
        Tesk::Player* started = app.StartNewGame(kPlayerName);
        ASSERT_NE(started, nullptr) << "the opening never ended";
        Tesk::Player& player = *started;
        ASSERT_TRUE(player.GiveItem("LENS"));
        Tesk::ScreenSelect& screens = *player.mScreenSelect;
        screens.GoToScreen(screens.FindScreen("GARDEN"));
        ASSERT_TRUE(menu->SaveProfile(kPlayerName));
        ASSERT_EQ(menu->mProfiles.size(), 1u);
        const std::string path = menu->mProfiles[0].mPath;
        const std::string folder = menu->ProfileFolder();

        // The delays span a few saves, so that kills fall inside and between them.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(menu->SaveProfile(kPlayerName));
        const auto saveMicros = std::max<long>(500, std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count());
        // A run is repeated by giving its seed back in KILL_WHILE_SAVING_SEED.
        const char* given = std::getenv("KILL_WHILE_SAVING_SEED");
        const unsigned seed = given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                               : std::random_device{}();
        std::printf("seed %u, one save %ld us\n", seed, saveMicros);
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> delay(0, saveMicros * 6);

        std::uint64_t lastGood = Fnv1a(TeskTest::ReadFileBytes(path));
        int killedWriting = 0;
        int killedAfter = 0;
        int killedInWrite = 0;
        int tempFiles = StrayFiles(folder);
        for (int round = 0; round < kKills; ++round)
        {
            SCOPED_TRACE(testing::Message() << "kill " << round << " of seed " << seed);
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const long wait = delay(random);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                close(fds[0]);
                SaveForever(*menu, player, round * 100000, fds[1]);
            }
            close(fds[1]);
            std::uint64_t lastSaved = lastGood;
            std::uint64_t writing = lastGood;
            int saves = 0;
            bool failed = false;
            auto take = [&](const Report& report) {
                failed = failed || report.kind == Report::kFailed;
                if (report.kind == Report::kAnnounced)
                    writing = report.hash;
                else if (report.kind == Report::kSaved)
                {
                    lastSaved = writing;
                    ++saves;
                }
            };
            // The delay counts from the child's first save: a forked child takes a while to start.
            Report report{};
            const bool started =
                read(fds[0], &report, sizeof(report)) == static_cast<ssize_t>(sizeof(report));
            if (started)
                take(report);
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(started) << "the child never saved";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child ended by itself, status " << status;
            while (read(fds[0], &report, sizeof(report)) == static_cast<ssize_t>(sizeof(report)))
                take(report);
            close(fds[0]);

            ASSERT_FALSE(failed) << "a save in the child failed";
            const std::string bytes = TeskTest::ReadFileBytes(path);
            const std::uint64_t onDisk = Fnv1a(bytes);
            const int strays = StrayFiles(folder);
            std::printf("kill %2d after %5ld us: %d saves done, %s, the file holds %s\n", round, wait, saves,
                        strays > tempFiles ? "a temporary file left" : "no temporary file left",
                        onDisk == lastSaved ? "the last one done"
                        : onDisk == writing ? "the one being written"
                                            : "neither");
            ASSERT_TRUE(onDisk == lastSaved || onDisk == writing) << "the profile is not a whole save";
            (onDisk == lastSaved ? killedAfter : killedWriting) += 1;
            killedInWrite += strays > tempFiles ? 1 : 0;
            tempFiles = strays;

            // The menu finds the profile whole, and the game continues from it.
            EXPECT_EQ(menu->ScanProfiles(false), 0);
            ASSERT_EQ(menu->mProfiles.size(), 1u);
            Tesk::ProfileStore store;
            ASSERT_TRUE(store.Load(path.c_str()));
            std::string refusal;
            ASSERT_TRUE(menu->LoadGame(kPlayerName, &refusal)) << refusal;
            EXPECT_EQ(refusal, "");
            Tesk::ProfileStore again;
            ASSERT_TRUE(again.Parse(reinterpret_cast<const std::uint8_t*>(ProfileBytes(*menu).data()),
                                    ProfileBytes(*menu).size()));
            // Puzzles included: a puzzle loaded from the profile writes its pieces again as saved.
            EXPECT_EQ(again.GetEntries(), store.GetEntries()) << "the game loaded is not the game saved";
            lastGood = onDisk;
        }
        std::printf(
            "%d kills came inside a write; the file held the save being written %d times, the last one "
            "done %d times\n",
            killedInWrite, killedWriting, killedAfter);
    }
}

} // namespace
