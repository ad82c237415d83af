#include "AudioMixer.h"
#include "AudioOutput.h"
#include "BassMusicInterface.h"
#include "SongDecoder.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace Tesk;
using namespace SoundTest;

namespace
{

// SDL's disk driver for the object's life: what the real output plays is written to a file, read
// back once the output has closed. The driver waits `delay` ms between periods, or a period (real
// time) when none is given.
class DiskOutput
{
public:
    explicit DiskOutput(const TeskTest::TempDir& dir, const char* delay = nullptr)
        : mPath(dir.File("out.raw"))
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mPath.c_str(), 1);
        if (delay)
            setenv("SDL_DISKAUDIODELAY", delay, 1);
        Platform::SetAudioBackend(Platform::AudioBackend::Sdl);
    }

    ~DiskOutput()
    {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Everything the output played, interleaved left and right; its first frame is the first the
    // output mixed.
    std::vector<int16_t> Samples() const
    {
        const std::string bytes = TeskTest::ReadFileBytes(mPath);
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    // The peaks of the left and the right channel in each 10 ms from the first sound on.
    std::vector<std::array<int, 2>> Windows() const
    {
        const std::vector<int16_t> samples = Samples();
        size_t start = 0;
        while (start < samples.size() && samples[start] == 0)
            ++start;
        start -= start % 2;
        const size_t window = 2 * 441;
        std::vector<std::array<int, 2>> peaks;
        for (size_t at = start; at + window <= samples.size(); at += window)
        {
            std::array<int, 2> peak{0, 0};
            for (size_t i = at; i < at + window; ++i)
                peak[i % 2] = std::max(peak[i % 2], std::abs(static_cast<int>(samples[i])));
            peaks.push_back(peak);
        }
        return peaks;
    }

private:
    std::string mPath;
};

uint64_t MixedFrames()
{
    return Platform::AudioMixer::Instance().MixedFrames();
}

// Runs one music update per 10 ms of what the output has played (441 frames of its mix), for that
// much of it: the disk output keeps its own pace, slower than real time on a busy machine.
void RunUpdates(MusicInterface& music, int milliseconds)
{
    const uint64_t begin = MixedFrames();
    const uint64_t frames = static_cast<uint64_t>(milliseconds) * 441 / 10;
    uint64_t done = 0;
    uint64_t played = 0;
    // Ten seconds without a frame played is a stalled output, not a slow one.
    for (int idle = 0; idle < 5000; ++idle)
    {
        const uint64_t now = MixedFrames() - begin;
        if (now != played)
            idle = 0;
        played = now;
        for (; done < std::min(played, frames) / 441; ++done)
            music.Update();
        if (played >= frames)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the output stopped playing after " << played << " frames";
}

// The song's frames from `frame` on, decoded straight through from its start.
std::vector<int16_t> DecodedFrom(const std::string& song, uint64_t frame, size_t count)
{
    std::unique_ptr<Platform::SongDecoder> decoder =
        Platform::OpenSongStream(Platform::MusicFileFromBytes(song));
    std::vector<int16_t> frames;
    if (!decoder)
        return frames;
    const int channels = decoder->Format().channels;
    std::vector<int16_t> chunk(static_cast<size_t>(channels) * 4096);
    for (uint64_t at = 0; frames.size() < count * channels;)
    {
        const int got = decoder->Decode(chunk.data(), 4096);
        if (got <= 0)
            break;
        for (int i = 0; i < got && frames.size() < count * channels; ++i, ++at)
            if (at >= frame)
                frames.insert(frames.end(), chunk.begin() + i * channels, chunk.begin() + (i + 1) * channels);
    }
    return frames;
}

} // namespace

// SDL's disk driver writes what the real output would play into a file.
TEST(SdlDiskOutputTest, WaveAndOggSongsFadeInThroughTheRealOutput)
{
    TeskTest::TempDir dir;
    DiskOutput output(dir);
    std::vector<int16_t> wave;
    for (float s : Sine(2, 44100, 44100 * 2, 1000.0, 0.5))
        wave.push_back(static_cast<int16_t>(s * 32767));
    std::string wavPath = dir.Write("song.wav", MakePcmWave(2, 44100, wave));
    std::string oggPath = dir.Write("song.ogg", EncodeOgg(2, 44100, Sine(2, 44100, 44100 * 2, 440.0, 0.5)));
    {
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.GetStreams().IsOpen()) << "SDL's disk audio driver did not open";
        ASSERT_TRUE(music.LoadMusic(1, wavPath));
        ASSERT_TRUE(music.LoadMusic(2, oggPath));
        music.FadeIn(1, 0, 0.02, false);
        RunUpdates(music, 700);
        EXPECT_DOUBLE_EQ(music.GetSong(1)->mVolume, 1.0);
        music.StopMusic(1);
        music.FadeIn(2, 0, 0.02, false);
        RunUpdates(music, 700);
        EXPECT_TRUE(music.IsPlaying(2));
    }
    std::vector<int> envelope;
    for (const std::array<int, 2>& peak : output.Windows())
        envelope.push_back(std::max(peak[0], peak[1]));
    ASSERT_GT(envelope.size(), 100u);
    // The first song rises from near silence to full volume (half of full scale) over 500 ms.
    EXPECT_LT(envelope[0], 16383 / 4);
    size_t firstFull = 0;
    while (firstFull < envelope.size() && envelope[firstFull] < 16000)
        ++firstFull;
    ASSERT_LT(firstFull, envelope.size());
    EXPECT_GE(firstFull, 35u);
    EXPECT_LE(firstFull, 80u);
    EXPECT_LE(envelope[firstFull], 16800);
    // Then it stops, and the second song fades in the same way.
    size_t gap = firstFull;
    while (gap < envelope.size() && envelope[gap] > 16383 / 4)
        ++gap;
    ASSERT_LT(gap, envelope.size());
    size_t secondFull = gap;
    while (secondFull < envelope.size() && envelope[secondFull] < 15000)
        ++secondFull;
    ASSERT_LT(secondFull, envelope.size());
    EXPECT_GE(secondFull - gap, 35u);
    EXPECT_LE(secondFull - gap, 80u);
}

// The device's thread mixes and the feeder's thread decodes while the main thread starts, moves,
// stops and unloads songs as fast as it can: nothing is read after it is freed, and the songs
// still play at the end.
TEST(SdlDiskOutputTest, SongsMoveAndUnloadWhileTheDeviceAndTheFeederPlayThem)
{
    TeskTest::TempDir dir;
    DiskOutput output(dir, "1");
    std::string oggPath = dir.Write("song.ogg", EncodeOgg(1, 22050, Sine(1, 22050, 22050, 440.0, 0.5)));
    std::string modPath = dir.Write("song.mod", MakeModule(4));
    {
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.GetStreams().IsOpen()) << "SDL's disk audio driver did not open";
        for (int round = 0; round < 1200; ++round)
        {
            const int id = round % 3;
            if (music.GetSong(id) == nullptr)
            {
                ASSERT_TRUE(music.LoadMusic(id, id == 2 ? modPath : oggPath));
            }
            switch (round % 7)
            {
            case 0:
                music.PlayMusic(id, (round * 977) % 40000, round % 2 == 0);
                break;
            case 1:
                music.FadeIn(id, round % 4 - 1, 0.05, false);
                break;
            case 2:
                music.PauseMusic(id);
                break;
            case 3:
                music.ResumeMusic(id);
                break;
            case 4:
                music.StopMusic(id);
                break;
            case 5:
                music.UnloadMusic(id);
                break;
            default:
                music.Update();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        for (int id = 0; id < 3; ++id)
        {
            if (music.GetSong(id) == nullptr)
            {
                ASSERT_TRUE(music.LoadMusic(id, id == 2 ? modPath : oggPath));
            }
            music.PlayMusic(id, 0, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int id = 0; id < 3; ++id)
            EXPECT_TRUE(music.IsPlaying(id)) << id;
    }
}

// A song that tells no positions is found by decoding the way there. While that runs, the game's
// thread goes on (it is back, and a volume it sets next is heard, before the far song is) and the
// song already playing keeps sounding without a gap; the far song then starts at the very frame asked.
TEST(SdlDiskOutputTest, ALongSeekHoldsUpNeitherTheGameNorTheOtherSongs)
{
    TeskTest::TempDir dir;
    // The output plays at about a third of real time, so that the other song's ring outlasts the
    // feeder's thread waiting for a busy processor.
    DiskOutput output(dir, "60");
    // The playing song on the left channel only, the far one on the right only.
    std::vector<int16_t> left;
    for (float s : Sine(2, 44100, 44100 * 2, 500.0, 0.5))
        left.push_back(static_cast<int16_t>(left.size() % 2 == 0 ? s * 32767 : 0));
    std::string leftPath = dir.Write("left.wav", MakePcmWave(2, 44100, left));
    std::vector<float> right = Sine(2, 44100, 44100 * 4, 700.0, 0.5);
    for (size_t i = 0; i < right.size(); i += 2)
        right[i] = 0.0f;
    // Minutes of song, so the way to its far place takes the decoder a good while.
    const int rounds = 100;
    const std::string far = WithoutPositions(RepeatOgg(EncodeOgg(2, 44100, right), rounds), 4);
    ASSERT_EQ(Platform::OpenSongStream(Platform::MusicFileFromBytes(far))->Length(), 0u);
    std::string farPath = dir.Write("far.ogg", far);
    // Halfway into the last round, where the sine is far from zero.
    const uint64_t farFrame = static_cast<uint64_t>(rounds - 1) * 4 * 44100 + 2 * 44100 + 100;
    const uint64_t opened = MixedFrames();
    uint64_t asked = 0;
    uint64_t answered = 0;
    {
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.GetStreams().IsOpen()) << "SDL's disk audio driver did not open";
        ASSERT_TRUE(music.LoadMusic(1, leftPath));
        ASSERT_TRUE(music.LoadMusic(2, farPath));
        music.PlayMusic(1, 0, false);
        RunUpdates(music, 1000);
        asked = MixedFrames() - opened;
        music.PlayMusic(2, static_cast<int>(4 * farFrame), false);
        music.SetSongVolume(1, 0.5);
        answered = MixedFrames() - opened;
        RunUpdates(music, 3000);
        EXPECT_TRUE(music.IsPlaying(1));
        EXPECT_TRUE(music.IsPlaying(2));
    }
    const std::vector<int16_t> samples = output.Samples();
    std::vector<int> leftPeaks, rightPeaks;
    for (const std::array<int, 2>& peak : output.Windows())
    {
        leftPeaks.push_back(peak[0]);
        rightPeaks.push_back(peak[1]);
    }
    ASSERT_GT(leftPeaks.size(), 300u);
    // Once its ring has filled, the first song never falls silent (but as the output closes).
    size_t gap = 50;
    while (gap + 10 < leftPeaks.size() && leftPeaks[gap] > 16383 / 4)
        ++gap;
    EXPECT_EQ(gap + 10, leftPeaks.size()) << "the first song fell silent at window " << gap;
    // Its lowered volume is heard before the far song.
    size_t lowered = 50;
    while (lowered < leftPeaks.size() && (leftPeaks[lowered] > 12000 || leftPeaks[lowered] < 16383 / 4))
        ++lowered;
    size_t heard = 0;
    while (heard < rightPeaks.size() && rightPeaks[heard] < 16383 / 4)
        ++heard;
    ASSERT_LT(lowered, leftPeaks.size());
    ASSERT_LT(heard, rightPeaks.size()) << "the far song was never heard";
    EXPECT_GT(heard, lowered);

    // By the output's clock: the game's thread was back long before the far song started, which a
    // seek made on that thread would have held up till then.
    size_t farStart = 1;
    while (farStart < samples.size() && samples[farStart] == 0)
        farStart += 2;
    const uint64_t started = farStart / 2;
    ASSERT_GT(started, answered);
    EXPECT_GT(started - answered, answered - asked)
        << "the far song started " << started - answered
        << " frames after the game's thread was back, which took " << answered - asked;
    // It starts at the frame asked for, the very samples the song has there.
    const size_t compared = 4410;
    const std::vector<int16_t> expected = DecodedFrom(far, farFrame, compared);
    ASSERT_EQ(expected.size(), 2 * compared);
    ASSERT_LE(farStart + 2 * compared, samples.size());
    int worst = 0;
    for (size_t i = 0; i < compared; ++i)
        worst = std::max(worst, std::abs(samples[farStart + 2 * i] - expected[2 * i + 1]));
    EXPECT_LE(worst, 2) << "the far song starts " << samples[farStart] << " where the song has "
                        << expected[1] << " at the frame asked";
}
