/*
 * Tests BassMusicInterface, which plays songs by integer id, on the Null audio backend. Fades move
 * one step per Update call while playback moves with AdvanceNullAudio, so a test drives the two
 * separately and can count updates exactly. Results are read from a song's mVolume and
 * mVolumeStep, from the state and number of streams, and from the mixed samples. The last test
 * covers the plain MusicInterface and a run without a device.
 */
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "BassMusicInterface.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;
using namespace SoundTest;

namespace
{

class BassMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        mMusic = std::make_unique<BassMusicInterface>(nullptr);
        // 22050 frames at 22050 Hz make a song of exactly one second, a length the playback tests
        // rely on.
        mSong = mDir.Write("song.ogg", EncodeOgg(1, 22050, Sine(1, 22050, 22050, 440.0, 0.5)));
        ASSERT_TRUE(mMusic->LoadMusic(1, mSong));
    }

    // GetSong gives null for an unknown id and the result is not checked here, so pass only ids
    // that are loaded. The same holds for Step.
    double Volume(int id) { return mMusic->GetSong(id)->mVolume; }
    double Step(int id) { return mMusic->GetSong(id)->mVolumeStep; }

    // Members are destroyed in reverse order, so the music object goes before the folder that
    // holds its song files.
    TeskTest::TempDir mDir;
    std::string mSong;
    std::unique_ptr<BassMusicInterface> mMusic;
};

} // namespace

TEST_F(BassMusicTest, FadeInReachesTheCapOnTheHundredthUpdate)
{
    // The volume climbs by 0.01 per update from 0: about 0.99 after 99 updates, then the hundredth
    // reaches the cap of 1.0 and clears the step.
    mMusic->FadeIn(1, -1, 0.01, false);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    for (int i = 0; i < 99; ++i)
        mMusic->Update();
    EXPECT_LT(Volume(1), 1.0);
    EXPECT_DOUBLE_EQ(Step(1), 0.01);
    mMusic->Update();
    EXPECT_DOUBLE_EQ(Volume(1), 1.0);
    EXPECT_DOUBLE_EQ(Step(1), 0.0);
}

TEST_F(BassMusicTest, FadeOutSequenceStopsOnTheFifthUpdate)
{
    mMusic->PlayMusic(1, 0, false);
    EXPECT_DOUBLE_EQ(Volume(1), 1.0);
    // A step of 0.25 is exact in binary, so the volumes can be compared without rounding trouble.
    // Reaching 0.0 on the fourth update does not stop the song yet; the fifth finds nothing left
    // to fade, clears the step and stops it.
    mMusic->FadeOut(1, true, 0.25);
    for (double expected : {0.75, 0.5, 0.25, 0.0})
    {
        mMusic->Update();
        EXPECT_DOUBLE_EQ(Volume(1), expected);
        EXPECT_TRUE(mMusic->IsPlaying(1));
    }
    mMusic->Update();
    EXPECT_DOUBLE_EQ(Volume(1), 0.0);
    EXPECT_DOUBLE_EQ(Step(1), 0.0);
    EXPECT_FALSE(mMusic->IsPlaying(1));
}

TEST_F(BassMusicTest, FadeOutAtZeroOnlyStoresTheStopFlag)
{
    // The song has not been played and its volume is 0, so there is nothing to fade: the step
    // stays 0, yet the stop flag is kept.
    mMusic->FadeOut(1, true, 0.1);
    EXPECT_DOUBLE_EQ(Step(1), 0.0);
    EXPECT_TRUE(mMusic->GetSong(1)->mStopWhenFaded);
}

TEST_F(BassMusicTest, StopDuringFadeInKeepsRisingSilently)
{
    mMusic->FadeIn(1, 0, 0.1, false);
    mMusic->Update();
    // StopMusic silences the song but leaves the fade step alone, so the next update lifts the
    // volume from 0.0 to 0.1 although the stream stays stopped.
    mMusic->StopMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_DOUBLE_EQ(Volume(1), 0.0);
    mMusic->Update();
    EXPECT_DOUBLE_EQ(Volume(1), 0.1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
}

TEST_F(BassMusicTest, FadeOutAllStopsEverySong)
{
    ASSERT_TRUE(mMusic->LoadMusic(2, mSong));
    mMusic->PlayMusic(1, 0, false);
    mMusic->PlayMusic(2, 0, false);
    mMusic->FadeOutAll(true, 0.5);
    // Two updates of 0.5 bring each song from 1.0 to 0.0, and the third stops it.
    for (int i = 0; i < 3; ++i)
        mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_FALSE(mMusic->IsPlaying(2));
}

TEST_F(BassMusicTest, ExtensionsChooseStreams)
{
    // The upper-case extension must still select a stream. A stream song has an mModule of 0, a
    // module song a nonzero one.
    mDir.Write("Music/Theme.OGG", EncodeOgg(1, 22050, Sine(1, 22050, 2205, 440.0, 0.5)));
    EXPECT_TRUE(mMusic->LoadMusic(5, mDir.File("Music/Theme.OGG")));
    EXPECT_EQ(mMusic->GetSong(5)->mModule, 0u);
    mDir.Write("music/theme.it", MakeModule(1));
    EXPECT_TRUE(mMusic->LoadMusic(6, mDir.File("music/theme.it")));
    EXPECT_NE(mMusic->GetSong(6)->mModule, 0u);
    // A name without an extension goes to the module loader, and these four bytes are not enough
    // for a module.
    mDir.Write("nodot", "IMPM");
    EXPECT_FALSE(mMusic->LoadMusic(7, mDir.File("nodot"))) << "not a module the library can read";
    mDir.Write("w.wav", MakePcmWave(2, 44100, std::vector<int16_t>(200, 100)));
    EXPECT_TRUE(mMusic->LoadMusic(8, mDir.File("w.wav")));
    mDir.Write("m.mp3", MakeSilentMp3(5, true));
    EXPECT_TRUE(mMusic->LoadMusic(9, mDir.File("m.mp3")));
    EXPECT_FALSE(mMusic->LoadMusic(10, mDir.File("missing.ogg")));
    mDir.Write("broken.ogg", "OggS broken");
    EXPECT_FALSE(mMusic->LoadMusic(11, mDir.File("broken.ogg")));
}

TEST_F(BassMusicTest, ASecondLoadUnderAnIdKeepsTheFirstAndFreesTheNew)
{
    const BassSong* first = mMusic->GetSong(1);
    uint32_t stream = first->mStream;
    int streams = mMusic->GetStreams().StreamCount();
    std::string other = mDir.Write("other.wav", MakePcmWave(1, 8000, std::vector<int16_t>(100, 5)));
    // The call reports success although the id is taken. The unchanged stream handle shows that
    // the first song stays, and the unchanged stream count shows that the new stream was not left
    // behind.
    EXPECT_TRUE(mMusic->LoadMusic(1, other));
    EXPECT_EQ(mMusic->GetSong(1)->mStream, stream);
    EXPECT_EQ(mMusic->GetStreams().StreamCount(), streams);
}

TEST_F(BassMusicTest, MaxVolumeCapsTheSong)
{
    // The cap pulls 0.7 down to 0.4 but does not raise 0.2. PlayMusic then starts the song at its
    // cap, which gives 0.4 again.
    mMusic->SetSongVolume(1, 0.7);
    mMusic->SetSongMaxVolume(1, 0.4);
    EXPECT_DOUBLE_EQ(Volume(1), 0.4);
    mMusic->SetSongVolume(1, 0.2);
    mMusic->SetSongMaxVolume(1, 0.4);
    EXPECT_DOUBLE_EQ(Volume(1), 0.2);
    mMusic->PlayMusic(1, 0, false);
    EXPECT_DOUBLE_EQ(Volume(1), 0.4);
}

TEST_F(BassMusicTest, PauseAndResumeAll)
{
    ASSERT_TRUE(mMusic->LoadMusic(2, mSong));
    mMusic->PlayMusic(1, 0, false);
    // Pausing must touch only the song that is playing. Song 2 stays stopped rather than paused,
    // so resuming all songs does not start it by accident.
    mMusic->PauseAllMusic();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_EQ(mMusic->GetStreams().IsActive(mMusic->GetSong(1)->mStream), Platform::MUSIC_PAUSED);
    EXPECT_EQ(mMusic->GetStreams().IsActive(mMusic->GetSong(2)->mStream), Platform::MUSIC_STOPPED);
    mMusic->ResumeAllMusic();
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_FALSE(mMusic->IsPlaying(2));
    mMusic->PauseMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    mMusic->ResumeMusic(1);
    EXPECT_TRUE(mMusic->IsPlaying(1));
}

TEST_F(BassMusicTest, PlayOnceEndsAndLoopingGoesOn)
{
    // The song lasts 1000 ms, so 1100 ms run past its end; the looping play is still going after
    // two and a half passes.
    mMusic->PlayMusic(1, 0, true);
    Platform::AdvanceNullAudio(1100);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    mMusic->PlayMusic(1, 0, false);
    Platform::AdvanceNullAudio(2500);
    EXPECT_TRUE(mMusic->IsPlaying(1));
}

TEST_F(BassMusicTest, VolumesReachTheMix)
{
    mMusic->PlayMusic(1, 0, false);
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(100, &out);
    int full = 0;
    for (int16_t s : out)
        full = std::max(full, std::abs(static_cast<int>(s)));
    // A sine at half of full scale peaks near 16384; the tolerance leaves room for the lossy Ogg
    // coding.
    EXPECT_NEAR(full, 16384, 1200);
    // The master volume acts on a song that is already playing, without a restart. At 0.0 the mix
    // must be exact silence, not merely quiet.
    mMusic->SetVolume(0.5);
    Platform::AdvanceNullAudio(100, &out);
    int half = 0;
    for (int16_t s : out)
        half = std::max(half, std::abs(static_cast<int>(s)));
    EXPECT_NEAR(half, full / 2, 300);
    mMusic->SetVolume(0.0);
    Platform::AdvanceNullAudio(100, &out);
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
}

TEST_F(BassMusicTest, UnloadFreesTheStreams)
{
    ASSERT_TRUE(mMusic->LoadMusic(2, mSong));
    EXPECT_EQ(mMusic->GetStreams().StreamCount(), 2);
    mMusic->UnloadMusic(1);
    EXPECT_EQ(mMusic->GetSong(1), nullptr);
    EXPECT_EQ(mMusic->GetStreams().StreamCount(), 1);
    // Song 1 is already gone here, so this also covers unloading everything after a single unload.
    mMusic->UnloadAllMusic();
    EXPECT_EQ(mMusic->GetStreams().StreamCount(), 0);
}

TEST_F(BassMusicTest, UnknownIdsAreIgnored)
{
    // No song has id 42. Each call has to return without effect and without adding an entry, which
    // the final GetSong check confirms.
    mMusic->PlayMusic(42, 0, false);
    mMusic->FadeIn(42, 0, 0.1, false);
    mMusic->FadeOut(42, true, 0.1);
    mMusic->SetSongVolume(42, 1.0);
    mMusic->SetSongMaxVolume(42, 1.0);
    mMusic->StopMusic(42);
    mMusic->UnloadMusic(42);
    EXPECT_FALSE(mMusic->IsPlaying(42));
    EXPECT_EQ(mMusic->GetSong(42), nullptr);
}

TEST(SilentMusicTest, AnswersEverythingWithNothing)
{
    // The base class is itself the silent implementation: loading fails and nothing ever plays.
    MusicInterface music;
    EXPECT_FALSE(music.LoadMusic(0, "music/menu.ogg"));
    music.PlayMusic(0, 0, false);
    EXPECT_FALSE(music.IsPlaying(0));
    // With no audio device a well-formed wave file is refused too. The backend is a global
    // setting, so it goes back to Null at the end for the tests that follow.
    Platform::SetAudioBackend(Platform::AudioBackend::None);
    BassMusicInterface noDevice(nullptr);
    TeskTest::TempDir dir;
    std::string song = dir.Write("s.wav", MakePcmWave(1, 8000, std::vector<int16_t>(100, 5)));
    EXPECT_FALSE(noDevice.LoadMusic(0, song));
    Platform::SetAudioBackend(Platform::AudioBackend::Null);
}
