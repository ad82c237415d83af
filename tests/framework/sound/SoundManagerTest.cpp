/*
 * Drives DSoundManager and its instances against the null audio backend, where a test moves sound
 * time on with Platform::AdvanceNullAudio and can read back the mixed samples. A typical test
 * writes a WAV into a temp folder, loads it by name or id, asks for an instance, plays it,
 * advances the clock and then checks the instance, its buffer or the output peaks. The mixer is
 * one object shared by the whole process, so system volume and the buffer limit outlive a manager
 * and must be put back for later tests.
 */
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "DSoundManager.h"
#include "Paths.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace Tesk;
using namespace SoundTest;

namespace
{

// The address of a static serves as a non-null handle. Non-null is what matters here: a manager
// built with nullptr starts silent.
HWND FakeWindow()
{
    static int window;
    return reinterpret_cast<HWND>(&window);
}

// A 16-bit mono WAV at 44100 Hz holding `frames` frames of a full-scale square wave.
std::string SquareWave(int frames)
{
    std::vector<int16_t> samples;
    // The level flips after 50 frames, so a period is 100 frames. At 44100 Hz, 441 frames last 10
    // ms, 4410 last 100 ms and 44100 last one second; the timing tests below are built on these
    // lengths.
    for (int i = 0; i < frames; ++i)
        samples.push_back((i / 50) % 2 == 0 ? 32767 : -32768);
    return MakePcmWave(1, 44100, samples);
}

class SoundManagerTest : public ::testing::Test
{
protected:
    // Chosen anew before each test, because one test switches the backend to None.
    void SetUp() override { Platform::SetAudioBackend(Platform::AudioBackend::Null); }
    // The system volume lives in the shared mixer, not in a manager, so a test that lowers it
    // would otherwise change what the next one hears and reads.
    void TearDown() override { Platform::AudioMixer::Instance().SetSystemVolume(1.0); }

    // Writes name.wav into the temp folder and gives the name to load (no extension).
    std::string WriteSound(const std::string& name, const std::string& bytes)
    {
        // The extension goes on the file but not on the returned name, since LoadSound supplies
        // extensions itself.
        mDir.Write(name + ".wav", bytes);
        return mDir.File(name);
    }

    TeskTest::TempDir mDir;
};

// Largest absolute sample of one channel in interleaved stereo output; channel is 0 or 1. Empty
// output gives 0, the same as silence.
int PeakOf(const std::vector<int16_t>& samples, int channel)
{
    int peak = 0;
    // Steps by two to stay on one channel. The value is widened to int because the magnitude of
    // -32768 is 32768, one more than int16_t can hold.
    for (size_t i = static_cast<size_t>(channel); i < samples.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

} // namespace

TEST(VolumeToCentibelsTest, FollowsTheLogCurve)
{
    struct Case
    {
        double volume;
        int centibels;
    };
    // The curve is not a plain decibel formula: 0.0432 still gives -2000, but by 0.01 the result
    // has dropped to -10000, the value used for silence. At the top, 1e300 and infinity share one
    // result, so large input saturates instead of overflowing.
    const Case cases[] = {{1.0, 0},
                          {0.5, -605},
                          {0.1, -1682},
                          {0.0433, -1999},
                          {0.0432, -2000},
                          {0.01, -10000},
                          {0.25, -1138},
                          {0.0, -10000},
                          // Below 0 the curve has no value: silence, with no undefined conversion.
                          {-1.0 / 9.0, -10000},
                          {-0.5, -10000},
                          {-1e300, -10000},
                          {-std::numeric_limits<double>::infinity(), -10000},
                          {std::numeric_limits<double>::quiet_NaN(), -10000},
                          // Far above 1 the result still fits.
                          {1e300, 20890},
                          {std::numeric_limits<double>::infinity(), 20890}};
    for (const Case& c : cases)
        EXPECT_EQ(VolumeToCentibels(c.volume), c.centibels) << c.volume;
}

TEST_F(SoundManagerTest, PitchIsRelativeToTheBaseFrequencyAndClamped)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("tone", SquareWave(441)));
    // The first sound loaded by name takes the highest id, 255.
    ASSERT_EQ(id, 255);
    struct Case
    {
        double semitones;
        int frequency;
    };
    // Frequencies are the 44100 Hz base scaled by semitones, then held between 100 and 100000. Up
    // 24 would be 176400 and is cut to 100000; down 200 ends at 100. Down 12 gives 22049 rather
    // than 22050, so the result is truncated, not rounded.
    const Case cases[] = {{-12, 22049}, {12, 88200}, {24, 100000}, {-200, 100}, {0, 44100}};
    for (const Case& c : cases)
    {
        auto* instance = static_cast<DSoundInstance*>(manager.GetSoundInstance(id));
        ASSERT_NE(instance, nullptr);
        instance->AdjustPitch(c.semitones);
        EXPECT_EQ(instance->GetBuffer()->GetFrequency(), c.frequency) << c.semitones;
        // Gives the instance back before the next case, so each case starts from a newly requested
        // one.
        instance->Release();
    }
    auto* instance = static_cast<DSoundInstance*>(manager.GetSoundInstance(id));
    instance->AdjustPitch(1.0);
    // A second call replaces the first instead of adding to it. One semitone above 44100 is about
    // 46722; two would be about 49500.
    instance->AdjustPitch(1.0);
    EXPECT_EQ(instance->GetBuffer()->GetFrequency(), 46722);
}

TEST_F(SoundManagerTest, IdsOutsideTheTableAreRefused)
{
    DSoundManager manager(FakeWindow(), false);
    // Valid ids run from 0 to 255, so 256 and -1 are the nearest values outside. Each call must
    // refuse them through its return value, before the table is indexed.
    EXPECT_FALSE(manager.LoadSoundAt(256, "x"));
    EXPECT_FALSE(manager.LoadSoundAt(-1, "x"));
    EXPECT_EQ(manager.GetSoundInstance(256), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(-1), nullptr);
    EXPECT_FALSE(manager.SetBaseVolume(256, 0.5));
    EXPECT_FALSE(manager.SetBasePan(-1, 100));
    EXPECT_FALSE(manager.ReleaseSound(300));
}

TEST_F(SoundManagerTest, LoadSoundHandsOutIdsFromTheTopByName)
{
    DSoundManager manager(FakeWindow(), false);
    std::string a = WriteSound("a", SquareWave(100));
    std::string b = WriteSound("b", SquareWave(100));
    // Free ids are searched from 0 upwards while LoadSound by name hands them out from 255
    // downwards, so explicitly numbered sounds and named ones meet only when the table is nearly
    // full.
    for (int i = 0; i < 10; ++i)
    {
        int id = manager.GetFreeSoundId();
        ASSERT_EQ(id, i);
        ASSERT_TRUE(
            manager.LoadSoundAt(id, WriteSound(std::string("m").append(std::to_string(i)), SquareWave(10))));
    }
    EXPECT_EQ(manager.LoadSound(a), 255);
    EXPECT_EQ(manager.LoadSound(b), 254);
    // A name already loaded gets its old id back, so the count below is 10 numbered plus 2 named
    // sounds, not 13.
    EXPECT_EQ(manager.LoadSound(a), 255);
    EXPECT_EQ(manager.GetNumSounds(), 12);
    EXPECT_EQ(manager.GetFreeSoundId(), 10);
}

TEST_F(SoundManagerTest, AFailedOrReleasedNameLoadsAgain)
{
    DSoundManager manager(FakeWindow(), false);
    std::string name = mDir.File("late");
    EXPECT_EQ(manager.LoadSound(name), -1);
    // A failed load must not be remembered under its name; otherwise the load after the file
    // appears would still fail.
    EXPECT_EQ(manager.LoadSound(name), -1);
    mDir.Write("late.wav", SquareWave(100));
    int id = manager.LoadSound(name);
    EXPECT_EQ(id, 255);
    ASSERT_NE(manager.GetSoundInstance(id), nullptr);
    EXPECT_TRUE(manager.ReleaseSound(id));
    // Releasing an id that is already empty reports false.
    EXPECT_FALSE(manager.ReleaseSound(id));
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
    // Release also has to forget the name. If the name still led to id 255, this call would return
    // an id with no sound behind it.
    EXPECT_EQ(manager.LoadSound(name), 255);
    manager.ReleaseSounds();
    EXPECT_EQ(manager.GetNumSounds(), 0);
    // The same rule holds after releasing everything at once, and the instance check below shows
    // that the sound was really loaded again.
    EXPECT_EQ(manager.LoadSound(name), 255);
    EXPECT_NE(manager.GetSoundInstance(255), nullptr);
}

TEST_F(SoundManagerTest, OutOfIdsGivesMinusOne)
{
    DSoundManager manager(FakeWindow(), false);
    std::string shared = WriteSound("s", SquareWave(4));
    // Loading by explicit id does not share by name, so one small file can fill the whole table.
    for (int id = 0; id < MAX_SOUNDS; ++id)
        ASSERT_TRUE(manager.LoadSoundAt(id, shared));
    EXPECT_EQ(manager.GetFreeSoundId(), -1);
    EXPECT_EQ(manager.LoadSound(WriteSound("t", SquareWave(4))), -1);
}

TEST_F(SoundManagerTest, SilentManagerKeepsItsRules)
{
    DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.IsInitialized());
    // Without a window nothing is loaded, yet any name gets 255 and not an error. Since no id is
    // used up, the second name gets 255 as well and the count stays 0.
    EXPECT_EQ(manager.LoadSound("anything"), 255);
    EXPECT_EQ(manager.LoadSound("something else"), 255);
    EXPECT_EQ(manager.GetNumSounds(), 0);
    SoundInstance* instance = manager.GetSoundInstance(255);
    // The instance is non-null, so game code can set volume, pan and pitch as usual. Play reports
    // false and the instance counts as released from the start.
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(0.5);
    instance->SetPan(300);
    instance->AdjustPitch(3);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsReleased());
}

TEST_F(SoundManagerTest, NoAudioDeviceGivesASilentManager)
{
    // The backend is switched before the manager is built, because the manager finds out whether
    // it has a device during construction.
    Platform::SetAudioBackend(Platform::AudioBackend::None);
    DSoundManager manager(FakeWindow(), false);
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.LoadSound("missing"), 255);
}

TEST_F(SoundManagerTest, SystemVolumeIsKeptWithoutADevice)
{
    DSoundManager silent(nullptr, false);
    EXPECT_DOUBLE_EQ(silent.GetSystemVolume(), 1.0);
    silent.SetSystemVolume(0.3);
    EXPECT_DOUBLE_EQ(silent.GetSystemVolume(), 0.3);
    // The volume set through the silent manager shows up in a later live one, as both go through
    // the shared mixer.
    DSoundManager live(FakeWindow(), false);
    EXPECT_DOUBLE_EQ(live.GetSystemVolume(), 0.3);
}

TEST_F(SoundManagerTest, ThirtyThirdInstanceIsNullUntilOneEnds)
{
    DSoundManager manager(FakeWindow(), false);
    int longId = manager.LoadSound(WriteSound("long", SquareWave(44100)));
    int shortId = manager.LoadSound(WriteSound("short", SquareWave(441)));
    ASSERT_GE(longId, 0);
    ASSERT_GE(shortId, 0);
    std::vector<SoundInstance*> instances;
    for (int i = 0; i < MAX_CHANNELS; ++i)
    {
        // Fills all the channels, with a 10 ms sound in slot 5 and one-second sounds elsewhere, so
        // that exactly one of them ends during the 20 ms step below.
        SoundInstance* instance = manager.GetSoundInstance(i == 5 ? shortId : longId);
        ASSERT_NE(instance, nullptr) << i;
        ASSERT_TRUE(instance->Play(false, true));
        instances.push_back(instance);
    }
    EXPECT_EQ(manager.GetSoundInstance(longId), nullptr);
    Platform::AdvanceNullAudio(20);
    EXPECT_FALSE(instances[5]->IsPlaying());
    EXPECT_TRUE(instances[0]->IsPlaying());
    // The channel freed by the short sound is handed out again. The new instance is not playing
    // yet, but it already holds its channel, so the next request gets null.
    SoundInstance* reused = manager.GetSoundInstance(longId);
    EXPECT_NE(reused, nullptr);
    EXPECT_EQ(manager.GetSoundInstance(longId), nullptr);
}

TEST_F(SoundManagerTest, LoopingAutoReleaseIsNeverReclaimedUntilStopped)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("loop", SquareWave(441)));
    SoundInstance* looped = manager.GetSoundInstance(id);
    ASSERT_TRUE(looped->Play(true, true));
    // Ten times the length of the sound: a one-shot would have ended and been released long
    // before. A looping one gives up its channel only once it is stopped.
    Platform::AdvanceNullAudio(100);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_FALSE(looped->IsReleased());
    manager.StopAllSounds();
    EXPECT_FALSE(looped->IsPlaying());
    EXPECT_TRUE(looped->IsReleased());
}

TEST_F(SoundManagerTest, PlayAgainRestartsWithoutLooping)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("again", SquareWave(441)));
    SoundInstance* instance = manager.GetSoundInstance(id);
    ASSERT_TRUE(instance->Play(true, false));
    // 25 ms into a 10 ms loop is halfway through the third pass.
    Platform::AdvanceNullAudio(25);
    EXPECT_TRUE(instance->IsPlaying());
    ASSERT_TRUE(instance->Play(false, false));
    // Playing again must start from the beginning. Carrying on from the 5 ms position would end
    // the sound before these 9 ms are over; a full 10 ms pass ends between this check and the
    // next, at 11 ms.
    Platform::AdvanceNullAudio(9);
    EXPECT_TRUE(instance->IsPlaying());
    Platform::AdvanceNullAudio(2);
    EXPECT_FALSE(instance->IsPlaying());
}

TEST_F(SoundManagerTest, HalfVolumePeaksWhereTheCentibelLawSays)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("full", SquareWave(4410)));
    SoundInstance* instance = manager.GetSoundInstance(id);
    instance->SetVolume(0.5);
    ASSERT_TRUE(instance->Play(false, true));
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(50, &out);
    // A volume of 0.5 is -605 centibels, and 2000 centibels make a factor of ten in amplitude, so
    // the peak is about 16328. The mono sound must reach both channels at that level.
    const double expected = 32767.0 * std::pow(10.0, -605 / 2000.0);
    EXPECT_NEAR(PeakOf(out, 0), expected, 1.5);
    EXPECT_NEAR(PeakOf(out, 1), expected, 1.5);
}

TEST_F(SoundManagerTest, PanAttenuatesTheFarSide)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("pan", SquareWave(4410)));
    manager.SetBasePan(id, 1000);
    SoundInstance* instance = manager.GetSoundInstance(id);
    // Base pan and instance pan add up: 1000 + 1000 takes 2000 centibels off channel 0, leaving a
    // tenth of full scale, about 3277. Channel 1 stays at full level.
    instance->SetPan(1000);
    ASSERT_TRUE(instance->Play(false, true));
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(50, &out);
    EXPECT_NEAR(PeakOf(out, 0), 32767.0 * std::pow(10.0, -2000 / 2000.0), 1.5);
    EXPECT_GE(PeakOf(out, 1), 32766);
}

TEST_F(SoundManagerTest, MasterVolumeZeroSilencesPlayingChannels)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("master", SquareWave(44100)));
    SoundInstance* instance = manager.GetSoundInstance(id);
    ASSERT_TRUE(instance->Play(false, true));
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(10, &out);
    EXPECT_GT(PeakOf(out, 0), 30000);
    manager.SetMasterVolume(0.0);
    // The output vector is replaced on each call, not appended to; otherwise the loud samples from
    // the first step would still set the peak.
    Platform::AdvanceNullAudio(10, &out);
    EXPECT_EQ(PeakOf(out, 0), 0);
    // Master volume zero mutes but does not stop: the sound keeps its channel and its position
    // moves on.
    EXPECT_TRUE(instance->IsPlaying());
}

TEST_F(SoundManagerTest, BaseVolumeMultipliesButGetVolumeGivesTheUserValue)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("base", SquareWave(100)));
    manager.SetBaseVolume(id, 0.5);
    auto* instance = static_cast<DSoundInstance*>(manager.GetSoundInstance(id));
    instance->SetVolume(0.5);
    // The buffer gets the product 0.5 * 0.5 = 0.25, which the curve maps to -1138, while GetVolume
    // keeps reporting what the caller set.
    EXPECT_EQ(instance->GetBuffer()->GetVolume(), -1138);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.5);
    instance->SetBaseVolume(0.3);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.5);
}

TEST_F(SoundManagerTest, AFailedDuplicationGivesNullAndTheProcessGoesOn)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("dup", SquareWave(100)));
    Platform::AudioMixer& mixer = Platform::AudioMixer::Instance();
    // With the limit at the number of live buffers, the duplicate an instance needs cannot be
    // created. The limit must be raised again afterwards, as the mixer serves the whole process.
    mixer.SetBufferLimit(mixer.LiveBuffers());
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr);
    mixer.SetBufferLimit(4096);
    EXPECT_NE(manager.GetSoundInstance(id), nullptr);
}

TEST_F(SoundManagerTest, ReleaseSoundDeletesItsChannels)
{
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound(WriteSound("rel", SquareWave(44100)));
    SoundInstance* instance = manager.GetSoundInstance(id);
    ASSERT_TRUE(instance->Play(true, false));
    EXPECT_EQ(Platform::AudioMixer::Instance().PlayingVoices(), 1);
    EXPECT_TRUE(manager.ReleaseSound(id));
    // The looping voice would never end by itself, so zero voices shows the release stopped it.
    // The count comes from the mixer because the instance pointer must not be used after its sound
    // is released.
    EXPECT_EQ(Platform::AudioMixer::Instance().PlayingVoices(), 0);
}

TEST_F(SoundManagerTest, ACachedCopyComesBeforeTheSoundsOwnFile)
{
    SetAppDataFolder(mDir.File("appdata"));
    // The only boom.wav written here is the cached one. Its unusual rate of 11025 and its size,
    // four 16-bit samples or 8 bytes, show that this file was the one read.
    mDir.Write("appdata/cached/sfx/boom.wav", MakePcmWave(1, 11025, {1, 2, 3, 4}));
    DSoundManager manager(FakeWindow(), false);
    int id = manager.LoadSound("sfx/boom");
    ASSERT_EQ(id, 255);
    EXPECT_EQ(manager.GetBuffer(id)->Format().samplesPerSecond, 11025);
    EXPECT_EQ(manager.GetBuffer(id)->Size(), 8u);
    SetAppDataFolder("");
}

TEST_F(SoundManagerTest, LoadingThreadAndMainThreadShareTheManager)
{
    DSoundManager manager(FakeWindow(), false);
    std::string name = WriteSound("shared", SquareWave(441));
    std::string other = WriteSound("other", SquareWave(441));
    int playing = manager.LoadSound(name);
    ASSERT_EQ(playing, 255);
    // Reloads ids 0 to 15 over and over while the main thread uses id 255, so the two never work
    // on the same sound but do share the manager's tables and the mixer.
    std::thread loader([&] {
        for (int round = 0; round < 20; ++round)
        {
            for (int id = 0; id < 16; ++id)
                manager.LoadSoundAt(id, other);
        }
    });
    int made = 0;
    for (int i = 0; i < 400; ++i)
    {
        // Null is allowed here, since the channels may all be in use; the test only asks that some
        // instances were made.
        if (SoundInstance* instance = manager.GetSoundInstance(playing))
        {
            instance->Play(false, true);
            ++made;
        }
        // An EXPECT, because an ASSERT would return while the thread is still joinable, and
        // destroying a joinable std::thread ends the process.
        EXPECT_EQ(manager.LoadSound(name), 255);
        Platform::AdvanceNullAudio(1);
    }
    // Joined before counting, and before the manager and the strings captured by reference go
    // away. The 16 reloaded ids count once each, plus the shared sound, which makes 17.
    loader.join();
    EXPECT_GT(made, 0);
    EXPECT_EQ(manager.GetNumSounds(), 17);
}
