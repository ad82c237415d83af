// Songs started while the mix runs on a thread of its own, as a device runs it: what a start sets
// (the song's volume, its place) is set before the mixer takes a frame of the song.
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "AudioStreamFeeder.h"
#include "BassMusicInterface.h"
#include "FModMusicInterface.h"
#include "Paths.h"
#include "SoundFileDecoder.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Tesk;
using namespace SoundTest;

namespace
{

constexpr int RATE = 44100;
// Starts of each song: enough that a start the mixer can overtake is heard.
constexpr int STARTS = 100;

// A device's part: mixes on a thread of its own, a few frames at a time and as fast as it can,
// while the feeder's worker fills the songs; keeps the loudest sample heard since the last Reset
// (a block begun before a Reset does not count).
class Listener
{
public:
    Listener()
    {
        Platform::AudioStreamFeeder::Instance().StartWorker();
        mThread = std::thread([this] { Run(); });
    }

    ~Listener()
    {
        mStop = true;
        mThread.join();
        Platform::AudioStreamFeeder::Instance().StopWorker();
    }

    void Reset()
    {
        std::lock_guard<std::mutex> guard(mLock);
        ++mRound;
        mPeak = 0;
    }

    // Waits until the mixer has made `frames` more frames.
    void Hear(uint64_t frames)
    {
        const uint64_t until = mFrames + frames;
        while (mFrames < until)
            std::this_thread::yield();
    }

    int Peak()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mPeak;
    }

private:
    static constexpr int BLOCK_FRAMES = 8;

    void Run()
    {
        std::vector<int16_t> block(2 * BLOCK_FRAMES);
        while (!mStop)
        {
            uint64_t round;
            {
                std::lock_guard<std::mutex> guard(mLock);
                round = mRound;
            }
            Platform::AudioMixer::Instance().Mix(block.data(), BLOCK_FRAMES);
            const int peak = SoundTest::Peak(block);
            {
                std::lock_guard<std::mutex> guard(mLock);
                if (round == mRound)
                    mPeak = std::max(mPeak, peak);
            }
            mFrames += BLOCK_FRAMES;
        }
    }

    std::mutex mLock;
    uint64_t mRound = 0;
    int mPeak = 0;
    std::atomic<uint64_t> mFrames{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class MusicStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        SetAppDataFolder(mDir.File("appdata"));
    }

    void TearDown() override { SetAppDataFolder(""); }

    TeskTest::TempDir mDir;
};

} // namespace

TEST_F(MusicStartTest, ASampleSongIsNeverHeardAboveItsVolumeAsItStarts)
{
    const std::string ogg = EncodeOgg(2, RATE, Sine(2, RATE, RATE, 440.0, 0.9));
    Platform::DecodedSound sound;
    ASSERT_TRUE(Platform::DecodeSoundFile(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), &sound));
    std::vector<int16_t> pcm(sound.pcm.size() / 2);
    std::memcpy(pcm.data(), sound.pcm.data(), pcm.size() * 2);
    const int full = Peak(pcm);
    ASSERT_GT(full, 25000);
    mDir.Write("loud.ogg", ogg);
    FModMusicInterface music(nullptr);
    ASSERT_TRUE(music.LoadSongSample(3, mDir.File("loud"), true));
    struct Case
    {
        const char* what;
        double master;
        bool fadeIn;
        double heard; // the song's volume as it starts
    };
    const Case cases[] = {
        {"a fade-in from silence", 1.0, true, 0.0},
        {"a song played under a master volume of 0.4", 0.4, false, 0.4},
    };
    Listener listener;
    for (const Case& c : cases)
    {
        music.SetVolume(c.master);
        int loudest = 0;
        for (int start = 0; start < STARTS; ++start)
        {
            music.StopMusic(3);
            listener.Reset();
            if (c.fadeIn)
                music.FadeIn(3, -1, 0.01, false);
            else
                music.PlayMusic(3, -1, false);
            listener.Hear(2048);
            loudest = std::max(loudest, listener.Peak());
        }
        EXPECT_LE(loudest, static_cast<int>(c.heard * full) + 1) << c.what;
        EXPECT_TRUE(music.IsPlaying(3)) << c.what;
    }
}

TEST_F(MusicStartTest, ASongPlayedFromAPlaceNeverSoundsItsStart)
{
    // Loud for its first half second, then quiet; the module loud in its first order only.
    std::vector<int16_t> wave;
    for (float s : Sine(2, RATE, 2 * RATE, 523.0, 0.8))
        wave.push_back(static_cast<int16_t>(wave.size() < 2 * RATE / 2 ? s * 32767 : s * 2000));
    const std::string wavPath = mDir.Write("song.wav", MakePcmWave(2, RATE, wave));
    const std::string modPath =
        mDir.Write("song.mod", MakeModule(ModuleShape{4, MODULE_ROWS, 1, -1, 0, 0, 1}));
    BassMusicInterface bass(nullptr);
    FModMusicInterface fmod(nullptr);
    ASSERT_TRUE(bass.LoadMusic(1, wavPath));
    ASSERT_TRUE(bass.LoadMusic(2, modPath));
    ASSERT_TRUE(fmod.LoadMusic(2, modPath));
    struct Case
    {
        const char* what;
        MusicInterface* music;
        int id;
        int offset;
        bool fadeIn;
        int quiet; // the loudest sample allowed: between the start's level and the place's
    };
    Case cases[] = {
        {"a stream played from a byte offset", &bass, 1, 4 * RATE, false, 0},
        {"a stream faded in from a byte offset", &bass, 1, 4 * RATE, true, 0},
        {"a module played from an order", &bass, 2, 2, false, 0},
        {"a module played from an order in the sample back end", &fmod, 2, 2, false, 0},
        {"a module faded in from an order in the sample back end", &fmod, 2, 2, true, 0},
    };
    // The levels of each song's start and of its place, heard on the null output's own clock.
    for (Case& c : cases)
    {
        std::vector<int16_t> heard;
        c.music->PlayMusic(c.id, 0, true);
        Platform::AdvanceNullAudio(100, &heard);
        const int start = Peak(heard);
        c.music->PlayMusic(c.id, c.offset, true);
        Platform::AdvanceNullAudio(100, &heard);
        const int place = Peak(heard);
        c.music->StopMusic(c.id);
        ASSERT_GT(start, 3 * place) << c.what;
        c.quiet = (start + place) / 2;
    }
    Listener listener;
    for (const Case& c : cases)
    {
        int loudest = 0;
        for (int start = 0; start < STARTS; ++start)
        {
            c.music->StopMusic(c.id);
            listener.Reset();
            if (c.fadeIn)
            {
                c.music->SetSongVolume(c.id, 1.0);
                c.music->FadeIn(c.id, c.offset, 0.01, true);
            }
            else
            {
                c.music->PlayMusic(c.id, c.offset, true);
            }
            listener.Hear(3000);
            loudest = std::max(loudest, listener.Peak());
        }
        EXPECT_LE(loudest, c.quiet) << c.what;
        EXPECT_GT(loudest, 0) << c.what;
        c.music->StopMusic(c.id);
    }
}
