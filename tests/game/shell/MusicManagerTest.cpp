/*
 * Drives the music manager owned by a Board and checks what it asks of the recording music and
 * sound back ends, whose calls are logged as text. The scene comes from a fake running game that a
 * test installs through FakeMenu::gRunningGame; until then the manager plays for the menu. Files
 * have to be registered before the Board is made, and each Update then turns scene, timers and
 * random draws into logged calls. Random choices are checked by seeding, replaying the draws by
 * hand and seeding again before Update.
 */
#include "MusicManager.h"
#include "Board.h"
#include "ClassicRandom.h"
#include "FakeGame.h"
#include "RecordingSound.h"
#include "ShellFixture.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using ShellTest::FakeMenu;

class MusicManagerTest : public ::testing::Test
{
protected:
    MusicManagerTest() : mGame(mTree)
    {
        // The application and the fixture point at the same doubles, so a test can read the logs
        // while the manager uses them through the application.
        mMusic = new ShellTest::RecordingMusic();
        mGame.app->mMusicInterface = mMusic;
        mSounds = new ShellTest::RecordingSoundManager();
        mGame.app->mSoundManager = mSounds;
    }

    // Registers the given files and makes the Board (which makes the manager).
    Tesk::MusicManager& Start(const std::vector<std::string>& files)
    {
        // The track list is already filled when the Board has been constructed, so a file added
        // after this point would get no song id.
        mMusic->mFiles.insert(files.begin(), files.end());
        mBoard = std::make_unique<Tesk::Board>(mGame.app.get());
        // Drops whatever was logged while loading, leaving only the calls made by later updates.
        mMusic->mCalls.clear();
        return *mBoard->mMusicManager;
    }

    // Puts 0 to count - 1 into the format: "music/amb_%d.ogg" with 10 gives amb_0 to amb_9.
    static std::vector<std::string> Numbered(const char* format, int count)
    {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i)
            files.push_back(Tesk::FormatString(format, i));
        return files;
    }

    // Matches the whole logged text, so the song id, the fade speed and the loop mode must all
    // agree.
    bool Called(const std::string& call) const
    {
        return std::find(mMusic->mCalls.begin(), mMusic->mCalls.end(), call) != mMusic->mCalls.end();
    }

    // Declaration order matters: the game is built on the tree, and the Board, declared after the
    // game, is destroyed before the application it was given.
    ShellTest::FakeMenuInstalled mInstalled;
    ShellTest::GameTree mTree;
    ShellTest::HeadlessGame mGame;
    ShellTest::RecordingMusic* mMusic;
    ShellTest::RecordingSoundManager* mSounds;
    std::unique_ptr<Tesk::Board> mBoard;
    ShellTest::FakeGame mRunning;
};

// A song id is an index into mTracks, and absent files leave no gap: intro is 0 and rain1 is 3. A
// rain loop that did not load has -1 in mRainIds.
TEST_F(MusicManagerTest, SongIdsFollowTheFilesThatLoad)
{
    Tesk::MusicManager& manager =
        Start({"music/intro.ogg", "music/amb_3.ogg", "music/track_0.ogg", "music/rain1.ogg"});
    ASSERT_EQ(manager.mTracks.size(), 4u);
    EXPECT_EQ(manager.mTracks[0].mFile, "music/intro.ogg");
    EXPECT_EQ(manager.mTracks[0].mKind, -1);
    EXPECT_EQ(manager.mTracks[1].mKind, 2);
    EXPECT_EQ(manager.mTracks[2].mKind, 1);
    EXPECT_EQ(manager.mTracks[2].mTimer, 300);
    EXPECT_EQ(manager.mTracks[3].mTimer, 0);
    EXPECT_EQ(manager.mRainIds[0], -1);
    EXPECT_EQ(manager.mRainIds[1], 3);
    EXPECT_EQ(manager.mRainIds[2], -1);

    // The menu shows: the first song (intro, as menu.ogg is missing) fades in.
    manager.Update(1);
    EXPECT_EQ(mMusic->mCalls, (std::vector<std::string>{"FadeOutAll stop 0.004", "FadeIn 0 0 0.002 loop"}));
    mMusic->mCalls.clear();
    // With the same song still wanted, a second update must not start the fade again.
    manager.Update(1);
    EXPECT_TRUE(mMusic->mCalls.empty());
}

TEST_F(MusicManagerTest, WithoutTracksNothingHappens)
{
    Tesk::MusicManager& manager = Start({});
    manager.Update(1);
    EXPECT_TRUE(mMusic->mCalls.empty());
}

// Eleven draws are made for the pick and just the last one counts; the twelfth sets the wait for
// the next track, 30 to 54. An additional draw before these in Update would shift both numbers.
TEST_F(MusicManagerTest, OutdoorsWithOnlyAmbienceTheEleventhPickIsStarted)
{
    Tesk::MusicManager& fresh = Start(Numbered("music/amb_%d.ogg", 10));
    ASSERT_EQ(fresh.mTracks.size(), 10u);
    FakeMenu::gRunningGame = &mRunning;

    Tesk::SeedClassicRand(1234);
    int pick = 0;
    for (int i = 0; i < 11; ++i)
        pick = Tesk::ClassicRand() % 10;
    int next = 30 + Tesk::ClassicRand() % 25;
    Tesk::SeedClassicRand(1234);
    fresh.Update(1000);
    EXPECT_TRUE(Called(Tesk::FormatString("FadeIn %d 0 0.002 once", pick)));
    EXPECT_EQ(fresh.mTracks[static_cast<std::size_t>(pick)].mTimer, 0);
    EXPECT_EQ(fresh.mNextTrackTimer, static_cast<float>(next));
    // No rain loop loaded: nothing about rain reaches the back end.
    for (const std::string& call : mMusic->mCalls)
        EXPECT_EQ(call.find("Stop"), std::string::npos) << call;
}

// Rain type 1 selects mRainIds[1]. Over 3000 small steps the volume settles at 0.2, while the loop
// is started a single time. A rain strength of exactly 0.5 already counts as dry and stops all
// three loops.
TEST_F(MusicManagerTest, RainMixesInAboveHalfAndStopsAtHalf)
{
    Tesk::MusicManager& manager = Start({"music/rain.ogg", "music/rain1.ogg", "music/rain2.ogg"});
    FakeMenu::gRunningGame = &mRunning;
    mRunning.mRain = 1.0f;
    mRunning.mRainType = 1;
    for (int i = 0; i < 3000; ++i)
        manager.Update(0.001f);
    EXPECT_NEAR(manager.mRainVolume, 0.2, 1e-4);
    EXPECT_NEAR(mMusic->mVolumes[1], 0.2, 1e-4);
    EXPECT_EQ(std::count(mMusic->mCalls.begin(), mMusic->mCalls.end(), "Play 1 0 loop"), 1);
    EXPECT_TRUE(mMusic->IsPlaying(1));

    mRunning.mRain = 0.5f;
    mMusic->mCalls.clear();
    manager.Update(0.001f);
    EXPECT_EQ(mMusic->mCalls, (std::vector<std::string>{"Stop 0", "Stop 1", "Stop 2"}));
}

// The valid types are 0 to 2, the indexes of mRainIds. Values on either side must be caught before
// they are used as an index, and give the same three stops as dry weather.
TEST_F(MusicManagerTest, ARainTypeOutsideTheThreeLoopsPlaysNone)
{
    Tesk::MusicManager& manager = Start({"music/rain.ogg", "music/rain1.ogg", "music/rain2.ogg"});
    FakeMenu::gRunningGame = &mRunning;
    mRunning.mRain = 1.0f;
    for (int type : {-1, 3, 1000})
    {
        mRunning.mRainType = type;
        mMusic->mCalls.clear();
        manager.Update(0.001f);
        EXPECT_EQ(mMusic->mCalls, (std::vector<std::string>{"Stop 0", "Stop 1", "Stop 2"})) << type;
    }
}

TEST_F(MusicManagerTest, ACutSceneWithoutMusicKeepsAllMusicOut)
{
    Tesk::MusicManager& manager = Start({"music/menu.ogg", "music/intro.ogg"});
    FakeMenu::gRunningGame = &mRunning;
    mRunning.mCutScene = true;
    manager.Update(1);
    EXPECT_EQ(mMusic->mCalls, std::vector<std::string>{"FadeOutAll stop 0.004"});

    // Both files loaded, so 1 is intro. The two updates together log one fade out and one fade in,
    // which shows that the second does not restart the song.
    mRunning.mCutSceneMusic = 1;
    mMusic->mCalls.clear();
    manager.Update(1);
    manager.Update(1);
    EXPECT_EQ(mMusic->mCalls, (std::vector<std::string>{"FadeOutAll stop 0.004", "FadeIn 1 0 0.002 once"}));
    EXPECT_EQ(mRunning.mCutSceneStarted, 1);

    // While this is set, an update sends nothing to the music back end, even though the cut scene
    // is still on.
    mRunning.mFadeStep = true;
    mMusic->mCalls.clear();
    manager.Update(1);
    EXPECT_TRUE(mMusic->mCalls.empty());
}

TEST_F(MusicManagerTest, IndoorOneShotsWaitWhileMusicPlays)
{
    Tesk::MusicManager& manager = Start({"music/track_0.ogg"});
    FakeMenu::gRunningGame = &mRunning;
    manager.SetSceneFlags(true, false, false);
    // Marks song 0 as playing without a logged call. The ambient timer then stands still, so even
    // a step of 1000 leaves it at 5.
    mMusic->mPlaying.insert(0);
    manager.mAmbientTimer = 5;
    manager.Update(1000);
    EXPECT_EQ(manager.mAmbientTimer, 5);
    // An indoor timer that had already run out is rearmed without a sound.
    manager.mAmbientTimer = 0;
    Tesk::SeedClassicRand(99);
    // The new wait is 25 to 49. Seeding again lets the manager make the same draw as the test.
    int rearm = 25 + Tesk::ClassicRand() % 25;
    Tesk::SeedClassicRand(99);
    manager.Update(1);
    EXPECT_EQ(manager.mAmbientTimer, static_cast<float>(rearm));
    EXPECT_TRUE(mSounds->mLoadCalls.empty());
    // Music volume eases towards full, or 0.2 while a talk box is up.
    EXPECT_GT(manager.mTrackVolume, 0);
    mRunning.mTalk = true;
    // The 1000 steps add up to one unit of time, enough for the volume to come within 0.001 of the
    // talk level.
    for (int i = 0; i < 1000; ++i)
        manager.Update(0.001f);
    EXPECT_NEAR(manager.mTrackVolume, 0.2, 1e-3);
}

// No seed is set here, so each group has four numbered files and the checks accept whichever one
// is picked. One long step sets off both an event and a wind sound, the event loading first.
TEST_F(MusicManagerTest, OutdoorEventsAndWindPlayAtTheBound)
{
    Tesk::MusicManager& manager = Start({"music/menu.ogg"});
    FakeMenu::gRunningGame = &mRunning;
    mSounds->mFiles = {"Sounds/Ambient/Outdoor/events/00", "Sounds/Ambient/Outdoor/events/01",
                       "Sounds/Ambient/Outdoor/events/02", "Sounds/Ambient/Outdoor/events/03",
                       "Sounds/Ambient/Outdoor/wind/00",   "Sounds/Ambient/Outdoor/wind/01",
                       "Sounds/Ambient/Outdoor/wind/02",   "Sounds/Ambient/Outdoor/wind/03"};
    manager.mNextTrackTimer = 1000;
    manager.Update(1000);
    ASSERT_EQ(mSounds->mPlayed.size(), 2u);
    for (const ShellTest::PlayedSound& played : mSounds->mPlayed)
    {
        // The small tolerance covers the rounding of 0.35 as a float; the upper bound itself is
        // never reached.
        EXPECT_GE(played.volume, 0.35 - 1e-6);
        EXPECT_LT(played.volume, 0.7);
    }
    EXPECT_TRUE(mSounds->mLoadCalls[0].starts_with("Sounds/Ambient/Outdoor/events/"));
    EXPECT_TRUE(mSounds->mLoadCalls[1].starts_with("Sounds/Ambient/Outdoor/wind/"));
}

} // namespace
