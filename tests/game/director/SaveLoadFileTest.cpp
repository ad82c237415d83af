#include "ProfileFiles.h"
#include "SaveLoadFixture.h"
#include "ScreenSelect.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace Tesk;
using DirectorTest::SavedKeys;
using DirectorTest::SaveLoadGame;

namespace
{

// A profile as the main menu writes it: its name and record keys, then the game's.
ProfileStore ProfileOf(Player& player)
{
    ProfileStore store;
    store.SetString("PROFILE_NAME", "Ann");
    store.SetBool("EXTRA_0", true);
    player.SaveGame(&store);
    return store;
}

// Writes with files limited to `limit` bytes: a write crossing it fails like a full disk.
bool SaveWithFileLimit(const ProfileStore& store, const std::string& path, rlim_t limit)
{
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = store.Save(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return saved;
}

} // namespace

TEST(SaveLoadFile, AProfileCutShortOrWithAFlippedByteIsRefusedAndLeftAsItIs)
{
    SaveLoadGame game;
    game.PlayABit();
    const std::string bytes = ProfileOf(*game.player).Serialize();
    ASSERT_GT(bytes.size(), 64u);

    std::string flipped = bytes;
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x10);
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"cut short", bytes.substr(0, bytes.size() - 5)},
        {"cut to its header", bytes.substr(0, 8)},
        {"flipped byte", flipped},
    };
    for (const auto& [what, content] : damaged)
    {
        SCOPED_TRACE(what);
        TeskTest::TempDir dir;
        const std::string path = dir.Write("0.profile", content);
        ProfileStore store;
        EXPECT_FALSE(store.Load(path.c_str()));
        std::string reason;
        EXPECT_FALSE(game.FreshPlayer()->LoadGame(&store, &reason));
        // The menu's scan counts it as damaged (its message) and keeps it.
        std::vector<ProfileInfo> profiles;
        EXPECT_EQ(ScanProfileFolder(dir.Path(), false, &profiles), 1);
        EXPECT_TRUE(profiles.empty());
        EXPECT_EQ(TeskTest::ReadFileBytes(path), content);
    }
}

TEST(SaveLoadFile, ASaveFailingHalfwayLeavesThePreviousFileWhichLoadsTheSameGame)
{
    SaveLoadGame game;
    TeskTest::TempDir dir;
    const std::string path = dir.File("0.profile");
    // Entering the hall again on loading finds its handler's flag set already.
    game.Run("SET=HALL_SEEN");
    const ProfileStore first = ProfileOf(*game.player);
    ASSERT_TRUE(first.Save(path.c_str()));
    const std::string before = TeskTest::ReadFileBytes(path);

    game.PlayABit();
    const ProfileStore second = ProfileOf(*game.player);
    const std::string secondBytes = second.Serialize();
    ASSERT_GT(secondBytes.size(), before.size());
    EXPECT_FALSE(SaveWithFileLimit(second, path, secondBytes.size() / 2));
    EXPECT_EQ(TeskTest::ReadFileBytes(path), before);

    ProfileStore reread;
    ASSERT_TRUE(reread.Load(path.c_str()));
    EXPECT_EQ(reread.GetEntries(), first.GetEntries());
    std::unique_ptr<Player> loaded = game.FreshPlayer();
    std::string reason;
    ASSERT_TRUE(loaded->LoadGame(&reread, &reason));
    EXPECT_EQ(reason, "");
    ProfileStore again = ProfileOf(*loaded);
    EXPECT_EQ(again.GetEntries(), first.GetEntries());

    // Without the limit the new save goes through and loads the later game.
    ASSERT_TRUE(second.Save(path.c_str()));
    ProfileStore latest;
    ASSERT_TRUE(latest.Load(path.c_str()));
    ASSERT_TRUE(loaded->LoadGame(&latest, &reason));
    EXPECT_EQ(loaded->mScreenSelect->mActiveScreen, 1);
}
