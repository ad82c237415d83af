/*
 * Builds demo files byte by byte, reads them through the application and checks what it accepts,
 * refuses and writes. FileBytes spells out the header, marker block and length, while BitWriter
 * packs the record stream behind them; Load writes the result to a temporary folder and returns
 * the error text. Later tests go the other way: one application records, and a second one is
 * handed the same bytes and must return the recorded results instead of the live ones. The last
 * test takes a whole recording and its replay through Init and compares random draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ClassicRandom.h"
#include "DemoFile.h"
#include "DemoProbe.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "TempDir.h"

namespace
{

// A file spelled out field by field.
class FileBytes
{
public:
    // Low byte first whatever the host: 0x42BEEF78 becomes 78 EF BE 42.
    FileBytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
    FileBytes& U16(uint16_t value)
    {
        mBytes.push_back(static_cast<char>(value));
        mBytes.push_back(static_cast<char>(value >> 8));
        return *this;
    }
    FileBytes& Text(const std::string& text)
    {
        mBytes += text;
        return *this;
    }
    // Magic, version, seed and product version.
    FileBytes& Header(uint32_t version, const std::string& product = "1.0")
    {
        return U32(0x42BEEF78).U32(version).U32(77).U16(static_cast<uint16_t>(product.size())).Text(product);
    }
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

// A whole stream of filler records reaching the given update.
std::string Fillers(int updates)
{
    TeskTest::BitWriter stream;
    // The loop stops at 15, not 0, so the last record carries what remains: 40 becomes 15, 15, 10
    // and 30 becomes 15, 15. That last one serves as the end record at exactly `updates`.
    for (; updates > 15; updates -= 15)
        stream.Long(15, 31);
    stream.Long(updates, 31);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

class DemoFileTest : public ::testing::Test
{
protected:
    DemoFileTest() { app.mProductVersion = "1.0"; }
    // A recording application writes its file when destroyed; the tests wrote theirs already.
    ~DemoFileTest() override { app.mRecordingDemo = false; }

    // Reads `bytes` as the demo file; the error text, empty on success.
    std::string Load(const std::string& bytes)
    {
        app.mDemoFileName = dir.Write("test.dmo", bytes);
        // One test loads many files into the same application, so markers of an earlier one must
        // not remain. Success is an empty text, so a refusal needs a message to be seen as one.
        app.mDemoMarkers.clear();
        std::string error;
        return app.ReadDemoFile(error) ? std::string() : error;
    }

    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    Tesk::TeskAppBase app;
};

struct BadFile
{
    const char* what;
    std::string bytes;
};

class BadDemoFileTest : public DemoFileTest, public ::testing::WithParamInterface<BadFile>
{
};

// Holds one marker whatever `count` says. The block is 4 + 2 + name + 4 bytes, so "abc" gives 13.
std::string MarkerBlock(uint32_t count, const std::string& name, int update)
{
    return FileBytes().U32(count).U16(static_cast<uint16_t>(name.size())).Text(name).U32(update).Bytes();
}

} // namespace

TEST_P(BadDemoFileTest, EndsWithInvalidDemoFile)
{
    EXPECT_EQ(Load(GetParam().bytes), "Invalid demo file.") << GetParam().what;
    EXPECT_TRUE(app.mDemoMarkers.empty());
}

// A block of 8 uses up all 8 bytes left, leaving none for the length field and the stream. The
// block of 15 takes the 13 bytes of its one marker plus 0A 00 from the next field, which then
// reads as a name of 10 bytes where none are left. The count 0x7FFFFFFF stands in a block of 4
// bytes, too short for even one marker, so it must be held against the block before it steers a
// loop or an allocation.
INSTANTIATE_TEST_SUITE_P(
    Files, BadDemoFileTest,
    ::testing::Values(
        BadFile{"empty", ""},
        BadFile{"wrong magic", FileBytes().U32(0x42BEEF79).U32(2).U32(0).U16(0).Bytes()},
        BadFile{"version text longer than the file",
                FileBytes().U32(0x42BEEF78).U32(1).U32(0).U16(900).Text("1.0").Bytes()},
        BadFile{"no stream byte", FileBytes().Header(1).U32(100).Bytes()},
        BadFile{"marker block as long as the rest", FileBytes().Header(2).U32(8).U32(0).U32(0).Bytes()},
        BadFile{"more markers counted than present",
                FileBytes().Header(2).U32(15).Text(MarkerBlock(2, "abc", 5)).U32(10).Text("x").Bytes()},
        BadFile{"a huge marker count",
                FileBytes().Header(2).U32(4).U32(0x7FFFFFFF).U32(10).Text("x").Bytes()},
        BadFile{"a marker name past its block",
                FileBytes().Header(2).U32(10).U32(1).U16(5000).Text("abcd").U32(10).Text("xx").Bytes()}));

TEST_F(DemoFileTest, AVersionOneFileHasNoMarkerBlock)
{
    // A file written at update 5, then the end record there.
    TeskTest::BitWriter stream;
    // The end record has a step of 0 because the record before it already stands at update 5.
    stream.Long(5, 16).Put(1, 1).Long(0, 31);
    EXPECT_EQ(Load(FileBytes()
                       .Header(1)
                       .U32(5)
                       .Text(std::string(stream.Bytes().begin(), stream.Bytes().end()))
                       .Bytes()),
              "");
    EXPECT_EQ(app.mRunSeed, 77u);
    EXPECT_EQ(app.mDemoLength, 5);
    // Only the record stream is counted, without the header and length fields.
    EXPECT_EQ(app.mDemoBuffer.GetByteCount(), 3);
    EXPECT_TRUE(app.mDemoMarkers.empty());
}

TEST_F(DemoFileTest, MarkersAreReadInOrder)
{
    std::string block = FileBytes().U32(2).U16(1).Text("a").U32(10).U16(2).Text("bc").U32(20).Bytes();
    EXPECT_EQ(Load(FileBytes()
                       .Header(2)
                       .U32(static_cast<uint32_t>(block.size()))
                       .Text(block)
                       .U32(30)
                       .Text(Fillers(30))
                       .Bytes()),
              "");
    EXPECT_EQ(app.mDemoMarkers, (std::list<std::pair<std::string, int>>{{"a", 10}, {"bc", 20}}));
}

TEST_F(DemoFileTest, ADemoOfAnotherBuildIsRefusedWithItsVersion)
{
    // All but the version is valid, with an empty marker block of 4 bytes and a stream that
    // reaches its length, so the version alone causes the refusal.
    EXPECT_EQ(Load(FileBytes().Header(2, "0.9 beta").U32(4).U32(0).U32(1).Text(Fillers(1)).Bytes()),
              "This demo file appears to be for '0.9 beta'");
}

TEST_F(DemoFileTest, ALongVersionTextIsSkippedWholeAndComparedUpToItsFirstZero)
{
    // The stored text is 3 + 1 + 400 = 404 bytes. All of them must be stepped over, or the fields
    // behind would be read from inside the text, yet only the 1.0 before the zero is compared.
    std::string product = "1.0" + std::string(1, '\0') + std::string(400, 'z');
    EXPECT_EQ(Load(FileBytes().Header(2, product).U32(4).U32(0).U32(9).Text(Fillers(9)).Bytes()), "");
    EXPECT_EQ(app.mDemoLength, 9);
}

// A recording ends with a filler record at the update its header declares: a stream that does not
// reach it there was cut short or damaged, and is refused naming the file, as a replay of it would
// end at no point the recorded run reached.
TEST_F(DemoFileTest, TheDeclaredLengthIsCheckedAgainstTheStream)
{
    enum Outcome
    {
        PLAYED,
        INVALID,
        CUT
    };
    struct Case
    {
        const char* what;
        uint32_t length;
        std::string stream;
        Outcome outcome;
    };
    auto bits = [](const TeskTest::BitWriter& stream) {
        return std::string(stream.Bytes().begin(), stream.Bytes().end());
    };
    // Fillers to update 20, then a record of another kind.
    auto after20 = [](int delta, int id) {
        // Returned by value, so the result outlives the temporary writer it was built in.
        return TeskTest::BitWriter().Long(15, 31).Long(5, 31).Long(delta, id);
    };
    // The steps add up to the declared 30: 20 + 1 + 1 + 1 + 1 + 1 + 1 + 4. Changing one moves the
    // end record away from the length in the table.
    const TeskTest::BitWriter everyKind = after20(1, 5)
                                              .Put(1, 1)
                                              .Put(0x4142, 16)
                                              .Long(1, 15)
                                              .Put(1, 1)
                                              .Put(2, 32)
                                              .Put(0x4142, 16)
                                              .Long(1, 17)
                                              .Put(7, 32)
                                              .Put(1, 8)
                                              .Put(1, 16)
                                              .Put('x', 8)
                                              .Short(1, 0)
                                              .Put(0, 12)
                                              .Short(1, 1)
                                              .Put(1, 4)
                                              .Long(1, 23)
                                              .Put(1, 16)
                                              .Long(4, 6);
    // An overrun and a shortfall differ: 39 is passed on the way from 30 to 40 and is INVALID,
    // while 100 is not reached and is CUT. 0x80000000 does not fit an int, 0x7FFFFFFF just does.
    // Reaching the update is not enough: everyKind stands at 30 without its end record and is
    // refused. The unknown id 12 is followed by an end record at 23, so skipping it would hide the
    // damage, and 0x8001 is negative as a signed 16-bit count.
    const Case cases[] = {
        {"the end record at the declared length", 40, Fillers(40), PLAYED},
        {"every kind of record read whole, then the end record", 30,
         bits(TeskTest::BitWriter(everyKind).Long(0, 31)), PLAYED},
        {"records after the end", 39, Fillers(40), INVALID},
        {"a length no update count reaches", 0x80000000u, Fillers(40), INVALID},
        {"a stream cut at a record's end", 100, Fillers(40), CUT},
        {"a length at the int range's end", 0x7FFFFFFFu, Fillers(40), CUT},
        {"the end record cut off", 30, bits(everyKind), CUT},
        {"a stream cut inside a record", 23, bits(after20(3, 0).Put(5, 10)), CUT},
        {"an id no writer uses", 23, bits(after20(3, 12).Put(0, 8).Long(0, 31)), CUT},
        {"a counted payload longer than the stream", 22, bits(after20(2, 18).Put(1000, 32).Put(0, 16)), CUT},
        {"a negative count", 22, bits(after20(2, 19).Put(0x8001, 16).Put(0, 16)), CUT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string error =
            Load(FileBytes().Header(2).U32(4).U32(0).U32(c.length).Text(c.stream).Bytes());
        switch (c.outcome)
        {
        case PLAYED:
            EXPECT_EQ(error, "");
            EXPECT_EQ(app.mDemoLength, static_cast<int>(c.length));
            break;
        case INVALID:
            EXPECT_EQ(error, "Invalid demo file.");
            break;
        case CUT:
            EXPECT_EQ(error, "The demo file " + app.mDemoFileName +
                                 " is cut short or damaged: its records end before update " +
                                 std::to_string(c.length) + ", where its header says the recording ended.");
            break;
        }
    }
}

TEST_F(DemoFileTest, AMissingFileIsNamed)
{
    app.mDemoFileName = dir.File("none.dmo");
    std::string error;
    EXPECT_FALSE(app.ReadDemoFile(error));
    EXPECT_EQ(error, "Demo file not found: " + dir.File("none.dmo"));
}

TEST_F(DemoFileTest, APipeOrADeviceIsNoDemoFile)
{
    // Opening a pipe for reading waits for a writer and /dev/zero has no end, so the kind of file
    // must be known before it is read. The second is a link, so the target's kind counts.
    ASSERT_EQ(mkfifo(dir.File("pipe.dmo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero.dmo").c_str()), 0);
    for (const char* name : {"pipe.dmo", "zero.dmo"})
    {
        app.mDemoFileName = dir.File(name);
        std::string error;
        EXPECT_FALSE(app.ReadDemoFile(error));
        EXPECT_EQ(error, "Invalid demo file.");
    }
}

TEST_F(DemoFileTest, TheFileIsWrittenWithItsFieldsInOrderIntoAFolderMadeForIt)
{
    app.mRecordingDemo = true;
    app.mRunSeed = 0x01020304;
    app.mDemoFileName = dir.File("new/folder/run.dmo");
    app.mUpdateCount = 3;
    app.AddDemoMarker("m");
    app.DemoCheckpointInt(0);
    // The length field and the end record take the update of the write, 7; the end record's step
    // is 7 - 3 = 4. The marker stays out of the stream.
    app.mUpdateCount = 7;
    ASSERT_TRUE(app.WriteDemoFile());
    std::string expected = FileBytes()
                               .U32(0x42BEEF78)
                               .U32(2)
                               .U32(0x01020304)
                               .U16(3)
                               .Text("1.0")
                               .U32(11)
                               .Text(MarkerBlock(1, "m", 3))
                               .U32(7)
                               .Bytes();
    // The checkpoint, then the end record at the last update.
    std::vector<uint8_t> stream = TeskTest::BitWriter().Long(3, 20).Put(0, 32).Long(4, 31).Bytes();
    expected.append(stream.begin(), stream.end());
    EXPECT_EQ(TeskTest::ReadFileBytes(app.mDemoFileName), expected);
}

TEST_F(DemoFileTest, AFailedWriteIsReportedAndRecordedAsFailed)
{
    // A plain file in the folder's place makes the write fail even for a user whom permissions do
    // not stop.
    dir.Write("blocker", "a file where a folder should be");
    app.mRecordingDemo = true;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.WriteBytesToFile(dir.File("blocker/inside.txt"), "abc", 3));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Could not write the file"), std::string::npos);
    EXPECT_TRUE(app.WriteBytesToFile(dir.File("made/here.txt"), "abc", 3));
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("made/here.txt")), "abc");

    Tesk::TeskAppBase player;
    player.mPlayingDemo = true;
    player.mDemoBuffer.SetData(app.mDemoBuffer.mData);
    // The recorded results come back in order: failed, although the path can be written now, then
    // written, although the abc still in the file shows that nothing was.
    EXPECT_FALSE(player.WriteBytesToFile(dir.File("made/here.txt"), "xyz", 3));
    EXPECT_TRUE(player.WriteBytesToFile(dir.File("made/here.txt"), "xyz", 3));
    EXPECT_EQ(TeskTest::ReadFileBytes(dir.File("made/here.txt")), "abc");
    EXPECT_TRUE(player.EraseFile(dir.File("made/here.txt")));
    EXPECT_TRUE(Tesk::FileExists(dir.File("made/here.txt")));
}

TEST_F(DemoFileTest, AnUnwritableDemoFileIsReported)
{
    dir.Write("blocker", "x");
    app.mRecordingDemo = true;
    app.mDemoFileName = dir.File("blocker/run.dmo");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(app.WriteDemoFile());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Could not write the demo file"),
              std::string::npos);
}

TEST_F(DemoFileTest, ValueSyncsReturnTheRecordedValues)
{
    app.mRecordingDemo = true;
    int number = 41;
    bool flag = true;
    std::string text = "clipboard";
    app.DemoSyncInt(number);
    app.DemoSyncBool(flag);
    app.DemoSyncString(text);

    Tesk::TeskAppBase player;
    player.mPlayingDemo = true;
    player.mDemoBuffer.SetData(app.mDemoBuffer.mData);
    // The starting values differ from the recorded ones, so a sync that left them alone would
    // show. The calls must come in the recorded order.
    int otherNumber = 0;
    bool otherFlag = false;
    std::string otherText = "live";
    player.DemoSyncInt(otherNumber);
    player.DemoSyncBool(otherFlag);
    player.DemoSyncString(otherText);
    EXPECT_EQ(otherNumber, 41);
    EXPECT_TRUE(otherFlag);
    EXPECT_EQ(otherText, "clipboard");
}

TEST_F(DemoFileTest, AfterTheUserClosedPlaybackTheSyncsStopReading)
{
    app.mPlayingDemo = true;
    app.mClosedByUser = true;
    Tesk::Buffer out;
    // The stream is empty here, and the first two answers are the opposite of what the disk would
    // give, so neither was asked.
    EXPECT_TRUE(app.FileExists(dir.File("nothing")));
    EXPECT_FALSE(app.ReadBufferFromFile(dir.Write("real.txt", "abc"), out));
    EXPECT_TRUE(app.WriteBytesToFile(dir.File("never.txt"), "abc", 3));
    EXPECT_FALSE(Tesk::FileExists(dir.File("never.txt")));
}

namespace
{

// Init without a window of its own; the classic generator's first draws after it.
std::vector<int> DrawsAfterInit(Tesk::TeskAppBase& app)
{
    app.mCommandLineParsed = true;
    app.mNoMusic = true;
    // Must be set before Init, which reads the demo file when playing and compares versions.
    app.mProductVersion = "1.0";
    app.Init();
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back(Tesk::ClassicRand());
    return draws;
}

} // namespace

TEST(DemoSeedTest, TheClassicGeneratorReplaysTheRecordedRun)
{
    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    std::vector<int> recorded;
    {
        // The end of the inner scope destroys the recorder, which writes the file the probe needs.
        Tesk::TeskAppBase recorder;
        recorder.mRecordingDemo = true;
        recorder.mDemoFileName = dir.File("seed.dmo");
        recorded = DrawsAfterInit(recorder);
        recorder.DemoCheckpointInt(1);
    }
    // A seed taken from the clock would now differ, so equal draws show that the file's seed was
    // used.
    backend.clock.Advance(12345);
    // Init ends the process when the file cannot be played; find that out first.
    Tesk::TeskAppBase probe;
    probe.mProductVersion = "1.0";
    probe.mDemoFileName = dir.File("seed.dmo");
    std::string error;
    ASSERT_TRUE(probe.ReadDemoFile(error)) << error;
    Tesk::TeskAppBase player;
    player.mPlayingDemo = true;
    player.mDemoFileName = dir.File("seed.dmo");
    EXPECT_EQ(DrawsAfterInit(player), recorded);
}
