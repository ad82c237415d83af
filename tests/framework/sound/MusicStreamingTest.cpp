// Songs decoded as they play, through both music back ends: the samples heard against a whole
// decode of the same file, modules that follow their own loop, songs that end, and damaged songs.
#include "AudioOutput.h"
#include "BassMusicInterface.h"
#include "FModMusicInterface.h"
#include "Folders.h"
#include "MusicSamples.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "SongDecoder.h"
#include "SoundFileDecoder.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace Tesk;
using namespace SoundTest;

namespace
{

// Songs and the captured output are compared sample for sample, so both must run at this rate. The
// tests convert with it throughout: 100 ms is 4410 stereo frames, or 8820 interleaved values.
constexpr int STREAM_RATE = 44100;
// libopenmpt dithers its 16-bit output; the streams are otherwise the decoders' own samples.
constexpr int DITHER = 4;

// Moves the null output's clock on by the given time and returns what was played meanwhile, left
// and right interleaved. Calls follow one another without a gap, so a test that captures 300 ms
// and then 100 ms has heard the first 400 ms.
std::vector<int16_t> Capture(int ms)
{
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(ms, &out);
    return out;
}

// The heard samples match the reference from the given stereo frame on, and are not silence.
void ExpectSamples(const std::vector<int16_t>& heard, const std::vector<int16_t>& reference, size_t fromFrame,
                   const std::string& what)
{
    // Keeps the index below within the reference. A failed ASSERT leaves this helper but not the
    // test that called it, which goes on to its next check.
    ASSERT_LE(2 * fromFrame + heard.size(), reference.size()) << what;
    // Without this, a silent output would match a silent stretch of the reference and pass.
    EXPECT_GT(Peak(heard), 1000) << what;
    // ASSERT rather than EXPECT, so a song that is off by one frame reports its first wrong sample
    // and not thousands of them.
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_NEAR(heard[i], reference[2 * fromFrame + i], DITHER) << what << " at sample " << i;
}

// Decodes the file in one go, as the reference for what the streaming path should sound like. The
// checks are EXPECTs because gtest's ASSERT macros can't be used in a function that returns a
// value.
std::vector<int16_t> WholeDecode(const std::string& bytes)
{
    Platform::DecodedSound sound;
    EXPECT_TRUE(
        Platform::DecodeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &sound));
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.samplesPerSecond, STREAM_RATE);
    // The decoder hands out bytes, two to each 16-bit sample, hence the halved size and the copy.
    std::vector<int16_t> pcm(sound.pcm.size() / 2);
    std::memcpy(pcm.data(), sound.pcm.data(), pcm.size() * 2);
    return pcm;
}

// The module rendered by the library alone, from an order, once through, with the linear
// interpolation the songs are rendered with.
std::vector<int16_t> ModuleReference(const std::string& bytes, int order, int frames)
{
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(module, nullptr);
    std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
    // A module that fails to load gives a silent reference of the full length, so callers can
    // still index it. The failure itself is already recorded above.
    if (!module)
        return pcm;
    // Zero repeats means the library plays the module once and then returns no more frames, which
    // is what ends the loop below early.
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    if (order > 0)
        openmpt_module_set_position_order_row(module, order, 0);
    size_t done = 0;
    // One read may return fewer frames than asked for, so reading goes on until the buffer is full
    // or the module ends. Counts are in frames and the buffer in samples, hence the factor of two.
    // After an early end the rest of the buffer stays zero.
    while (done < static_cast<size_t>(frames))
    {
        size_t n = openmpt_module_read_interleaved_stereo(
            module, STREAM_RATE, static_cast<size_t>(frames) - done, pcm.data() + 2 * done);
        if (n == 0)
            break;
        done += n;
    }
    openmpt_module_destroy(module);
    return pcm;
}

// A sine whose right channel is half as loud as its left, about 9830 against 19660 at the peak, so
// that swapped or merged channels don't match the reference.
std::string StereoWave(int frames)
{
    std::vector<int16_t> samples;
    for (float s : Sine(2, STREAM_RATE, frames, 523.0, 0.6))
        samples.push_back(static_cast<int16_t>(s * 32767));
    // Odd indexes are the right channel of the interleaved samples.
    for (size_t i = 1; i < samples.size(); i += 2)
        samples[i] = static_cast<int16_t>(samples[i] / 2);
    return MakePcmWave(2, STREAM_RATE, samples);
}

class MusicStreamingTest : public ::testing::Test
{
protected:
    // With the null back end, song time moves on as the tests call Capture, not with the wall
    // clock, so positions can be checked to the frame.
    void SetUp() override { Platform::SetAudioBackend(Platform::AudioBackend::Null); }

    TeskTest::TempDir mDir;
};

} // namespace

TEST_F(MusicStreamingTest, StreamSongsPlayTheirDecodedSamplesFromTheStartAnOffsetAndOnAfterMinusOne)
{
    // Three seconds is 132300 frames, well beyond the furthest place heard below: frame 60000 plus
    // 400 ms, which is frame 77640.
    const std::string songs[] = {EncodeOgg(2, STREAM_RATE, Sine(2, STREAM_RATE, 3 * STREAM_RATE, 330.0, 0.5)),
                                 StereoWave(3 * STREAM_RATE)};
    const char* names[] = {"song.ogg", "song.wav"};
    for (int kind = 0; kind < 2; ++kind)
    {
        const std::vector<int16_t> reference = WholeDecode(songs[kind]);
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.LoadMusic(1, mDir.Write(names[kind], songs[kind])));
        const std::string what = names[kind];

        music.PlayMusic(1, 0, true);
        const std::vector<int16_t> first = Capture(300);
        ExpectSamples(first, reference, 0, what + " from the start");
        // -1 plays on from where the song stopped.
        music.StopMusic(1);
        // Time passes while the song is stopped, and its place must not move with it: the next
        // check still expects frame 13230, where the first 300 ms ended.
        Capture(100);
        music.PlayMusic(1, -1, true);
        ExpectSamples(Capture(300), reference, first.size() / 2, what + " after -1");
        // A byte offset into the decoded song, after the song has already played ahead of it.
        const uint32_t offset = 4 * 60000;
        music.PlayMusic(1, static_cast<int>(offset), true);
        // The offset counts bytes of 16-bit stereo, four to a frame, so 240000 bytes is frame
        // 60000.
        ExpectSamples(Capture(400), reference, offset / 4, what + " from a byte offset");
        // The song now stands near frame 77640, so this place can't be reached by decoding further
        // ahead; the stream has to go back.
        music.PlayMusic(1, 4 * 5000, true);
        ExpectSamples(Capture(100), reference, 5000, what + " from an offset behind the last one");
    }
}

TEST_F(MusicStreamingTest, ModuleSongsPlayTheLibrarysSamplesInBothBackEndsFromTheStartAnOrderAndMinusOne)
{
    const std::string bytes = MakeModule(4);
    // The frames that one order lasts, used as the length of the fade-in reference at the end.
    const int orderFrames = static_cast<int>(MODULE_ORDER_SECONDS * STREAM_RATE);
    const std::string path = mDir.Write("song.mod", bytes);
    BassMusicInterface bass(nullptr);
    FModMusicInterface fmod(nullptr);
    ASSERT_TRUE(bass.LoadMusic(1, path));
    ASSERT_TRUE(fmod.LoadMusic(1, path));
    MusicInterface* backEnds[] = {&bass, &fmod};
    const char* names[] = {"first back end", "second back end"};
    for (int b = 0; b < 2; ++b)
    {
        MusicInterface& music = *backEnds[b];
        const std::string what = names[b];
        music.PlayMusic(1, 0, true);
        ExpectSamples(Capture(200), ModuleReference(bytes, 0, STREAM_RATE), 0, what + " from the start");
        // For a module the offset is an order and not a count of bytes, so 2 means the start of
        // the third order.
        music.PlayMusic(1, 2, true);
        ExpectSamples(Capture(200), ModuleReference(bytes, 2, STREAM_RATE), 0, what + " from order 2");
        // -1 is no place: the song starts from its beginning.
        music.PlayMusic(1, -1, true);
        ExpectSamples(Capture(200), ModuleReference(bytes, 0, STREAM_RATE), 0, what + " from -1");
        music.StopMusic(1);
    }
    // A fade-in with -1 on a playing module plays on where it is, in the sample back end.
    fmod.PlayMusic(1, 1, true);
    const std::vector<int16_t> first = Capture(100);
    // The samples are compared at full level, so a fade that began again from silence would fail
    // here, as would one that restarted the order.
    fmod.FadeIn(1, -1, 0.1, true);
    // The reference covers order 1 alone. The two captures take up its first 200 ms, and the
    // length check in ExpectSamples fails if an order is shorter than that.
    const std::vector<int16_t> reference = ModuleReference(bytes, 1, orderFrames);
    ExpectSamples(Capture(100), reference, first.size() / 2, "fade-in with -1 plays on");
}

TEST_F(MusicStreamingTest, AModuleFollowsItsOwnLoopInBothBackEnds)
{
    // Orders 0 1 2, the last ending with a jump back to order 1.
    const std::string path = mDir.Write("loop.mod", MakeModule(ModuleShape{3, MODULE_ROWS, 1, 1}));
    BassMusicInterface bass(nullptr);
    FModMusicInterface fmod(nullptr);
    ASSERT_TRUE(bass.LoadMusic(1, path));
    ASSERT_TRUE(fmod.LoadMusic(1, path));
    const int orderMs = static_cast<int>(MODULE_ORDER_SECONDS * 1000);
    // The back ends tell the current order in different ways, so each gets its own reader, in the
    // same sequence as backEnds below. The second gives -1 if its song isn't loaded.
    std::function<int()> orders[] = {
        [&] { return bass.GetModuleOrder(1); },
        [&] {
            return fmod.GetSong(1) ? Platform::MusicSamples::Instance().GetSongOrder(fmod.GetSong(1)->mModule)
                                   : -1;
        }};
    MusicInterface* backEnds[] = {&bass, &fmod};
    for (int b = 0; b < 2; ++b)
    {
        for (bool noLoop : {false, true})
        {
            backEnds[b]->PlayMusic(1, 0, noLoop);
            std::vector<int> heard;
            // The order is read before time moves on, so the first entry is the order at the very
            // start. A song that has ended leaves the loop before another order is read.
            for (int ms = 0; ms < 8 * orderMs; ms += 20)
            {
                if (!backEnds[b]->IsPlaying(1))
                    break;
                const int order = orders[b]();
                // An order lasts for several polls, so just the changes are kept: reads of 0, 0,
                // 1, 1, 2 become 0, 1, 2.
                if (heard.empty() || heard.back() != order)
                    heard.push_back(order);
                Capture(20);
            }
            if (noLoop)
            {
                // Played once, the song ends after its last order and doesn't take the jump back.
                EXPECT_EQ(heard, std::vector<int>({0, 1, 2})) << b;
                EXPECT_FALSE(backEnds[b]->IsPlaying(1)) << b;
            }
            else
            {
                // Eight order lengths leave room for more than the six entries compared. The
                // ASSERT keeps begin() + 6 within the list.
                ASSERT_GE(heard.size(), 6u) << b;
                EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + 6),
                          std::vector<int>({0, 1, 2, 1, 2, 1}))
                    << b;
                EXPECT_TRUE(backEnds[b]->IsPlaying(1)) << b;
            }
            backEnds[b]->StopMusic(1);
        }
    }
}

TEST_F(MusicStreamingTest, ASongPlayedToItsEndOnceStopsPlayingAndALoopingOneGoesOn)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // The song's length, on which the captures below are based: 11025 frames at 22050 Hz are
        // 500 ms.
        int ms;
        // False for the silent song, whose peak can't show whether it has started again.
        bool audible;
    };
    const Case cases[] = {
        {"s.ogg", EncodeOgg(1, 22050, Sine(1, 22050, 11025, 440.0, 0.5)), 500, true},
        {"s.wav", StereoWave(STREAM_RATE / 2), 500, true},
        {"s.mp3", MakeSilentMp3(20, true), 522, false},
        {"s.mod", MakeModule(2), static_cast<int>(2 * MODULE_ORDER_SECONDS * 1000), true},
    };
    for (const Case& c : cases)
    {
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.LoadMusic(1, mDir.Write(c.name, c.bytes))) << c.name;
        music.PlayMusic(1, 0, true);
        // Looks just before and well after the end, to allow for some slack: a 500 ms song must
        // still play at 440 ms and have stopped by 740 ms.
        Capture(c.ms - 60);
        EXPECT_TRUE(music.IsPlaying(1)) << c.name;
        Capture(300);
        EXPECT_FALSE(music.IsPlaying(1)) << c.name << " played once";
        EXPECT_EQ(Peak(Capture(50)), 0) << c.name;
        // Played on (-1) after its end, a song starts again.
        music.PlayMusic(1, -1, true);
        EXPECT_TRUE(music.IsPlaying(1)) << c.name;
        const int again = Peak(Capture(60));
        if (c.audible)
        {
            EXPECT_GT(again, 1000) << c.name;
        }
        Capture(c.ms + 300);
        EXPECT_FALSE(music.IsPlaying(1)) << c.name << " played once more";
        music.PlayMusic(1, 0, false);
        // Three lengths on, a song that ignored the loop would have stopped long ago.
        Capture(3 * c.ms);
        EXPECT_TRUE(music.IsPlaying(1)) << c.name << " loops";
    }
    FModMusicInterface fmod(nullptr);
    // Uses the module that the last case of the loop above wrote to the temporary folder.
    ASSERT_TRUE(fmod.LoadMusic(1, mDir.File("s.mod")));
    fmod.PlayMusic(1, 0, true);
    Capture(static_cast<int>(2 * MODULE_ORDER_SECONDS * 1000) + 300);
    EXPECT_FALSE(fmod.IsPlaying(1));
}

TEST_F(MusicStreamingTest, ADamagedSongStopsCleanlyPartWayThrough)
{
    const std::string ogg = EncodeOgg(2, STREAM_RATE, Sine(2, STREAM_RATE, 4 * STREAM_RATE, 440.0, 0.5));
    // The headers (the codebooks above all) take a large part of so plain a song: the damage is
    // placed in its audio pages, which start with the third page.
    const size_t audio = ogg.find("OggS", ogg.find("OggS", 4) + 4);
    ASSERT_NE(audio, std::string::npos);
    std::string garbled = ogg;
    // The pattern depends on the index alone, so the damage is the same on each run. The first
    // third of the audio and the last 200 bytes are left as they were.
    for (size_t i = audio + (ogg.size() - audio) / 3; i < garbled.size() - 200; ++i)
        garbled[i] = static_cast<char>(i * 7919 >> 3);
    const std::string wave = StereoWave(4 * STREAM_RATE);
    const std::string mp3 = MakeSilentMp3(170, true) + std::string(3000, '\x5a');
    struct Case
    {
        const char* name;
        std::string bytes;
        // Whether the first 200 ms must be heard. It is false for the silent MP3 and for the
        // garbled song, which are checked just for stopping.
        bool audible;
    };
    const Case cases[] = {
        {"cut.ogg", ogg.substr(0, audio + (ogg.size() - audio) / 2), true},
        {"garbled.ogg", garbled, false},
        {"cut.wav", wave.substr(0, wave.size() / 2), true},
        {"cut.mp3", mp3.substr(0, mp3.size() / 2) + std::string(500, '\x33'), false},
    };
    for (const Case& c : cases)
    {
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.LoadMusic(1, mDir.Write(c.name, c.bytes))) << c.name;
        music.PlayMusic(1, 0, true);
        const int start = Peak(Capture(200));
        if (c.audible)
        {
            EXPECT_GT(start, 1000) << c.name;
        }
        int stoppedAt = -1;
        // Starts at 200 because that much has been captured already. stoppedAt is the start of the
        // block in which the stop was noticed: a song that ends between 1900 and 2000 ms gives
        // 1900. It stays -1 if the song never stops.
        for (int ms = 200; ms < 4000 && stoppedAt < 0; ms += 100)
        {
            Capture(100);
            if (!music.IsPlaying(1))
                stoppedAt = ms;
        }
        EXPECT_GT(stoppedAt, 0) << c.name;
        // The files cut in half should end near 2000 ms; one that played on to its full four
        // seconds would fail.
        EXPECT_LT(stoppedAt, 3000) << c.name << " stops part-way through its 4 seconds";
        EXPECT_EQ(Peak(Capture(50)), 0) << c.name;
    }
}

// A song's stereo frames from its start to where it ends, through its stream decoder.
std::vector<int16_t> DecodeAll(const std::string& bytes)
{
    // Reads through the stream decoder until it gives no more, so the result has the song's real
    // length even where the file is cut or doesn't tell one.
    std::vector<int16_t> pcm;
    auto decoder = Platform::OpenSongStream(Platform::MusicFileFromBytes(bytes));
    EXPECT_TRUE(decoder);
    if (!decoder)
        return pcm;
    EXPECT_EQ(decoder->Format().channels, 2);
    std::vector<int16_t> block(2 * 4096);
    // Decode returns frames, so twice as many samples are appended. Zero ends the song, and a
    // negative result ends the loop too.
    for (int n = 0; (n = decoder->Decode(block.data(), 4096)) > 0;)
        pcm.insert(pcm.end(), block.begin(), block.begin() + 2 * n);
    return pcm;
}

// A tone with noise, so the song spans many pages.
std::string NoisyOgg(int seconds)
{
    std::vector<float> noisy = Sine(2, STREAM_RATE, seconds * STREAM_RATE, 440.0, 0.4);
    // A fixed seed gives the same noise, and so the same song, on each run. The unsigned
    // arithmetic wraps around by design.
    uint32_t seed = 1;
    for (float& s : noisy)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits become a value from 0 up to 1, then from -0.5 up to 0.5, so the noise
        // adds at most 0.1 to the sine's 0.4 and the sum doesn't clip.
        s += 0.2f * (static_cast<float>(seed >> 8) / (1 << 24) - 0.5f);
    }
    return EncodeOgg(2, STREAM_RATE, noisy);
}

TEST_F(MusicStreamingTest, ACutOggAndOneThatTellsNoLengthLoopFromTheirStart)
{
    const std::string ogg = NoisyOgg(3);
    const size_t audio = ogg.find("OggS", ogg.find("OggS", 4) + 4);
    ASSERT_NE(audio, std::string::npos);
    const std::string unplaced = WithoutPositions(ogg, 5);
    // In order: cut at a quarter of the audio, cut at half, short of its last 40 bytes, whole but
    // without positions, and without positions cut at half.
    const std::string songs[] = {
        ogg.substr(0, audio + (ogg.size() - audio) / 4), ogg.substr(0, audio + (ogg.size() - audio) / 2),
        ogg.substr(0, ogg.size() - 40), unplaced, unplaced.substr(0, unplaced.size() / 2)};
    for (size_t i = 0; i < std::size(songs); ++i)
    {
        const std::string what = "song " + std::to_string(i);
        // The length is counted by decoding, and this count decides where the second pass is
        // expected to begin.
        const uint64_t frames = DecodeAll(songs[i]).size() / 2;
        // The first 4410 frames are compared with the second pass below, so the song must be
        // longer than that.
        ASSERT_GT(frames, 4410u) << what;
        BassMusicInterface music(nullptr);
        ASSERT_TRUE(music.LoadMusic(1, mDir.Write("cut.ogg", songs[i]))) << what;
        music.PlayMusic(1, 0, false);
        // One whole pass and 300 ms of the next. Rounding down to a millisecond loses fewer than
        // 45 frames, which the extra 13230 easily cover.
        const std::vector<int16_t> heard = Capture(static_cast<int>(frames * 1000 / STREAM_RATE) + 300);
        EXPECT_TRUE(music.IsPlaying(1)) << what;
        const std::vector<int16_t> start(heard.begin(), heard.begin() + 2 * 4410);
        // The first frame after one full pass. A gap or a lost frame at the loop would shift the
        // second pass and fail the comparison.
        const auto again = heard.begin() + 2 * static_cast<ptrdiff_t>(frames);
        ExpectSamples(std::vector<int16_t>(again, again + 2 * 4410), start, 0, what + " played again");
        // A byte offset is found by decoding the way there, in as many steps as it takes.
        for (const uint64_t frame : {uint64_t{3000}, frames / 2})
        {
            music.PlayMusic(1, static_cast<int>(4 * frame), false);
            // The first capture began at frame 0, so it serves as the reference, indexed by frame.
            ExpectSamples(Capture(50), heard, frame, what + " from a byte offset");
        }
    }
}

TEST_F(MusicStreamingTest, SampleSongsPlayTheirDecodedSamplesFromTheOggAndFromItsCopy)
{
    SetAppDataFolder(mDir.File("appdata"));
    // The song's name is relative, so the test moves into its temporary folder. The working folder
    // belongs to the whole process and is put back at the end.
    const std::string previous = GetWorkingDirectory();
    ASSERT_TRUE(Platform::SetCurrentFolder(mDir.Path()));
    const std::string ogg = EncodeOgg(2, STREAM_RATE, Sine(2, STREAM_RATE, STREAM_RATE, 330.0, 0.5));
    const std::vector<int16_t> reference = WholeDecode(ogg);
    mDir.Write("music/song.ogg", ogg);
    const std::string name = "music/song";
    // The first load plays from the Ogg file and writes the copy; the second plays from the copy.
    for (const char* what : {"from the Ogg", "from the copy"})
    {
        // A new back end for each pass, so the second one has to load the song again and finds the
        // copy that the first one left.
        FModMusicInterface music(nullptr);
        ASSERT_TRUE(music.LoadSongSample(3, name, false)) << what;
        // The length is in frames, half the number of interleaved samples.
        EXPECT_EQ(Platform::MusicSamples::Instance().GetLength(music.GetSong(3)->mSample),
                  reference.size() / 2);
        music.PlayMusic(3, 0, true);
        const std::vector<int16_t> heard = Capture(900);
        ExpectSamples(heard, reference, 0, what);
        EXPECT_TRUE(music.IsPlaying(3)) << what;
        Capture(300);
        EXPECT_FALSE(music.IsPlaying(3)) << what << " played once";
    }
    const std::string copy = TeskTest::ReadFileBytes(mDir.File("appdata/cached/music/song.wav"));
    const size_t data = copy.find("data");
    ASSERT_NE(data, std::string::npos);
    // The samples follow the chunk's four-byte name and four-byte size, hence the 8, and must run
    // to the end of the file. This is checked first so that the comparison below can't read past
    // either buffer.
    ASSERT_EQ(copy.size() - data - 8, 2 * reference.size());
    // The copy must hold the decoded samples exactly, without the small tolerance that
    // ExpectSamples allows.
    EXPECT_EQ(std::memcmp(copy.data() + data + 8, reference.data(), 2 * reference.size()), 0);
    Platform::SetCurrentFolder(previous);
    SetAppDataFolder("");
}

TEST_F(MusicStreamingTest, ASampleSongThatTellsNoLengthPlaysFromItsOggAndLeavesNoCopy)
{
    SetAppDataFolder(mDir.File("appdata"));
    const std::string previous = GetWorkingDirectory();
    ASSERT_TRUE(Platform::SetCurrentFolder(mDir.Path()));
    const std::string ogg = WithoutPositions(NoisyOgg(1), 4);
    // Taken from the stream decoder, which needs no length to reach the end of the song.
    const std::vector<int16_t> reference = DecodeAll(ogg);
    mDir.Write("music/open.ogg", ogg);
    FModMusicInterface music(nullptr);
    ASSERT_TRUE(music.LoadSongSample(2, "music/open", true));
    // Zero here stands for a length that isn't known, not for an empty song: the samples are still
    // heard below.
    EXPECT_EQ(Platform::MusicSamples::Instance().GetLength(music.GetSong(2)->mSample), 0u);
    music.PlayMusic(2, 0, false);
    ExpectSamples(Capture(500), reference, 0, "a song that tells no length");
    EXPECT_TRUE(music.IsPlaying(2));
    Platform::FileInfo info;
    // Checked after playing, so a copy written while the song loaded or played would be found.
    EXPECT_FALSE(Platform::GetFileInfo(mDir.File("appdata/cached/music/open.wav"), &info));
    Platform::SetCurrentFolder(previous);
    SetAppDataFolder("");
}
