/*
 * Checks the nested muting of TeskAppBase through a music interface that records each volume it is
 * sent. Two counters carry the state: mMuteCount counts all mutes and decides whether sound is
 * silent, while mAutoMuteCount counts the automatic ones. Settings are stored from their
 * difference, so a mute caused by lost focus is not remembered as the player's choice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessApp.h"
#include "MusicInterface.h"
#include "ProfileStore.h"

namespace
{

class RecordingMusic : public Tesk::MusicInterface
{
public:
    explicit RecordingMusic(std::vector<double>& volumes) : mVolumes(volumes) {}
    void SetVolume(double volume) override { mVolumes.push_back(volume); }
    std::vector<double>& mVolumes;
};

class MuteTest : public ::testing::Test
{
protected:
    // The recorder keeps a reference to volumes, so volumes is declared before app and outlives
    // it.
    MuteTest() { app.mMusicInterface = new RecordingMusic(volumes); }

    TeskTest::HeadlessBackend backend;
    std::vector<double> volumes;
    Tesk::TeskAppBase app;
};

} // namespace

TEST_F(MuteTest, MutesNestAndUnmuteNeverGoesBelowZero)
{
    app.SetMusicVolume(0.5);
    app.Mute(false);
    app.Mute(false);
    app.Unmute(false);
    // Two mutes less one unmute leave a count of 1, so the last volume sent is still 0.0.
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(volumes.back(), 0.0);
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(volumes.back(), 0.5);
    app.Unmute(false);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
}

TEST_F(MuteTest, VolumeSetWhileMutedIsKeptSilentUntilTheLastUnmute)
{
    app.Mute(false);
    app.SetMusicVolume(0.7);
    EXPECT_EQ(app.GetMusicVolume(), 0.7);
    EXPECT_EQ(volumes.back(), 0.0);
    app.Unmute(false);
    EXPECT_EQ(volumes.back(), 0.7);
}

TEST_F(MuteTest, OnlyMutesAskedForByTheGameAreStored)
{
    app.Mute(false);
    app.Mute(true);
    app.WriteSettings();
    // Two mutes, one of them automatic: 2 - 1 = 1 is stored as muted. After the unmute below, 1 -
    // 1 = 0 is stored as not muted.
    EXPECT_STREQ(Tesk::gSettingsStore.GetString("Muted"), "1");
    app.Unmute(false);
    app.WriteSettings();
    EXPECT_STREQ(Tesk::gSettingsStore.GetString("Muted"), "0");
}

TEST_F(MuteTest, AnAutomaticUnmuteOfTheGamesMuteLowersBothCounters)
{
    app.Mute(false);
    app.Unmute(true);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, -1);
    EXPECT_FALSE(app.IsMuted());
    // "Muted" is stored from the difference of the two counters.
    app.WriteSettings();
    EXPECT_STREQ(Tesk::gSettingsStore.GetString("Muted"), "1");
}

TEST_F(MuteTest, LosingTheFocusMutesAutomaticallyOnlyWhenAsked)
{
    // mActive has not been set yet, so this first call already counts as losing the focus.
    app.UpdateFocus();
    EXPECT_FALSE(app.mHasFocus);
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_EQ(app.mAutoMuteCount, 1);
    app.mActive = true;
    app.UpdateFocus();
    EXPECT_TRUE(app.mHasFocus);
    EXPECT_EQ(app.mMuteCount, 0);
    app.mMuteOnLostFocus = false;
    app.mActive = false;
    app.UpdateFocus();
    EXPECT_FALSE(app.mHasFocus);
    EXPECT_EQ(app.mMuteCount, 0);
}
