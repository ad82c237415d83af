/*
 * Feeds option strings to the application's parser and checks three stages: how text is split into
 * names and values, which members an option sets, and how numbered demo files are chosen.
 * Splitting is watched through a subclass that catches the items before they take effect. The
 * folder tests share a fixture that points the data folder at a temporary one; they place files
 * there and check the demo file name that results.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "Folders.h"
#include "HeadlessApp.h"
#include "Paths.h"
#include "TempDir.h"

namespace
{

using Items = std::vector<std::pair<std::string, std::string>>;

// Keeps the items the parser hands on instead of applying them.
class ItemApp : public Tesk::TeskAppBase
{
public:
    // The base class is not called, so an item such as -play is recorded and changes no playback
    // state.
    void HandleCommandLineParam(const std::string& name, const std::string& value) override
    {
        mItems.emplace_back(name, value);
    }
    Items mItems;
};

struct ParseCase
{
    const char* args;
    Items items;
};

class CommandLineParseTest : public ::testing::TestWithParam<ParseCase>
{
};

// The application data folder is process-wide: each test sets its own and puts the old one back.
class DemoFolderTest : public ::testing::Test
{
protected:
    DemoFolderTest() : mSaved(Tesk::GetAppDataFolder()) { Tesk::SetAppDataFolder(dir.Path()); }
    ~DemoFolderTest() override { Tesk::gAppDataFolder = mSaved; }

    void Touch(int number) { dir.Write("teskapp" + std::to_string(number) + ".dmo", "x"); }
    bool Present(int number)
    {
        return Tesk::FileExists(dir.File("teskapp" + std::to_string(number) + ".dmo"));
    }

    // Destruction runs in reverse order, so the application goes while its backend and the folder
    // still exist.
    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    Tesk::TeskAppBase app;
    std::string mSaved;
};

} // namespace

TEST_P(CommandLineParseTest, SplitsItemsIntoNamesAndValues)
{
    ItemApp app;
    app.ParseCommandLineArgs(GetParam().args);
    EXPECT_EQ(app.mItems, GetParam().items);
}

// A closing quote can end an item without a blank, an unclosed one runs to the end of the text, an
// item with no name is dropped, and a second equals sign vanishes from the value: -a=b=c gives bc.
INSTANTIATE_TEST_SUITE_P(
    Items, CommandLineParseTest,
    ::testing::Values(ParseCase{"", {}}, ParseCase{"   ", {}}, ParseCase{"-play", {{"-play", ""}}},
                      ParseCase{"-recnum=3", {{"-recnum", "3"}}},
                      ParseCase{"-recnum 3", {{"-recnum", ""}, {"3", ""}}},
                      ParseCase{"-demofile=\"my demo.dmo\" -record",
                                {{"-demofile", "my demo.dmo"}, {"-record", ""}}},
                      ParseCase{"\"-changedir=a b\"-play", {{"-changedir", "a b"}, {"-play", ""}}},
                      ParseCase{"=5 -play", {{"-play", ""}}}, ParseCase{"-a=b=c", {{"-a", "bc"}}},
                      ParseCase{"-x=\"open", {{"-x", "open"}}}));

TEST(CommandLineTest, TheQuotedProgramPathIsSkippedAndAValueWithBlanksStaysOneItem)
{
    const char* argv[] = {"/opt/my game/run", "-play", "-demofile=a b.dmo"};
    Platform::SetCommandLine(3, argv);
    ItemApp app;
    app.ParseCommandLine();
    // The command line is held outside the application object, so it is cleared for the tests that
    // follow.
    Platform::SetCommandLine(0, nullptr);
    EXPECT_TRUE(app.mCommandLineParsed);
    EXPECT_EQ(app.mItems, (Items{{"-play", ""}, {"-demofile", "a b.dmo"}}));
}

TEST(CommandLineTest, OptionsSetTheirMembers)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    EXPECT_FALSE(app.IsScreenSaver());
    app.ParseCommandLineArgs("-screensaver -changedir=/games/here -demofile=/tmp/x.dmo -record");
    EXPECT_TRUE(app.IsScreenSaver());
    EXPECT_EQ(app.mStartFolder, "/games/here");
    EXPECT_EQ(app.mDemoFileName, "/tmp/x.dmo");
    EXPECT_TRUE(app.mRecordingDemo);
    // -play disregards its value, ends recording and leaves the file name from the earlier
    // -demofile.
    app.ParseCommandLineArgs("-play=ignored");
    EXPECT_TRUE(app.mPlayingDemo);
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_EQ(app.mDemoFileName, "/tmp/x.dmo");
}

TEST(CommandLineDeathTest, ABlankBetweenNameAndValueEndsTheProgramWithThePopup)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    // The parser splits this into -recnum and 3, and 3 is no known option. EXPECT_EXIT runs the
    // call in a child process, so the exit does not end the test run.
    EXPECT_EXIT(app.ParseCommandLineArgs("-recnum 3"), ::testing::ExitedWithCode(0),
                "Invalid command line parameter: 3");
}

TEST_F(DemoFolderTest, RecnumWithFiveFilesPresentPrunesTheOldestAndRecordsTheNext)
{
    for (int i = 1; i <= 5; ++i)
        Touch(i);
    dir.Write("teskapp.dmo", "unnumbered");
    dir.Write("teskappX.dmo", "no number");
    app.ParseCommandLineArgs("-recnum=5");
    // Four old files plus the new sixth make the five asked for. The new number is the highest
    // plus one, not the freed 1.
    EXPECT_FALSE(Present(1));
    for (int i = 2; i <= 5; ++i)
        EXPECT_TRUE(Present(i)) << i;
    EXPECT_TRUE(Tesk::FileExists(dir.File("teskapp.dmo")));
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "\\teskapp6.dmo");
    EXPECT_TRUE(app.mRecordingDemo);
}

TEST_F(DemoFolderTest, RecnumWithoutANumberKeepsFiveAndStartsAtOne)
{
    app.ParseCommandLineArgs("-recnum=many");
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "\\teskapp1.dmo");
    Touch(1);
    Touch(2);
    app.ParseCommandLineArgs("-recnum");
    EXPECT_TRUE(Present(1));
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "\\teskapp3.dmo");
}

TEST_F(DemoFolderTest, PlaynumCountsBackFromTheNewestFile)
{
    Touch(3);
    Touch(4);
    Touch(7);
    app.ParseCommandLineArgs("-playnum=1");
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "\\teskapp7.dmo");
    EXPECT_TRUE(app.mPlayingDemo);
    app.ParseCommandLineArgs("-playnum=2");
    // The number is computed as 7 - 2 + 1 = 6 although no file 6 exists; gaps between files are
    // not skipped.
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "\\teskapp6.dmo");
    EXPECT_TRUE(Present(3));
}

TEST_F(DemoFolderTest, NumberedFilesAreFoundInTheWorkingFolderOfTheMomentWhenNoDataFolderIsSet)
{
    Tesk::gAppDataFolder.clear();
    std::string before = Platform::GetCurrentFolder();
    ASSERT_TRUE(Platform::SetCurrentFolder(dir.Path()));
    Touch(1);
    app.ParseCommandLineArgs("-recnum=3");
    // The working folder is process-wide and must be put back before the temporary one goes away.
    // The demo name was built as an absolute path, so the change does not affect it.
    ASSERT_TRUE(Platform::SetCurrentFolder(before));
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "/teskapp2.dmo");
}

TEST_F(DemoFolderTest, ARelativeDemoFileGoesIntoTheDataFolderAndAnAbsoluteOneStays)
{
    app.ParseCommandLineArgs("-demofile=run.dmo");
    EXPECT_EQ(app.mDemoFileName, dir.Path() + "\\run.dmo");
    app.ParseCommandLineArgs("-demofile=C:\\demos\\run.dmo");
    EXPECT_EQ(app.mDemoFileName, "C:\\demos\\run.dmo");
    app.ParseCommandLineArgs("-demofile=/var/run.dmo");
    EXPECT_EQ(app.mDemoFileName, "/var/run.dmo");
}
