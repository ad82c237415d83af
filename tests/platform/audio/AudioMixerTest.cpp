/*
 * Plays small buffers of known samples through the one shared mixer and checks the mixed frames
 * number by number. A case makes a buffer with MakeBuffer, starts it, draws frames with Mix and
 * compares them with values worked out by hand. Since the mixer outlives each case, a case stops
 * what it plays and the fixture checks that no voice is left. Bodies given to OnEverySimdLevel
 * make and stop their own buffers, so a repeated run starts from the same state.
 */
#include "AudioMixer.h"
#include "AudioBuffer.h"
#include "AudioOutput.h"
#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Platform;

namespace
{

std::unique_ptr<AudioBuffer> MakeBuffer(const AudioFormat& format, const std::vector<int16_t>& samples)
{
    // The size is in bytes, two for each 16-bit sample: 200 samples make 400 bytes. For stereo the
    // samples of both channels count, left and right in turn.
    auto buffer = AudioMixer::Instance().CreateBuffer(format, static_cast<uint32_t>(samples.size() * 2));
    void* data = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(buffer->Lock(0, buffer->Size(), &data, &length));
    std::memcpy(data, samples.data(), length);
    buffer->Unlock();
    return buffer;
}

// Gives two samples a frame, so frame i has its left sample at out[2 * i] and its right one at
// out[2 * i + 1]. Mixing moves the playing voices on: a second call goes on where the first one
// ended.
std::vector<int16_t> Mix(int frames)
{
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    AudioMixer::Instance().Mix(out.data(), frames);
    return out;
}

// A level sound, so one output sample is enough to judge a gain.
std::vector<int16_t> Constant(size_t count, int16_t value)
{
    // Round brackets ask for `count` copies of the value; braces would ask for a list of the two
    // numbers.
    return std::vector<int16_t>(count, value);
}

class AudioMixerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Put back here rather than in the case, so that it also happens when a fatal assertion
        // ends the case early.
        AudioMixer::Instance().SetSystemVolume(1.0);
        EXPECT_EQ(AudioMixer::Instance().PlayingVoices(), 0);
    }
};

} // namespace

// The output runs at 44100 Hz, so a 22050 Hz source advances half a frame for each output frame.
// Output frame 3 falls midway between samples 1 (100) and 2 (200) and must be 150, which is 3 *
// 50. The 101 frames reach sample 50 of 200, well clear of the end. Mono goes to both sides at
// full level.
TEST_F(AudioMixerTest, HalfRateMonoIsInterpolatedLinearly)
{
    TeskTest::OnEverySimdLevel([&] {
        std::vector<int16_t> ramp;
        for (int i = 0; i < 200; ++i)
            ramp.push_back(static_cast<int16_t>(i * 100));
        auto buffer = MakeBuffer({1, 16, 22050}, ramp);
        buffer->Play(false);
        std::vector<int16_t> out = Mix(101);
        for (int i = 0; i < 101; ++i)
        {
            ASSERT_EQ(out[2 * i], i * 50) << i;
            ASSERT_EQ(out[2 * i + 1], i * 50) << i;
        }
        buffer->Stop();
    });
}

// The sides differ in sign and slope, so a leak or a swap shows. Interpolation has to go from
// frame to frame, not between neighbouring samples: output frame 3 is 150 on the left and -300 on
// the right.
TEST_F(AudioMixerTest, HalfRateStereoKeepsTheChannelsApart)
{
    TeskTest::OnEverySimdLevel([&] {
        std::vector<int16_t> frames;
        for (int i = 0; i < 100; ++i)
        {
            frames.push_back(static_cast<int16_t>(i * 100));
            frames.push_back(static_cast<int16_t>(-i * 200));
        }
        auto buffer = MakeBuffer({2, 16, 22050}, frames);
        buffer->Play(false);
        std::vector<int16_t> out = Mix(61);
        for (int i = 0; i < 61; ++i)
        {
            ASSERT_EQ(out[2 * i], i * 50) << i;
            ASSERT_EQ(out[2 * i + 1], -i * 100) << i;
        }
        buffer->Stop();
    });
}

// Volume and pan are in hundredths of a decibel, a factor of 10^(v / 2000). Volume -600 turns
// 20000 into about 10024. Pan lowers the side it moves away from and leaves the other at the
// volume's gain: with volume -1000 and pan 5000 the left is 20 and the right about 6325.
TEST_F(AudioMixerTest, PanAndVolumeFollowTheCentibelLaw)
{
    TeskTest::OnEverySimdLevel([&] {
        struct Case
        {
            int volume;
            int pan;
        };
        const Case cases[] = {{0, 0},        {-600, 0},  {0, -2000}, {0, 2000},
                              {-1000, 5000}, {0, 10000}, {0, -10000}};
        for (const Case& c : cases)
        {
            auto buffer = MakeBuffer({1, 16, 44100}, Constant(100, 20000));
            buffer->SetVolume(c.volume);
            buffer->SetPan(c.pan);
            buffer->Play(false);
            std::vector<int16_t> out = Mix(10);
            double gain = std::pow(10.0, c.volume / 2000.0);
            // Pan at either end counts as silence on the far side, not as the 10^-5 that the
            // formula would give.
            double left = c.pan > 0 ? (c.pan >= 10000 ? 0.0 : gain * std::pow(10.0, -c.pan / 2000.0)) : gain;
            double right = c.pan < 0 ? (c.pan <= -10000 ? 0.0 : gain * std::pow(10.0, c.pan / 2000.0)) : gain;
            EXPECT_NEAR(out[0], 20000 * left, 1.0) << c.volume << " " << c.pan;
            EXPECT_NEAR(out[1], 20000 * right, 1.0) << c.volume << " " << c.pan;
            buffer->Stop();
        }
    });
}

// A value out of range is moved to the nearest end instead of being refused, so a volume above 0
// can't amplify.
TEST_F(AudioMixerTest, ValuesAreClampedToTheirRanges)
{
    auto buffer = MakeBuffer({1, 16, 44100}, Constant(100, 1000));
    buffer->SetVolume(500);
    EXPECT_EQ(buffer->GetVolume(), 0);
    buffer->SetVolume(-20000);
    EXPECT_EQ(buffer->GetVolume(), -10000);
    buffer->SetPan(12000);
    EXPECT_EQ(buffer->GetPan(), 10000);
    buffer->SetFrequency(50);
    EXPECT_EQ(buffer->GetFrequency(), 100);
    buffer->SetFrequency(200000);
    EXPECT_EQ(buffer->GetFrequency(), 100000);
    // The lowest volume has to mix to exact silence: 1000 * 10^-5 is 0.01, which is 0 as a sample.
    buffer->SetVolume(-10000);
    buffer->Play(false);
    std::vector<int16_t> out = Mix(10);
    EXPECT_EQ(out[0], 0);
    buffer->Stop();
}

// A refusal is a null pointer. The rates 99 and 100001 lie one step outside the range that the
// frequency clamp keeps to.
TEST_F(AudioMixerTest, UnsupportedBuffersAreRefused)
{
    AudioMixer& mixer = AudioMixer::Instance();
    EXPECT_EQ(mixer.CreateBuffer({3, 16, 44100}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({0, 16, 44100}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({1, 12, 44100}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({1, 16, 99}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({1, 16, 100001}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({1, 16, 44100}, 0), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({1, 16, 44100}, 0x10000000u), nullptr);
    auto buffer = mixer.CreateBuffer({1, 16, 44100}, 8);
    ASSERT_NE(buffer, nullptr);
    void* data = nullptr;
    uint32_t length = 0;
    // Bytes 4 to 8 end one past the 8-byte buffer. Such a lock is refused, not shortened or
    // wrapped; the next one ends exactly at the end and is granted.
    EXPECT_FALSE(buffer->Lock(4, 5, &data, &length));
    EXPECT_TRUE(buffer->Lock(4, 4, &data, &length));
}

// Eight-bit silence is 0x80, and a sample becomes (value - 128) * 256: 0xFF gives 127 * 256 =
// 32512 and 0x40 gives -64 * 256 = -16384.
TEST_F(AudioMixerTest, EightBitDataIsUnsigned)
{
    TeskTest::OnEverySimdLevel([&] {
        auto buffer = AudioMixer::Instance().CreateBuffer({1, 8, 44100}, 4);
        void* data = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(buffer->Lock(0, 4, &data, &length));
        std::memcpy(data, "\x80\xFF\x00\x40", 4);
        buffer->Unlock();
        buffer->Play(false);
        std::vector<int16_t> out = Mix(4);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[2], 32512);
        EXPECT_EQ(out[4], -32768);
        EXPECT_EQ(out[6], -16384);
    });
}

// Both buffers last 100 frames, so frames 0 to 99 hold the sum 3000 and frame 100 the loop's 2000
// alone. Frame 249 is in the loop's third pass. The one-shot that ran out must also report itself
// stopped and be back at position 0.
TEST_F(AudioMixerTest, OneShotEndsAndLoopsGoOn)
{
    TeskTest::OnEverySimdLevel([&] {
        auto once = MakeBuffer({1, 16, 44100}, Constant(100, 1000));
        auto looped = MakeBuffer({1, 16, 44100}, Constant(100, 2000));
        once->Play(false);
        looped->Play(true);
        EXPECT_EQ(looped->GetStatus(), AUDIO_STATUS_PLAYING | AUDIO_STATUS_LOOPING);
        std::vector<int16_t> out = Mix(250);
        EXPECT_EQ(out[2 * 99], 3000);
        EXPECT_EQ(out[2 * 100], 2000);
        EXPECT_EQ(out[2 * 249], 2000);
        EXPECT_EQ(once->GetStatus(), 0u);
        EXPECT_EQ(once->GetCurrentPosition(), 0u);
        EXPECT_EQ(looped->GetStatus() & AUDIO_STATUS_PLAYING, AUDIO_STATUS_PLAYING);
        looped->Stop();
        EXPECT_EQ(looped->GetStatus(), 0u);
    });
}

// The region is a start and a length in frames. Playing begins at frame 0, ahead of the region,
// and reaches the end once; from then on frames 50 to 99 repeat. Looping the whole buffer would
// bring a 0 back at output frame 100.
TEST_F(AudioMixerTest, LoopRegionRepeatsItsPart)
{
    TeskTest::OnEverySimdLevel([&] {
        std::vector<int16_t> samples(100, 0);
        for (int i = 50; i < 100; ++i)
            samples[static_cast<size_t>(i)] = 7000;
        auto buffer = MakeBuffer({1, 16, 44100}, samples);
        buffer->SetLoopRegion(50, 50);
        buffer->Play(true);
        std::vector<int16_t> out = Mix(400);
        EXPECT_EQ(out[0], 0);
        for (int i = 100; i < 400; ++i)
            ASSERT_EQ(out[2 * i], 7000) << i;
        buffer->Stop();
    });
}

TEST_F(AudioMixerTest, DuplicatesShareTheDataButNotThePosition)
{
    TeskTest::OnEverySimdLevel([&] {
        auto source = MakeBuffer({1, 16, 44100}, Constant(1000, 100));
        auto copy = AudioMixer::Instance().DuplicateBuffer(*source);
        ASSERT_NE(copy, nullptr);
        copy->SetVolume(-600);
        EXPECT_EQ(source->GetVolume(), 0);
        copy->Play(false);
        Mix(10);
        EXPECT_GT(copy->GetCurrentPosition(), 0u);
        EXPECT_EQ(source->GetCurrentPosition(), 0u);
        // The copy is still playing when its source goes, so the shared samples have to outlive
        // the buffer they were made for.
        source.reset();
        std::vector<int16_t> out = Mix(10);
        EXPECT_NEAR(out[0], 100 * std::pow(10.0, -0.3), 1.0);
        copy->Stop();
    });
}

TEST_F(AudioMixerTest, BufferLimitRefusesMore)
{
    AudioMixer& mixer = AudioMixer::Instance();
    auto first = mixer.CreateBuffer({1, 16, 44100}, 8);
    // The limit becomes the number of buffers alive now, `first` included, so there is no room for
    // a new one or for a duplicate. Letting `first` go frees one place.
    mixer.SetBufferLimit(mixer.LiveBuffers());
    EXPECT_EQ(mixer.CreateBuffer({1, 16, 44100}, 8), nullptr);
    EXPECT_EQ(mixer.DuplicateBuffer(*first), nullptr);
    first.reset();
    EXPECT_NE(mixer.CreateBuffer({1, 16, 44100}, 8), nullptr);
    // TearDown doesn't touch the limit, so a low one would stay for the cases that follow.
    mixer.SetBufferLimit(4096);
}

TEST_F(AudioMixerTest, SystemVolumeScalesTheWholeMix)
{
    TeskTest::OnEverySimdLevel([&] {
        auto buffer = MakeBuffer({1, 16, 44100}, Constant(100, 10000));
        buffer->Play(false);
        // Set after Play, so it has to reach a voice that is already playing.
        AudioMixer::Instance().SetSystemVolume(0.5);
        EXPECT_EQ(Mix(1)[0], 5000);
        AudioMixer::Instance().SetSystemVolume(3.0);
        EXPECT_DOUBLE_EQ(AudioMixer::Instance().GetSystemVolume(), 1.0);
        buffer->Stop();
    });
}

// 30000 + 30000 is 60000, beyond 16 bits: the sum stops at 32767, where wrapping would give -5536.
TEST_F(AudioMixerTest, LoudSumsSaturate)
{
    TeskTest::OnEverySimdLevel([&] {
        auto a = MakeBuffer({1, 16, 44100}, Constant(100, 30000));
        auto b = MakeBuffer({1, 16, 44100}, Constant(100, 30000));
        a->Play(false);
        b->Play(false);
        EXPECT_EQ(Mix(1)[0], 32767);
        a->Stop();
        b->Stop();
    });
}

// One millisecond is 44.1 frames. The tenth left over has to be carried from call to call: ten
// calls give 441 frames, where dropping it would give 440. The buffer is 441 frames long, so it
// has ended by then without a Stop.
TEST_F(AudioMixerTest, NullOutputClockCarriesPartialFrames)
{
    auto buffer = MakeBuffer({1, 16, 44100}, Constant(441, 1000));
    buffer->Play(false);
    std::vector<int16_t> out;
    size_t frames = 0;
    for (int i = 0; i < 10; ++i)
    {
        AdvanceNullAudio(1, &out);
        frames += out.size() / 2;
    }
    EXPECT_EQ(frames, 441u);
    EXPECT_EQ(buffer->GetStatus() & AUDIO_STATUS_PLAYING, 0u);
}

// While the first output is held, opening again gives that same one, not a second.
TEST_F(AudioMixerTest, OutputsOpenByBackend)
{
    SetAudioBackend(AudioBackend::None);
    EXPECT_EQ(OpenAudioOutput(), nullptr);
    SetAudioBackend(AudioBackend::Null);
    auto first = OpenAudioOutput();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenAudioOutput(), first);
}
