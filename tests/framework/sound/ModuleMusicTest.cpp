/*
 * Tests tracker-module songs from the decoder upwards: first OpenModuleSong with foreign and
 * damaged bytes, then a generated module played through BassMusicInterface and FModMusicInterface.
 * The orders of that module last equally long, so a test picks a start order, advances the Null
 * audio by some multiple of the order length, and checks which order is reached or whether the
 * song has ended. The final test drives FModSoundInstance directly on the channels of
 * MusicSamples.
 */
#include "AudioOutput.h"
#include "BassMusicInterface.h"
#include "FModMusicInterface.h"
#include "FModSoundInstance.h"
#include "MusicSamples.h"
#include "SongDecoder.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Tesk;
using namespace SoundTest;

namespace
{

// Numbered from 0, so the last order is 3. The tests start at orders 2 and 3 by number, so a
// shorter song would break them.
constexpr int ORDERS = 4;

} // namespace

TEST(ModuleSongTest, OtherFilesAndDamagedModulesGiveNoSong)
{
    const std::string module = MakeModule(ORDERS);
    // These are empty input, bare format signatures with no module behind them, two other audio
    // formats and a real module that ends too early. Each has to give null rather than a
    // half-built song.
    const std::string cases[] = {
        "",
        "IMPM tracker module",
        "Extended Module: ",
        EncodeOgg(1, 22050, Sine(1, 22050, 2205, 440.0, 0.5)),
        MakePcmWave(1, 8000, std::vector<int16_t>(100, 5)),
        module.substr(0, 1080), // cut inside the header
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(Platform::OpenModuleSong(Platform::MusicFileFromBytes(bytes)), nullptr) << bytes.size();
    EXPECT_EQ(Platform::OpenModuleSong(nullptr), nullptr);
    // Cut inside the patterns or the sample data: whatever loads renders a song that ends (once
    // through, as a song that does not loop), never a crash.
    const int bound = 600 * 44100;
    // The shortest cut, at 1100 bytes, lies just past the 1080 refused above. A null song is an
    // accepted outcome here as well.
    for (size_t cut : {module.size() - 10, module.size() - 1500, size_t{1100}})
    {
        auto song = Platform::OpenModuleSong(Platform::MusicFileFromBytes(module.substr(0, cut)));
        if (!song)
            continue;
        // Room for 4096 stereo frames per call. Decoding stops when a call gives no frames or the
        // total reaches the bound of 600 * 44100 = 26,460,000, so a song that never ends fails the
        // check instead of hanging the test.
        std::vector<int16_t> frames(2 * 4096);
        int total = 0;
        for (int n; total < bound && (n = song->Decode(frames.data(), 4096)) > 0;)
            total += n;
        EXPECT_LT(total, bound) << cut;
    }
}

namespace
{

class BassModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        mMusic = std::make_unique<BassMusicInterface>(nullptr);
        mModule = mDir.Write("music/theme.it", MakeModule(ORDERS));
        ASSERT_TRUE(mMusic->LoadMusic(1, mModule));
    }

    // Captures `ms` of the mix.
    std::vector<int16_t> Run(int ms)
    {
        std::vector<int16_t> out;
        Platform::AdvanceNullAudio(ms, &out);
        return out;
    }

    TeskTest::TempDir mDir;
    std::string mModule;
    std::unique_ptr<BassMusicInterface> mMusic;
};

// The casts drop fractions of a millisecond, so both lengths can fall slightly short of the real
// ones; the checks below leave margins for that.
const int SONG_MS = static_cast<int>(ORDERS * MODULE_ORDER_SECONDS * 1000);
const int ORDER_MS = static_cast<int>(MODULE_ORDER_SECONDS * 1000);

} // namespace

TEST_F(BassModuleTest, AnyNameThatIsNotAStreamLoadsAsAModuleSong)
{
    const BassSong* song = mMusic->GetSong(1);
    // A module song carries a module handle and no stream handle, the reverse of an Ogg or wave
    // song.
    EXPECT_NE(song->mModule, 0u);
    EXPECT_EQ(song->mStream, 0u);
    mDir.Write("nodot", MakeModule(2));
    ASSERT_TRUE(mMusic->LoadMusic(2, mDir.File("nodot")));
    EXPECT_NE(mMusic->GetSong(2)->mModule, 0u);
    mDir.Write("junk.xm", "Extended Module: ");
    EXPECT_FALSE(mMusic->LoadMusic(3, mDir.File("junk.xm")));
    EXPECT_FALSE(mMusic->LoadMusic(4, mDir.File("missing.mod")));
    EXPECT_EQ(mMusic->mGlobalVolumeScale, 40);
    EXPECT_EQ(mMusic->mModuleLoadFlags, 0x204);
}

TEST_F(BassModuleTest, PlaysForTheSongsLengthAndLoopsOnlyWhenAsked)
{
    mMusic->PlayMusic(1, -1, true);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    // The first run stops 50 ms before the end, where the song must still play; the next 200 ms
    // carry it well past the end.
    EXPECT_GT(Peak(Run(SONG_MS - 50)), 1000);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    Run(200);
    EXPECT_FALSE(mMusic->IsPlaying(1)) << "noLoop ends with the song";

    mMusic->PlayMusic(1, -1, false);
    // One whole song plus two orders lands at the start of order 2. The rounded lengths may leave
    // it just short of that point, so order 1 is accepted too.
    Run(SONG_MS + 2 * ORDER_MS);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    int order = mMusic->GetModuleOrder(1);
    EXPECT_TRUE(order == 1 || order == 2) << "the loop went back to the start: " << order;
    mMusic->StopMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
}

TEST_F(BassModuleTest, StartsFromAnOrderAndReportsTheOrderItIsIn)
{
    mMusic->PlayMusic(1, 2, true);
    EXPECT_EQ(mMusic->GetModuleOrder(1), 2);
    // Starting at order 2 and running one and a half orders ends in the middle of order 3, far
    // from either boundary.
    Run(ORDER_MS + ORDER_MS / 2);
    EXPECT_EQ(mMusic->GetModuleOrder(1), 3);
    // A fade-in on a song that is already playing moves it to the given order.
    mMusic->FadeIn(1, 1, 0.1, true);
    EXPECT_EQ(mMusic->GetModuleOrder(1), 1);
    EXPECT_EQ(mMusic->GetModuleOrder(99), -1);

    // An order past the song's end is clamped to it: nothing is left to play.
    mMusic->PlayMusic(1, 40, true);
    // A little audio has to pass before the end of the song is noticed.
    Run(10);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    // A stream song has no order.
    mDir.Write("s.wav", MakePcmWave(1, 8000, std::vector<int16_t>(800, 5)));
    ASSERT_TRUE(mMusic->LoadMusic(5, mDir.File("s.wav")));
    EXPECT_EQ(mMusic->GetModuleOrder(5), -1);
}

TEST_F(BassModuleTest, FadesPausesAndAmplifiesLikeAStream)
{
    // Update moves the fade and the audio clock does not, so the 20 ms captured before any update
    // are silent. Four updates of 0.25 then reach full volume.
    mMusic->FadeIn(1, -1, 0.25, false);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_EQ(Peak(Run(20)), 0) << "a fade-in starts at volume 0";
    for (int i = 0; i < 4; ++i)
        mMusic->Update();
    EXPECT_DOUBLE_EQ(mMusic->GetSong(1)->mVolume, 1.0);
    int full = Peak(Run(100));
    EXPECT_GT(full, 1000);

    mMusic->SetMusicAmplify(1, 0.25);
    int half = Peak(Run(100));
    EXPECT_NEAR(half, full / 2, full / 20) << "amplification 25 is half of the default 50";
    // Back to the default level before the pause and fade checks.
    mMusic->SetMusicAmplify(1, 0.5);

    mMusic->PauseAllMusic();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_EQ(Peak(Run(50)), 0);
    mMusic->ResumeAllMusic();
    EXPECT_TRUE(mMusic->IsPlaying(1));

    mMusic->FadeOut(1, true, 0.5);
    // Two updates of 0.5 reach volume 0 and the third stops the song.
    for (int i = 0; i < 3; ++i)
        mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    mMusic->UnloadMusic(1);
    EXPECT_EQ(mMusic->GetSong(1), nullptr);
    EXPECT_EQ(mMusic->GetStreams().StreamCount(), 0);
}

TEST_F(BassModuleTest, MixesWithAnOggSongPlayingAtTheSameTime)
{
    mDir.Write("song.ogg", EncodeOgg(2, 44100, Sine(2, 44100, 44100, 330.0, 0.2)));
    ASSERT_TRUE(mMusic->LoadMusic(2, mDir.File("song.ogg")));
    // The module is capped at 0.3 and the tone made at 0.2, so their sum stays inside the 16-bit
    // range. Clipping would break the sum check below.
    mMusic->SetSongMaxVolume(1, 0.3);

    auto play = [&](bool module, bool ogg) {
        // Everything is stopped first, so each run starts both songs from their beginning and the
        // three captures line up sample by sample.
        mMusic->StopAllMusic();
        if (module)
            mMusic->PlayMusic(1, 0, true);
        if (ogg)
            mMusic->PlayMusic(2, 0, true);
        return Run(200);
    };
    std::vector<int16_t> moduleOnly = play(true, false);
    std::vector<int16_t> oggOnly = play(false, true);
    std::vector<int16_t> both = play(true, true);
    ASSERT_EQ(both.size(), moduleOnly.size());
    ASSERT_EQ(both.size(), oggOnly.size());
    EXPECT_GT(Peak(moduleOnly), 500);
    EXPECT_GT(Peak(oggOnly), 500);
    // Each capture is rounded to whole samples on its own, hence the tolerance of 2.
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_NEAR(both[i], moduleOnly[i] + oggOnly[i], 2) << i;
}

namespace
{

class FModModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        mMusic = std::make_unique<FModMusicInterface>(nullptr);
        mModule = mDir.Write("song.xm", MakeModule(ORDERS));
        // Id 70 lies above 63, the highest that sample songs accept, because a module song is not
        // tied to a channel number.
        ASSERT_TRUE(mMusic->LoadMusic(70, mModule)) << "module songs take any id";
    }

    TeskTest::TempDir mDir;
    std::string mModule;
    std::unique_ptr<FModMusicInterface> mMusic;
};

} // namespace

TEST_F(FModModuleTest, ModuleSongsPlayFromAnOrderLoopPauseAndFade)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    // This pointer is used through the whole test, so the entry for id 70 has to survive the
    // second load and every stop.
    const FModSong* song = mMusic->GetSong(70);
    ASSERT_NE(song->mModule, nullptr);
    EXPECT_EQ(song->mSample, nullptr);
    mDir.Write("junk.xm", "Extended Module: ");
    EXPECT_FALSE(mMusic->LoadMusic(71, mDir.File("junk.xm")));
    EXPECT_TRUE(mMusic->LoadMusic(70, mModule)) << "an id keeps its first song";
    EXPECT_EQ(mMusic->GetSong(70)->mModule, song->mModule);

    // Order 3 is the last one, so half an order leaves the song playing, and one more order plus
    // 200 ms takes it past the end.
    mMusic->PlayMusic(70, 3, true);
    EXPECT_TRUE(mMusic->IsPlaying(70));
    EXPECT_EQ(samples.GetSongOrder(song->mModule), 3);
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(ORDER_MS / 2, &out);
    EXPECT_GT(Peak(out), 1000);
    Platform::AdvanceNullAudio(ORDER_MS + 200);
    EXPECT_FALSE(mMusic->IsPlaying(70)) << "noLoop ends with the song";

    // An order of -1 means the start of the song. After a full pass and one more order, a looping
    // song must still be going.
    mMusic->PlayMusic(70, -1, false);
    EXPECT_EQ(samples.GetSongOrder(song->mModule), 0);
    Platform::AdvanceNullAudio(SONG_MS + ORDER_MS);
    EXPECT_TRUE(mMusic->IsPlaying(70));

    mMusic->PauseMusic(70);
    Platform::AdvanceNullAudio(50, &out);
    EXPECT_EQ(Peak(out), 0);
    EXPECT_TRUE(mMusic->IsPlaying(70)) << "a paused song still counts as playing";
    mMusic->ResumeMusic(70);
    Platform::AdvanceNullAudio(50, &out);
    EXPECT_GT(Peak(out), 0);

    mMusic->SetVolume(0.5);
    // The master volume of 0.5 does not change how many updates the fade needs; three are enough
    // at this step.
    mMusic->FadeOutAll(true, 0.5);
    for (int i = 0; i < 3; ++i)
        mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(70));
    // Fading in also restarts a stopped song, here at order 2.
    mMusic->FadeIn(70, 2, 0.1, false);
    EXPECT_TRUE(mMusic->IsPlaying(70));
    EXPECT_EQ(samples.GetSongOrder(song->mModule), 2);
}

namespace
{

// Gives the minimal stream instance the members it leaves abstract, and a stream.
class StreamInstance : public FModSoundInstance
{
public:
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    double GetVolume() override { return 1.0; }
};

} // namespace

TEST(FModSoundInstanceTest, PlaysItsStreamOnAFreeChannelAndAnswersAsDesigned)
{
    Platform::SetAudioBackend(Platform::AudioBackend::Null);
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    // No music interface exists in this test to open the sample system, so the test opens it and
    // closes it again at the end.
    ASSERT_TRUE(samples.Open());
    StreamInstance instance;
    EXPECT_FALSE(instance.Play(false, false)) << "no stream";
    instance.mStream = samples.AllocSample(4410, 0, 44100);
    ASSERT_NE(instance.mStream, nullptr);
    // Channel 0 is taken on purpose, to make the instance look for a free one.
    ASSERT_TRUE(samples.PlaySound(0, instance.mStream, false));
    EXPECT_TRUE(instance.Play(false, false));
    EXPECT_TRUE(samples.IsPlaying(1)) << "channel 0 was busy, so the stream took channel 1";
    // Neither call changes the answers: the instance still reports that it plays and is not
    // released. The test therefore stops both channels itself before it frees the sample they were
    // playing.
    instance.Stop();
    instance.Release();
    EXPECT_TRUE(instance.IsPlaying());
    EXPECT_FALSE(instance.IsReleased());
    samples.StopSound(0);
    samples.StopSound(1);
    samples.FreeSample(instance.mStream);
    samples.Close();
}
