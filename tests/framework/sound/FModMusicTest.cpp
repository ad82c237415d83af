/*
 * Tests the sample songs of FModMusicInterface: Ogg sources decoded into wave copies under the app
 * data folder, loading from such a copy, joining an intro to a looping body, fades and refused
 * loads. Songs are named without an extension, and many tests write the wave straight into
 * appdata/cached, so that no Ogg source is needed. The fixture points the app data folder at a
 * temporary folder. The samples themselves live in the shared MusicSamples singleton, where the
 * tests read lengths, modes and counts.
 */
#include "AudioOutput.h"
#include "FModMusicInterface.h"
#include "FolderSearch.h"
#include "Folders.h"
#include "MusicSamples.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utime.h>

using namespace Tesk;
using namespace SoundTest;

namespace
{

class FModMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        // The cache path is built from this global folder, so it has to lie inside the test's own
        // folder before any song is loaded.
        SetAppDataFolder(mDir.File("appdata"));
        mMusic = std::make_unique<FModMusicInterface>(nullptr);
    }

    void TearDown() override
    {
        // The music object is released while its data folder is still set; the global path is
        // cleared afterwards so that it does not leak into other tests.
        mMusic.reset();
        SetAppDataFolder("");
    }

    // Writes name + ".ogg" (a mono 22050 Hz tone) and gives the name without extension.
    std::string WriteOgg(const std::string& name, int frames = 4410, int rate = 22050)
    {
        mDir.Write(name + ".ogg", EncodeOgg(1, rate, Sine(1, rate, frames, 440.0, 0.5)));
        return mDir.File(name);
    }

    double Volume(int id) { return mMusic->GetSong(id)->mVolume; }

    TeskTest::TempDir mDir;
    std::unique_ptr<FModMusicInterface> mMusic;
};

} // namespace

TEST_F(FModMusicTest, CachePathKeepsTheWholeRelativeName)
{
    // The folders of a name stay in the cache path, so music/a/x and music/b/x cannot overwrite
    // each other's copy.
    std::string base = GetAppDataFolder() + "cached\\";
    EXPECT_EQ(FModMusicInterface::CachePathFor("music/a/x"), base + "music/a/x.wav");
    EXPECT_NE(FModMusicInterface::CachePathFor("music/a/x"), FModMusicInterface::CachePathFor("music/b/x"));
    // Names that could lead out of the cache folder get an empty path: absolute ones, ones with a
    // drive letter and ones with a ".." part. The empty name gets the same answer.
    EXPECT_EQ(FModMusicInterface::CachePathFor("/abs/x"), "");
    EXPECT_EQ(FModMusicInterface::CachePathFor("C:x"), "");
    EXPECT_EQ(FModMusicInterface::CachePathFor("music/../../x"), "");
    EXPECT_EQ(FModMusicInterface::CachePathFor(".."), "");
    EXPECT_EQ(FModMusicInterface::CachePathFor(""), "");
}

TEST_F(FModMusicTest, TheCacheIsWrittenThenUsedWithoutTheSource)
{
    // Relative names, as the game gives them, resolved from a working folder of the test's own.
    std::string previous = GetWorkingDirectory();
    ASSERT_TRUE(Platform::SetCurrentFolder(mDir.Path()));
    WriteOgg("music/track_1", 22050);
    ASSERT_TRUE(mMusic->LoadSongSample(7, "music/track_1", true));
    std::string cached = mDir.File("appdata/cached/music/track_1.wav");
    std::string copy = TeskTest::ReadFileBytes(cached);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.substr(0, 4), "RIFF");
    // The copy carries a "dep " chunk and the name of the source it was decoded from.
    EXPECT_NE(copy.find("dep "), std::string::npos);
    EXPECT_NE(copy.find("music/track_1.ogg"), std::string::npos);
    // With the source gone, the second interface can load the song only from the copy. Equal
    // lengths and the 22050 Hz rate show that the copy holds the whole song in its own format.
    ASSERT_TRUE(Platform::DeleteFile("music/track_1.ogg"));
    FModMusicInterface again(nullptr);
    ASSERT_TRUE(again.LoadSongSample(3, "music/track_1", false));
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    EXPECT_EQ(samples.GetLength(again.GetSong(3)->mSample), samples.GetLength(mMusic->GetSong(7)->mSample));
    EXPECT_EQ(samples.GetDefaultFrequency(again.GetSong(3)->mSample), 22050);
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder goes away.
    Platform::SetCurrentFolder(previous);
}

TEST_F(FModMusicTest, AChangedSourceIsDecodedAgain)
{
    std::string previous = GetWorkingDirectory();
    ASSERT_TRUE(Platform::SetCurrentFolder(mDir.Path()));
    WriteOgg("music/amb", 2205);
    ASSERT_TRUE(mMusic->LoadSongSample(1, "music/amb", true));
    WriteOgg("music/amb", 4410);
    // The two writes can come so close together that their file times match. An explicit
    // modification time makes sure the source looks changed.
    struct utimbuf times
    {
        1000000000, 1000000000
    };
    ASSERT_EQ(utime("music/amb.ogg", &times), 0);
    // A second id is used so that both samples exist side by side: the first keeps its 2205
    // frames, the second must show the new 4410 and not the cached length.
    ASSERT_TRUE(mMusic->LoadSongSample(2, "music/amb", true));
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    EXPECT_EQ(samples.GetLength(mMusic->GetSong(1)->mSample), 2205u);
    EXPECT_EQ(samples.GetLength(mMusic->GetSong(2)->mSample), 4410u);
    Platform::SetCurrentFolder(previous);
}

TEST_F(FModMusicTest, ACopyWithoutDependencyIsAccepted)
{
    // 2000 values in two channels are 1000 frames, the unit GetLength counts in. The folder holds
    // no source named "old", so the copy has to be accepted by itself.
    std::vector<int16_t> samples(2000, 1000);
    mDir.Write("appdata/cached/old.wav", MakePcmWave(2, 44100, samples));
    ASSERT_TRUE(mMusic->LoadSongSample(4, "old", false));
    EXPECT_EQ(Platform::MusicSamples::Instance().GetLength(mMusic->GetSong(4)->mSample), 1000u);
}

TEST_F(FModMusicTest, JoinedSongLayout)
{
    // The intro counts up from 0 to 1999 and the body down from -1 to -10000, so the parts differ
    // in sign after the first value and a misplaced frame shows up at once.
    std::vector<int16_t> intro(2 * 1000), body(2 * 5000);
    for (size_t i = 0; i < intro.size(); ++i)
        intro[i] = static_cast<int16_t>(i);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<int16_t>(-1 - static_cast<int>(i % 30000));
    mDir.Write("appdata/cached/intro.wav", MakePcmWave(2, 44100, intro));
    mDir.Write("appdata/cached/loop.wav", MakePcmWave(2, 44100, body));
    ASSERT_TRUE(mMusic->LoadSongWithLoop(5, "intro", "loop", true));
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    Platform::MusicSample* joined = mMusic->GetSong(5)->mSample;
    EXPECT_EQ(samples.GetLength(joined), 6000u);
    EXPECT_TRUE(samples.GetMode(joined) & Platform::MUSIC_SAMPLE_LOOP);
    // Heard: the intro's 1000 frames, the body's 5000, then the body again and again.
    mMusic->PlayMusic(5, 0, false);
    std::vector<int16_t> heard;
    // 400 ms at 44100 Hz are 17640 frames. The 16000 compared are the intro's 1000 plus three full
    // passes of the 5000-frame body.
    Platform::AdvanceNullAudio(400, &heard);
    ASSERT_GE(heard.size(), 2u * 16000);
    for (size_t i = 0; i < 2 * 16000; ++i)
    {
        // Past the intro the index wraps within the body alone: i = 12000 gives (12000 - 2000) %
        // 10000 = 0, the body's first sample again.
        const int16_t expected = i < intro.size() ? intro[i] : body[(i - intro.size()) % body.size()];
        ASSERT_EQ(heard[i], expected) << "sample " << i;
    }
}

TEST_F(FModMusicTest, JoinedPartsMustMatch)
{
    // The pairs differ in one respect each: i22 and l44 in rate, i22 and mono in channel count.
    mDir.Write("appdata/cached/i22.wav", MakePcmWave(2, 22050, std::vector<int16_t>(200, 1)));
    mDir.Write("appdata/cached/l44.wav", MakePcmWave(2, 44100, std::vector<int16_t>(200, 1)));
    mDir.Write("appdata/cached/mono.wav", MakePcmWave(1, 22050, std::vector<int16_t>(200, 1)));
    int before = Platform::MusicSamples::Instance().SampleCount();
    EXPECT_FALSE(mMusic->LoadSongWithLoop(1, "i22", "l44", true));
    EXPECT_FALSE(mMusic->LoadSongWithLoop(1, "i22", "mono", true));
    EXPECT_FALSE(mMusic->LoadSongWithLoop(1, "i22", "missing", true));
    // An intro that loaded before the join failed must be freed again, otherwise the sample count
    // would grow with each refusal.
    EXPECT_EQ(Platform::MusicSamples::Instance().SampleCount(), before);
}

TEST_F(FModMusicTest, ChannelsOutsideTheRangeAreRefused)
{
    mDir.Write("appdata/cached/s.wav", MakePcmWave(1, 22050, std::vector<int16_t>(200, 1)));
    // A sample song's id doubles as its channel number, so 0 to 63 are valid. MusicSamples checks
    // the range as well, for callers that go to it directly.
    EXPECT_FALSE(mMusic->LoadSongSample(64, "s", false));
    EXPECT_FALSE(mMusic->LoadSongSample(-1, "s", false));
    EXPECT_TRUE(mMusic->LoadSongSample(63, "s", false));
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    EXPECT_FALSE(samples.PlaySound(64, mMusic->GetSong(63)->mSample, false));
    EXPECT_FALSE(samples.IsPlaying(-1));
}

TEST_F(FModMusicTest, FadeAndStopSequences)
{
    // No audio time passes in this test, so a song that ends does so because of a fade or a stop,
    // not because its second of sound ran out.
    mDir.Write("appdata/cached/f.wav", MakePcmWave(1, 22050, std::vector<int16_t>(22050, 1000)));
    for (int id : {0, 1, 2})
        ASSERT_TRUE(mMusic->LoadSongSample(id, "f", true));
    mMusic->FadeIn(0, -1, 0.01, false);
    EXPECT_TRUE(mMusic->IsPlaying(0));
    for (int i = 0; i < 99; ++i)
        mMusic->Update();
    EXPECT_LT(Volume(0), 1.0);
    mMusic->Update();
    EXPECT_DOUBLE_EQ(Volume(0), 1.0);
    EXPECT_DOUBLE_EQ(mMusic->GetSong(0)->mVolumeStep, 0.0);
    mMusic->PlayMusic(1, 0, false);
    mMusic->PlayMusic(2, 0, false);
    mMusic->FadeOutAll(true, 0.1);
    // 0.1 has no exact binary form: taking it from 1.0 ten times leaves about 1.4e-16, still above
    // 0. The songs therefore play on after ten updates, and the eleventh sets the volume to 0 and
    // stops them.
    for (int i = 0; i < 10; ++i)
        mMusic->Update();
    EXPECT_TRUE(mMusic->IsPlaying(0));
    mMusic->Update();
    for (int id : {0, 1, 2})
    {
        EXPECT_FALSE(mMusic->IsPlaying(id)) << id;
        EXPECT_DOUBLE_EQ(Volume(id), 0.0);
    }
    mMusic->PlayMusic(1, 0, false);
    mMusic->PauseMusic(1);
    // A paused song counts as playing here, whereas BassMusicInterface answers false for one.
    EXPECT_TRUE(mMusic->IsPlaying(1));
    mMusic->ResumeMusic(1);
    mMusic->StopMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_FALSE(Platform::MusicSamples::Instance().IsPlaying(1));
}

// A fade-out is set also on a silent song: the next update ends it, and stops the song when asked.
TEST_F(FModMusicTest, FadingOutASilentSongStopsItOnTheNextUpdate)
{
    mDir.Write("appdata/cached/f.wav", MakePcmWave(1, 22050, std::vector<int16_t>(22050, 1000)));
    for (bool stop : {true, false})
    {
        SCOPED_TRACE(stop ? "stopping" : "not stopping");
        ASSERT_TRUE(mMusic->LoadSongSample(4, "f", true));
        mMusic->PlayMusic(4, 0, false);
        mMusic->SetSongVolume(4, 0.0);
        mMusic->FadeOut(4, stop, 0.25);
        // The step is set even though the volume is 0 already; BassMusicInterface leaves it at 0
        // in that case.
        EXPECT_DOUBLE_EQ(mMusic->GetSong(4)->mVolumeStep, -0.25);
        EXPECT_TRUE(mMusic->IsPlaying(4));
        mMusic->Update();
        EXPECT_EQ(mMusic->IsPlaying(4), !stop);
        EXPECT_DOUBLE_EQ(Volume(4), 0.0);
        EXPECT_DOUBLE_EQ(mMusic->GetSong(4)->mVolumeStep, 0.0);
        mMusic->StopMusic(4);
    }
}

TEST_F(FModMusicTest, LoopPointsLoopTheSecondPart)
{
    // Each part lasts 10 ms, the intro loud and the body silent. A loop that wrapped to the start
    // of the joined sample would bring the 20000 back within the 100 ms checked below.
    std::vector<int16_t> intro(2 * 441, 20000), body(2 * 441, 0);
    mDir.Write("appdata/cached/in.wav", MakePcmWave(2, 44100, intro));
    mDir.Write("appdata/cached/lp.wav", MakePcmWave(2, 44100, body));
    ASSERT_TRUE(mMusic->LoadSongWithLoop(9, "in", "lp", true));
    mMusic->PlayMusic(9, 0, false);
    std::vector<int16_t> out;
    Platform::AdvanceNullAudio(10, &out);
    EXPECT_EQ(out[0], 20000);
    Platform::AdvanceNullAudio(100, &out);
    EXPECT_TRUE(mMusic->IsPlaying(9));
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
}

TEST(FModNoDeviceTest, WithoutADeviceSongsAreRefused)
{
    Platform::SetAudioBackend(Platform::AudioBackend::None);
    TeskTest::TempDir dir;
    SetAppDataFolder(dir.File("appdata"));
    dir.Write("appdata/cached/s.wav", MakePcmWave(1, 22050, std::vector<int16_t>(200, 1)));
    {
        // The inner block destroys the interface before the folder is cleared and the backend
        // switched back.
        FModMusicInterface music(nullptr);
        EXPECT_FALSE(music.LoadSongSample(1, "s", false));
        EXPECT_FALSE(music.IsPlaying(1));
    }
    SetAppDataFolder("");
    Platform::SetAudioBackend(Platform::AudioBackend::Null);
}

TEST_F(FModMusicTest, TheCopyIsRenamedIntoPlace)
{
    std::string previous = GetWorkingDirectory();
    ASSERT_TRUE(Platform::SetCurrentFolder(mDir.Path()));
    WriteOgg("music/one", 2205);
    ASSERT_TRUE(mMusic->LoadSongSample(1, "music/one", false));
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    std::vector<std::string> names;
    // If the folder is missing, names stays empty and the comparison below fails. Finding one.wav
    // alone shows that no temporary file was left beside the copy.
    if (search.First(mDir.File("appdata/cached/music/*"), &data))
    {
        do
        {
            // Skips the "." and ".." entries of the listing.
            if (data.cFileName[0] != '.')
                names.push_back(data.cFileName);
        } while (search.Next(&data));
    }
    EXPECT_EQ(names, std::vector<std::string>({"one.wav"}));
    Platform::SetCurrentFolder(previous);
}
