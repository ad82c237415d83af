/*
 * Checks how the application plays sounds by name. The first play loads the file from the Sounds
 * folder and adds an entry to mSoundNames and mSoundIds, two lists that share their indexes; later
 * plays reuse the entry until it is released. The recording sound manager logs loads, plays and
 * releases, and can pretend that no channel is free.
 */
#include "ClassicRandom.h"
#include "RecordingSound.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

namespace
{

class PlaySoundTest : public ::testing::Test
{
protected:
    PlaySoundTest() : mGame(mTree)
    {
        mSounds = new ShellTest::RecordingSoundManager();
        // Both spellings of the door exist, so a lookup that minded case would load the second
        // file and show up as another entry.
        mSounds->mFiles = {"Sounds/Door", "Sounds/door", "Sounds/Bell", "Sounds/Wind"};
        // The application deletes its sound manager.
        mGame.app->mSoundManager = mSounds;
    }

    Tesk::GameApp& App() { return *mGame.app; }

    ShellTest::GameTree mTree;
    ShellTest::HeadlessGame mGame;
    ShellTest::RecordingSoundManager* mSounds;
};

// The entry keeps the spelling of its first use, and the second play finds it without loading. The
// last argument makes a sound loop.
TEST_F(PlaySoundTest, NamesShareOneEntryWhateverTheirCase)
{
    EXPECT_TRUE(App().PlaySound("Door", 1, 1, false, false));
    EXPECT_TRUE(App().PlaySound("door", 1, 1, false, true));
    ASSERT_EQ(App().mSoundNames.size(), 1u);
    EXPECT_EQ(App().mSoundNames[0], "Door");
    EXPECT_EQ(App().mSoundIds[0], 255);
    EXPECT_EQ(mSounds->mLoadCalls, std::vector<std::string>{"Sounds/Door"});
    ASSERT_EQ(mSounds->mPlayed.size(), 2u);
    EXPECT_FALSE(mSounds->mPlayed[0].looping);
    EXPECT_TRUE(mSounds->mPlayed[1].looping);
    EXPECT_TRUE(mSounds->mPlayed[1].autoRelease);
}

TEST_F(PlaySoundTest, VolumeIsDrawnBetweenTheBounds)
{
    App().PlaySound("Bell", 0.6f, 0.6f, false, false);
    // Compared with the widened float, because 0.6f is not the same number as the double 0.6.
    EXPECT_EQ(mSounds->mPlayed.back().volume, static_cast<double>(0.6f));
    EXPECT_EQ(mSounds->mPlayed.back().baseVolume, static_cast<double>(0.6f));

    Tesk::SeedClassicRand(7);
    // A draw from 0 to 254 is divided by 255, so the upper bound is never reached: between 0 and 1
    // the loudest is 254 / 255, about 0.996.
    int r = Tesk::ClassicRand() % 255;
    Tesk::SeedClassicRand(7);
    App().PlaySound("Bell", 0.2f, 0.8f, false, false);
    EXPECT_EQ(mSounds->mPlayed.back().volume, static_cast<double>(0.2f + r * (0.8f - 0.2f) / 255.0f));

    for (int i = 0; i < 600; ++i)
    {
        App().PlaySound("Bell", 0, 1, false, false);
        EXPECT_LE(mSounds->mPlayed.back().volume, 254.0 / 255.0 + 1e-6);
    }
}

// The fourth argument asks for a release instead of a play. Releasing an unknown name succeeds and
// touches nothing. Ids are handed out downwards, Door 255, Bell 254 and Wind 253, so removing Bell
// must take the middle element from both lists.
TEST_F(PlaySoundTest, ReleaseRemovesExactlyThatEntry)
{
    EXPECT_TRUE(App().PlaySound("Never", 1, 1, true, false));
    EXPECT_TRUE(mSounds->mReleased.empty());
    EXPECT_TRUE(mSounds->mLoadCalls.empty());
    App().PlaySound("Door", 1, 1, false, false);
    App().PlaySound("Bell", 1, 1, false, false);
    App().PlaySound("Wind", 1, 1, false, false);
    EXPECT_TRUE(App().PlaySound("BELL", 0, 1, true, false));
    EXPECT_EQ(mSounds->mReleased, std::vector<int>{254});
    EXPECT_EQ(App().mSoundNames, (std::vector<std::string>{"Door", "Wind"}));
    EXPECT_EQ(App().mSoundIds, (std::vector<int>{255, 253}));
    App().ReleaseSounds();
    EXPECT_EQ(mSounds->mReleased, (std::vector<int>{254, 255, 253}));
    EXPECT_TRUE(App().mSoundNames.empty());
    // The lists are empty now, so a second call must not release an id twice.
    App().ReleaseSounds();
    EXPECT_EQ(mSounds->mReleased.size(), 3u);
}

// A failed first play leaves no entry behind, whether the file is missing or no channel is free.
// Once an entry exists, a busy channel still returns true although nothing is played.
TEST_F(PlaySoundTest, MissingFilesAndBusyChannels)
{
    EXPECT_FALSE(App().PlaySound("Missing", 1, 1, false, false));
    EXPECT_TRUE(App().mSoundNames.empty());

    mSounds->mBusy = true;
    EXPECT_FALSE(App().PlaySound("Door", 1, 1, false, false));
    EXPECT_TRUE(App().mSoundNames.empty());
    mSounds->mBusy = false;
    EXPECT_TRUE(App().PlaySound("Door", 1, 1, false, false));
    // Loaded again by name, which resolves to the same id.
    EXPECT_EQ(App().mSoundIds, std::vector<int>{255});
    mSounds->mBusy = true;
    EXPECT_TRUE(App().PlaySound("Door", 1, 1, false, false));
    EXPECT_EQ(mSounds->mPlayed.size(), 1u);
}

TEST_F(PlaySoundTest, ScenesPlayAtFullVolumeOnce)
{
    EXPECT_TRUE(Tesk::PlaySceneSound("Bell"));
    ASSERT_EQ(mSounds->mPlayed.size(), 1u);
    EXPECT_EQ(mSounds->mPlayed[0].volume, 1.0);
    EXPECT_FALSE(mSounds->mPlayed[0].looping);
}

} // namespace
