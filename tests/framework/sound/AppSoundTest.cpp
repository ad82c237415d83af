/*
 * Checks how TeskAppBase ties its sound settings to the effects manager, the music object and the
 * process-wide audio mixer. Each test gets a fresh app, built on a headless window system and the
 * Null audio backend. A test plugs a manager or a recording music object straight into the app's
 * members, calls the app's setters, then reads the outcome back from those objects or from the
 * mixed samples.
 */
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "BassMusicInterface.h"
#include "DSoundManager.h"
#include "FModMusicInterface.h"
#include "HeadlessWindowSystem.h"
#include "SoundTestFiles.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

class RecordingMusic : public MusicInterface
{
public:
    void SetVolume(double volume) override { mVolume = volume; }
    double mVolume = -1.0;
};

class AppSoundTest : public ::testing::Test
{
protected:
    AppSoundTest()
    {
        // Both platform settings come before the app, so that its constructor already finds them
        // in place.
        Platform::SetWindowSystem(&mWindows);
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        mApp = std::make_unique<TeskAppBase>();
    }

    ~AppSoundTest() override
    {
        // The app goes first, while the window system it was built on is still installed. The
        // mixer is a singleton that outlives the test, so its system volume returns to 1.0 for the
        // next one.
        mApp.reset();
        Platform::SetWindowSystem(nullptr);
        Platform::AudioMixer::Instance().SetSystemVolume(1.0);
    }

    HWND FakeWindow()
    {
        // The address of a static gives a handle that is not null and stays valid; it is no real
        // window.
        static int window;
        return reinterpret_cast<HWND>(&window);
    }

    Platform::SteppedClock mClock;
    Platform::HeadlessWindowSystem mWindows{&mClock};
    std::unique_ptr<TeskAppBase> mApp;
    TeskTest::TempDir mDir;
};

} // namespace

TEST_F(AppSoundTest, MusicBackEndFollowsTheSettings)
{
    struct Case
    {
        bool noMusic;
        bool useFMod;
        const char* kind;
    };
    // The first case sets both flags and expects silence, so mNoMusic wins over mUseFMod.
    const Case cases[] = {{true, true, "silent"}, {false, true, "samples"}, {false, false, "streams"}};
    for (const Case& c : cases)
    {
        mApp->mNoMusic = c.noMusic;
        mApp->mUseFMod = c.useFMod;
        std::unique_ptr<MusicInterface> music(mApp->CreateMusicInterface(nullptr));
        std::string kind = dynamic_cast<FModMusicInterface*>(music.get())   ? "samples"
                           : dynamic_cast<BassMusicInterface*>(music.get()) ? "streams"
                                                                            : "silent";
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(AppSoundTest, VolumesReachTheManagerAndMusicUnlessMuted)
{
    auto* manager = new DSoundManager(FakeWindow(), false);
    auto* music = new RecordingMusic();
    mApp->mSoundManager = manager;
    mApp->mMusicInterface = music;
    mApp->SetSfxVolume(0.6);
    EXPECT_DOUBLE_EQ(manager->GetMasterVolume(), 0.6);
    mApp->SetMusicVolume(0.3);
    EXPECT_DOUBLE_EQ(music->mVolume, 0.3);
    mApp->Mute(true);
    EXPECT_DOUBLE_EQ(manager->GetMasterVolume(), 0.0);
    EXPECT_DOUBLE_EQ(music->mVolume, 0.0);
    // While muted, the new level is stored but the manager stays at 0.0; Unmute then applies 0.9,
    // not the 0.6 from before the mute.
    mApp->SetSfxVolume(0.9);
    EXPECT_DOUBLE_EQ(mApp->GetSfxVolume(), 0.9);
    EXPECT_DOUBLE_EQ(manager->GetMasterVolume(), 0.0);
    mApp->Unmute(true);
    EXPECT_DOUBLE_EQ(manager->GetMasterVolume(), 0.9);
    EXPECT_DOUBLE_EQ(music->mVolume, 0.3);
}

TEST_F(AppSoundTest, MasterVolumeIsTheSystemVolumeAndTheEffectsVolume)
{
    // Without a manager the call still sets the effects volume, but GetMasterVolume answers 1.0.
    mApp->SetMasterVolume(0.4);
    EXPECT_DOUBLE_EQ(mApp->GetSfxVolume(), 0.4);
    EXPECT_DOUBLE_EQ(mApp->GetMasterVolume(), 1.0);
    mApp->mSoundManager = new DSoundManager(nullptr, false);
    mApp->SetMasterVolume(0.25);
    EXPECT_DOUBLE_EQ(mApp->GetMasterVolume(), 0.25);
    EXPECT_DOUBLE_EQ(Platform::AudioMixer::Instance().GetSystemVolume(), 0.25);
    EXPECT_DOUBLE_EQ(mApp->GetSfxVolume(), 0.25);
}

TEST_F(AppSoundTest, PlaySampleStartsAReleasedWhenDoneInstance)
{
    // Neither call may start a voice: the first finds no manager, the second a manager with
    // nothing loaded.
    mApp->PlaySample(3);
    auto* manager = new DSoundManager(FakeWindow(), false);
    mApp->mSoundManager = manager;
    mApp->PlaySample(3);
    EXPECT_EQ(Platform::AudioMixer::Instance().PlayingVoices(), 0);
    // 441 frames at 44100 Hz last 10 ms, so the voice is alive after 5 ms and gone after 10 more.
    mDir.Write("beep.wav", SoundTest::MakePcmWave(1, 44100, std::vector<int16_t>(441, 20000)));
    int id = manager->LoadSound(mDir.File("beep"));
    ASSERT_GE(id, 0);
    // Pan 10000 is fully right: the left sample, out[0], is 0 and the right one, out[1], keeps the
    // full 20000.
    mApp->PlaySampleWithPan(id, 10000);
    EXPECT_EQ(Platform::AudioMixer::Instance().PlayingVoices(), 1);
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(5, &out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 20000);
    Platform::AdvanceNullAudio(10);
    EXPECT_EQ(Platform::AudioMixer::Instance().PlayingVoices(), 0);
}
