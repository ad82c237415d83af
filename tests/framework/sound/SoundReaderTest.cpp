/*
 * Checks the file readers of DSoundManager, which turn WAV, AU, Ogg and MP3 bytes into an audio
 * buffer. Each test builds a file in memory, often with one field deliberately wrong, and the
 * fixture writes it to a temp folder, passes it to one reader and returns the resulting buffer, or
 * null when the reader refuses. Accepted files are judged by format, size and bytes; the last
 * tests go through LoadSound to check which readers are tried and in what order.
 */
#include "AudioBuffer.h"
#include "AudioOutput.h"
#include "DSoundManager.h"
#include "SoundTestFiles.h"
#include "TempDir.h"
#include "WaveFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utime.h>

using namespace Tesk;
using namespace SoundTest;

namespace
{

// A static's address gives a non-null handle, so the managers here are not silent.
HWND ReaderWindow()
{
    static int window;
    return reinterpret_cast<HWND>(&window);
}

class SoundReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::SetAudioBackend(Platform::AudioBackend::Null); }

    // Writes the bytes as name and reads them with the reader; the id's buffer, null on refusal.
    const Platform::AudioBuffer* Read(bool (DSoundManager::*reader)(int, const std::string&),
                                      const std::string& name, const std::string& bytes)
    {
        std::string path = mDir.Write(name, bytes);
        // The readers are passed as member pointers, so one helper serves them all. They all load
        // into id 7, and a later read replaces what was there; finish checking one buffer before
        // reading the next file. The reader's result is tested first, so a refusal gives null even
        // if id 7 held a sound before.
        if (!(mManager.*reader)(7, path))
            return nullptr;
        return mManager.GetBuffer(7);
    }

    const Platform::AudioBuffer* ReadWave(const std::string& bytes)
    {
        return Read(&DSoundManager::ReadWaveFile, "t.wav", bytes);
    }

    const Platform::AudioBuffer* ReadAu(const std::string& bytes)
    {
        return Read(&DSoundManager::ReadAuFile, "t.au", bytes);
    }

    // Copies the buffer's samples out, which lets callers compare them after the lock is gone. The
    // buffer must be non-null, so tests assert that first.
    std::vector<uint8_t> Bytes(const Platform::AudioBuffer* buffer)
    {
        void* data = nullptr;
        uint32_t length = 0;
        // Lock is not available on a const buffer; the cast is only used for reading.
        auto* writable = const_cast<Platform::AudioBuffer*>(buffer);
        EXPECT_TRUE(writable->Lock(0, buffer->Size(), &data, &length));
        std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
        writable->Unlock();
        return out;
    }

    TeskTest::TempDir mDir;
    // The second argument turns on the sample library that MP3 needs. Declared after mDir, so the
    // manager is destroyed before the folder object.
    DSoundManager mManager{ReaderWindow(), true};
};

std::string Data16(std::initializer_list<int16_t> samples)
{
    std::string out;
    // The cast keeps the bit pattern of negative samples, which are then stored low byte first as
    // WAV requires.
    for (int16_t s : samples)
        out += LE16(static_cast<uint16_t>(s));
    return out;
}

} // namespace

TEST_F(SoundReaderTest, WaveDataBeforeFormatIsSixteenBitMonoAt22050)
{
    // With no format chunk in front of the data, the reader falls back to default settings. Three
    // 16-bit samples make 6 bytes.
    const Platform::AudioBuffer* buffer = ReadWave(MakeWave({{"data", Data16({1, 2, 3})}}));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().channels, 1);
    EXPECT_EQ(buffer->Format().bitsPerSample, 16);
    EXPECT_EQ(buffer->Format().samplesPerSecond, 22050);
    EXPECT_EQ(buffer->Size(), 6u);
}

TEST_F(SoundReaderTest, WaveFormatVariants)
{
    struct Case
    {
        const char* what;
        std::string fmt;
        bool accepted;
    };
    // Only PCM, tag 1, with one or two channels and 8 or 16 bits gets through. Rates 99 and 100001
    // lie just outside the accepted range, and a 14-byte body is too short to hold the bit depth.
    // Extra bytes after the 16 needed are tolerated.
    const Case cases[] = {
        {"plain", FormatBody(2, 44100, 16), true},
        {"18-byte fmt", FormatBody(2, 44100, 16) + LE16(0), true},
        {"8-bit", FormatBody(1, 8000, 8), true},
        {"float tag", FormatBody(1, 44100, 16, 3), false},
        {"extensible tag", FormatBody(1, 44100, 16, 0xFFFE), false},
        {"no channels", FormatBody(0, 44100, 16), false},
        {"three channels", FormatBody(3, 44100, 16), false},
        {"12 bits", FormatBody(1, 44100, 12), false},
        {"rate 99", FormatBody(1, 99, 16), false},
        {"rate 100001", FormatBody(1, 100001, 16), false},
        {"short fmt", FormatBody(1, 44100, 16).substr(0, 14), false},
    };
    for (const Case& c : cases)
    {
        const Platform::AudioBuffer* buffer =
            ReadWave(MakeWave({{"fmt ", c.fmt}, {"data", Data16({5, 6, 7, 8})}}));
        EXPECT_EQ(buffer != nullptr, c.accepted) << c.what;
    }
}

TEST_F(SoundReaderTest, WaveSizesAreBoundedByTheFile)
{
    std::string wave = MakeWave({{"fmt ", FormatBody(1, 44100, 16)}, {"data", Data16({1, 2, 3, 4})}});
    // The data chunk still claims 8 bytes, but only 7 are left.
    EXPECT_EQ(ReadWave(wave.substr(0, wave.size() - 1)), nullptr);
    std::string huge = wave;
    // The file ends with a 4-byte size field and 8 bytes of samples, so 12 bytes from the end is
    // the data size.
    std::memcpy(&huge[huge.size() - 12], LE32(0x7FFFFFF0u).data(), 4);
    EXPECT_EQ(ReadWave(huge), nullptr);
    std::string noData = MakeWave({{"fmt ", FormatBody(1, 44100, 16)}});
    EXPECT_EQ(ReadWave(noData), nullptr);
    std::string hugeChunk =
        MakeWave({{"fmt ", FormatBody(1, 44100, 16)}, {"junk", "ab"}, {"data", Data16({1})}});
    // The RIFF header takes 12 bytes and the format chunk 24, so the junk chunk starts at 36 and
    // its size is at 40. Skipping that many bytes from 44 would wrap a 32-bit position round to
    // 28, back inside the file, so the size has to be checked against what remains.
    std::memcpy(&hugeChunk[40], LE32(0xFFFFFFF0u).data(), 4);
    EXPECT_EQ(ReadWave(hugeChunk), nullptr);
    EXPECT_EQ(ReadWave("RIFF"), nullptr);
    EXPECT_EQ(ReadWave("RIFX\0\0\0\0WAVE"), nullptr);
}

TEST_F(SoundReaderTest, OddChunksWithAndWithoutPadding)
{
    for (bool pad : {true, false})
    {
        // The junk chunk is 3 bytes long. With padding the next header follows one byte later,
        // without it directly after, and the reader has to find the data in both layouts.
        std::string wave =
            MakeWave({{"fmt ", FormatBody(1, 8000, 16)}, {"junk", "abc"}, {"data", Data16({9, 10})}}, pad);
        const Platform::AudioBuffer* buffer = ReadWave(wave);
        ASSERT_NE(buffer, nullptr) << pad;
        EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>({9, 0, 10, 0})) << pad;
    }
}

TEST_F(SoundReaderTest, XorKeyUnscramblesTheData)
{
    std::string data = Data16({0x1234, 0x0F0F});
    std::string scrambled = data;
    // XOR with the same byte is its own inverse: 0x34 becomes 0x6E here, and the reader turns it
    // back into 0x34. The key chunk stands before the data so that it is known when the samples
    // are read.
    for (char& c : scrambled)
        c = static_cast<char>(c ^ 0x5A);
    const Platform::AudioBuffer* buffer = ReadWave(
        MakeWave({{"fmt ", FormatBody(1, 8000, 16)}, {"xor ", std::string(1, '\x5A')}, {"data", scrambled}}));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>(data.begin(), data.end()));
    buffer = ReadWave(MakeWave({{"xor ", std::string(1, '\0')}, {"data", data}}));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>(data.begin(), data.end()));
}

TEST_F(SoundReaderTest, DependencyChunkTiesACopyToItsSource)
{
    std::string source = mDir.Write("src.ogg", "source");
    FILETIME time;
    ASSERT_TRUE(GetSourceFileTime(source, &time));
    // Body of the chunk: a 16-bit name length, the name, then the source's file time as low and
    // high halves.
    auto dep = [&](const std::string& name, FILETIME t) {
        return LE16(static_cast<uint16_t>(name.size())) + name + LE32(t.dwLowDateTime) +
               LE32(t.dwHighDateTime);
    };
    auto copy = [&](const std::string& depBody) {
        return MakeWave({{"fmt ", FormatBody(1, 8000, 16)}, {"dep ", depBody}, {"data", Data16({1})}});
    };
    EXPECT_NE(ReadWave(copy(dep(source, time))), nullptr);
    FILETIME other = time;
    // One tick of difference is enough to make the copy stale; the times must match exactly, not
    // just be close.
    other.dwLowDateTime ^= 1;
    EXPECT_EQ(ReadWave(copy(dep(source, other))), nullptr);
    EXPECT_EQ(ReadWave(copy(dep(mDir.File("gone.ogg"), time))), nullptr);
    // A source that does not exist goes with a recorded time of zero and with no other, as the
    // line above shows.
    EXPECT_NE(ReadWave(copy(dep(mDir.File("gone.ogg"), FILETIME{0, 0}))), nullptr);
    struct utimbuf times
    {
        1000000000, 1000000000
    };
    // Gives the source another modification time, so the copy accepted at the start is now out of
    // date although the source's content is unchanged.
    ASSERT_EQ(utime(source.c_str(), &times), 0);
    EXPECT_EQ(ReadWave(copy(dep(source, time))), nullptr);
}

TEST_F(SoundReaderTest, DependencyNameLongerThan255ReadsOnly255)
{
    // The length says 300, but the reader takes 255 name bytes and expects the times right behind
    // them. They are zero and the named file does not exist, so the copy is accepted. Had all 300
    // been taken as the name, the times would be read from the x bytes and refused. The 45 left
    // over must be skipped by chunk size to reach the data.
    std::string body = LE16(300) + std::string(255, 'n') + LE32(0) + LE32(0) + std::string(45, 'x');
    EXPECT_NE(ReadWave(MakeWave({{"dep ", body}, {"data", Data16({1})}})), nullptr);
}

TEST_F(SoundReaderTest, MuLawExpansion)
{
    const uint8_t input[] = {128, 0, 255, 127, 254, 239, 143};
    // Each byte is inverted, then split into sign, a 3-bit exponent e and a 4-bit mantissa m; the
    // magnitude is 128 * (2^e - 1) + m * 2^(e + 3). Byte 128 inverts to 127, so e = 7 and m = 15:
    // 16256 + 15360 = 31616. Bytes 255 and 127 are the two zeros.
    const int16_t expected[] = {31616, -31616, 0, 0, 8, 128, 16256};
    const Platform::AudioBuffer* buffer =
        ReadAu(MakeAu(24, 7, 1, 8000, 1, std::string(reinterpret_cast<const char*>(input), 7)));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().bitsPerSample, 16);
    std::vector<uint8_t> bytes = Bytes(buffer);
    // Every input byte becomes a 16-bit sample, so 7 bytes grow to 14.
    ASSERT_EQ(bytes.size(), 14u);
    for (int i = 0; i < 7; ++i)
    {
        int16_t sample;
        std::memcpy(&sample, &bytes[static_cast<size_t>(2 * i)], 2);
        EXPECT_EQ(sample, expected[i]) << i;
    }
}

TEST_F(SoundReaderTest, LinearAuSamplesBecomeUnsigned)
{
    const Platform::AudioBuffer* buffer =
        ReadAu(MakeAu(32, 4, 2, 8000, 2, std::string("\x00\x7F\x80\xFF", 4)));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().bitsPerSample, 8);
    EXPECT_EQ(buffer->Format().channels, 2);
    // AU stores signed 8-bit samples and the buffer holds unsigned ones, so the top bit flips:
    // 0x00 becomes 0x80 and 0x80 becomes 0x00.
    EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>({0x80, 0xFF, 0x00, 0x7F}));
}

TEST_F(SoundReaderTest, AuRefusedForms)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // A size of 0xFFFFFFFF means unknown and is the one size allowed to disagree with the file; 5
    // bytes claimed with 4 present is refused. The offset sits in bytes 4 to 7, big-endian, and
    // must point past the 24-byte header and inside the file.
    const Case cases[] = {
        {"unknown size runs to the end", MakeAu(24, 0xFFFFFFFFu, 2, 8000, 1, "abcd"), true},
        {"encoding 3", MakeAu(24, 4, 3, 8000, 1, "abcd"), false},
        {"size beyond the file", MakeAu(24, 5, 2, 8000, 1, "abcd"), false},
        {"offset beyond the file", MakeAu(24, 4, 2, 8000, 1, "abcd").replace(4, 4, BE32(1000)), false},
        {"offset inside the header", MakeAu(24, 4, 2, 8000, 1, "abcd").replace(4, 4, BE32(8)), false},
        {"no channels", MakeAu(24, 4, 2, 8000, 0, "abcd"), false},
        {"three channels", MakeAu(24, 4, 2, 8000, 3, "abcd"), false},
        {"rate 50", MakeAu(24, 4, 2, 50, 1, "abcd"), false},
        {"bad magic", std::string("snd.") + MakeAu(24, 4, 2, 8000, 1, "abcd").substr(4), false},
        {"short header", MakeAu(24, 4, 2, 8000, 1, "").substr(0, 20), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAu(c.bytes) != nullptr, c.accepted) << c.what;
}

TEST_F(SoundReaderTest, OggDecodesWholeAndRefusesBrokenStreams)
{
    std::string ogg = EncodeOgg(2, 32000, Sine(2, 32000, 16000, 440.0, 0.5));
    ASSERT_FALSE(ogg.empty());
    const Platform::AudioBuffer* buffer = Read(&DSoundManager::ReadOggFile, "t.ogg", ogg);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().channels, 2);
    EXPECT_EQ(buffer->Format().samplesPerSecond, 32000);
    // Frames count both channels together, so the stereo sound has 16000 frames, half a second at
    // 32000 Hz.
    EXPECT_EQ(buffer->Frames(), 16000u);
    // The headers in the first half are intact, so the reader must notice the missing end and not
    // return a shortened sound.
    EXPECT_EQ(Read(&DSoundManager::ReadOggFile, "t.ogg", ogg.substr(0, ogg.size() / 2)), nullptr);
    EXPECT_EQ(Read(&DSoundManager::ReadOggFile, "t.ogg", "OggS but nothing else"), nullptr);
    // Noise spreads over several pages, so the last page's granule position gives the length.
    std::vector<float> noise(64000);
    uint32_t seed = 1;
    for (float& s : noise)
    {
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same noise on each
        // run. The upper 16 bits are scaled to a range from -0.5 up to, but not including, 0.5.
        seed = seed * 1103515245u + 12345u;
        s = static_cast<float>(seed >> 16) / 65536.0f - 0.5f;
    }
    // The last argument overrides the final granule position, so a two-second stream claims 2^40
    // frames, a byte count far beyond 32 bits.
    std::string huge = EncodeOgg(1, 32000, noise, 0.3f, int64_t{1} << 40);
    EXPECT_EQ(Read(&DSoundManager::ReadOggFile, "t.ogg", huge), nullptr);
    // 0x8000000 frames at two bytes each are 268435456 bytes, which does fit in 32 bits, so
    // guarding against overflow alone would not refuse this one.
    std::string tooLong = EncodeOgg(1, 32000, noise, 0.3f, 0x8000000);
    EXPECT_EQ(Read(&DSoundManager::ReadOggFile, "t.ogg", tooLong), nullptr);
    std::string surround = EncodeOgg(3, 32000, Sine(3, 32000, 4000, 440.0, 0.5));
    EXPECT_EQ(Read(&DSoundManager::ReadOggFile, "t.ogg", surround), nullptr);
}

TEST_F(SoundReaderTest, Mp3ThroughTheSampleStandIn)
{
    const Platform::AudioBuffer* buffer = Read(&DSoundManager::ReadMp3File, "t.mp3", MakeSilentMp3(20, true));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().channels, 2);
    EXPECT_EQ(buffer->Format().samplesPerSecond, 44100);
    // An MP3 frame of this kind holds 1152 samples per channel. A decoder may drop a little at the
    // start, so 18 to 20 of the 20 frames are accepted.
    EXPECT_GE(buffer->Frames(), 18u * 1152u);
    EXPECT_LE(buffer->Frames(), 20u * 1152u);
    buffer = Read(&DSoundManager::ReadMp3File, "m.mp3", MakeSilentMp3(10, false));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().channels, 1);
    EXPECT_EQ(Read(&DSoundManager::ReadMp3File, "bad.mp3", std::string(2000, 'x')), nullptr);
}

TEST_F(SoundReaderTest, Mp3IsTriedOnlyWithTheSampleLibrary)
{
    mDir.Write("song.mp3", MakeSilentMp3(10, true));
    DSoundManager without(ReaderWindow(), false);
    EXPECT_FALSE(without.ReadMp3File(3, mDir.File("song.mp3")));
    // The MP3 is the only file with this name, so without the library LoadSound runs out of
    // readers and gives -1. The same name then loads in the fixture's manager.
    EXPECT_EQ(without.LoadSound(mDir.File("song")), -1);
    EXPECT_EQ(mManager.LoadSound(mDir.File("song")), 255);
}

TEST_F(SoundReaderTest, LoadTriesTheReadersInOrder)
{
    mDir.Write("both.ogg", EncodeOgg(1, 22050, Sine(1, 22050, 2205, 300.0, 0.5)));
    mDir.Write("both.au", MakeAu(24, 4, 2, 8000, 1, "abcd"));
    int id = mManager.LoadSound(mDir.File("both"));
    ASSERT_GE(id, 0);
    // Both files are valid, and the rate tells which was read: 22050 from the Ogg, 8000 from the
    // AU. The Ogg comes first.
    EXPECT_EQ(mManager.GetBuffer(id)->Format().samplesPerSecond, 22050);
    // With no other file of that name, the search must go on past the formats it does not find
    // until it reaches the AU.
    mDir.Write("au.au", MakeAu(24, 4, 2, 8000, 1, "abcd"));
    id = mManager.LoadSound(mDir.File("au"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(mManager.GetBuffer(id)->Format().samplesPerSecond, 8000);
}
