/*
 * Exercises values wrapped in tag macros, which can be read again from their source while the
 * program runs. The parsing helpers are checked on tables of text, the macros on this very source,
 * and the rest on hand-built records for a temporary source: the fixture scans them into the
 * global file table, then a test writes new text, reparses and reads the values back through the
 * records. Warnings and errors arrive as message boxes, which the headless window system collects.
 * The file table and the window system are global, so the fixture's teardown takes its entry out
 * and detaches its windows.
 */
#include "HeadlessWindowSystem.h"
#include "PlatformSystem.h"
#include "TempDir.h"
#include "TextHelpers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <utime.h>
#include <vector>

// Last: the tag macros have short names.
#include "ModValTags.h"

namespace Tesk
{
namespace
{

// A record as a tag makes it, but for a source file the test writes.
struct FakeRecord
{
    // Room for the head up to the tag, the ten tag letters, the location and its closing null. The
    // location is copied to sizeof(head), so this relies on the record ending right after its tag
    // letters.
    explicit FakeRecord(const std::string& location) : mBytes(kModValTagOffset + 10 + location.size() + 1)
    {
        ModValRecord head{1, nullptr, {'T', 'E', 'S', 'K', 'M', 'O', 'D', 'V', 'A', 'L'}};
        memcpy(mBytes.data(), &head, sizeof(head));
        memcpy(mBytes.data() + sizeof(head), location.c_str(), location.size() + 1);
    }
    ModValRecord* Record() { return reinterpret_cast<ModValRecord*>(mBytes.data()); }
    std::vector<char> mBytes;
};

class ModValReparse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetWindowSystem(&mWindows);
        mSource = mDir.File("tuned.cpp");
    }
    void TearDown() override
    {
        // The file table outlives the test, and an entry left in it would make a later reparse
        // look for a source in this test's temporary folder.
        GetModValFiles().erase(mSource);
        Platform::SetWindowSystem(nullptr);
    }

    // Writes the source with a write time after everything seen so far.
    void WriteSource(const std::string& text)
    {
        mDir.Write("tuned.cpp", text);
        static time_t stamp = 2000000000;
        // The stamp is static and grows by ten seconds per write, across tests too, so two writes
        // within one second of real time still count as a change.
        stamp += 10;
        utimbuf times{stamp, stamp};
        utime(mSource.c_str(), &times);
    }

    // Records at (counter, line), found by the scan as the program's own would be, then read once.
    void AddRecords(const std::vector<std::pair<int, int>>& places)
    {
        std::vector<char> block;
        std::vector<size_t> offsets;
        for (auto [counter, line] : places)
        {
            FakeRecord record(mSource + std::to_string(counter) + "," + std::to_string(line));
            // Offsets are kept instead of pointers because a later insert may move the bytes.
            // Pointers are taken only once the block has its final place in mBlock, which must
            // live as long as the records are used.
            offsets.push_back(block.size());
            block.insert(block.end(), record.mBytes.begin(), record.mBytes.end());
        }
        mBlock = std::make_unique<std::vector<char>>(std::move(block));
        ASSERT_TRUE(ScanModValBlock(mBlock->data(), static_cast<int>(mBlock->size())));
        for (size_t offset : offsets)
        {
            ModValRecord* record = reinterpret_cast<ModValRecord*>(mBlock->data() + offset);
            mRecords.push_back(record);
            // Nothing has set a value yet, so the default that is passed in comes back.
            EXPECT_EQ(ModValInt(record, -1), -1);
        }
    }

    std::string LastBoxText() const
    {
        // Without a box the text is empty, so a failed expectation prints a difference instead of
        // reading the last element of an empty list.
        return mWindows.MessageBoxes().empty() ? std::string()
                                               : FromWideString(mWindows.MessageBoxes().back().text);
    }
    std::string LastBoxCaption() const
    {
        return mWindows.MessageBoxes().empty() ? std::string()
                                               : FromWideString(mWindows.MessageBoxes().back().caption);
    }

    TeskTest::TempDir mDir;
    std::string mSource;
    Platform::HeadlessWindowSystem mWindows;
    std::unique_ptr<std::vector<char>> mBlock;
    std::vector<ModValRecord*> mRecords;
};

TEST(ModValLocation, SplitsCounterAndLineOffThePath)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* path;
        int counter;
        int line;
    } cases[] = {
        {"/src/a.cpp12,345", true, "/src/a.cpp", 12, 345},
        {"b.h0,1", true, "b.h", 0, 1},
        {"/src/a.cpp", false, "", 0, 0},
        {"/src/a.cpp12", false, "", 0, 0},
        {"/src/a.cpp12,", false, "", 0, 0},
        {"/src/a.cpp,345", false, "", 0, 0},
        {"12,345", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"x,1,2", true, "x,", 1, 2},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        int counter = -1;
        int line = -1;
        ASSERT_EQ(SplitModValLocation(text, &counter, &line), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(text, c.path);
        EXPECT_EQ(counter, c.counter);
        EXPECT_EQ(line, c.line);
    }
}

TEST(ModValLiterals, ParseAsTheirTypes)
{
    gModValConstants["SPEED"] = 17;
    // Each text runs on past the literal, as source does after the opening bracket, so the parser
    // has to find the end itself. A number must be followed directly by the bracket, so "3 )"
    // fails, while a named constant ends at any other character: "SPEED + 1" gives 17 and the sum
    // is ignored. Hexadecimal and names count as integers only.
    struct Case
    {
        const char* text;
        bool isInt;
        int intValue;
        bool isDouble;
        double doubleValue;
    } cases[] = {
        {"42)", true, 42, true, 42.0},       {"-7)", true, -7, true, -7.0},
        {"0x1F)", true, 31, false, 0.0},     {"0XfF)", true, 255, false, 0.0},
        {"-0x1F)", false, 0, false, 0.0},    {"SPEED)", true, 17, false, 0.0},
        {"SPEED + 1", true, 17, false, 0.0}, {"UNKNOWN)", false, 0, false, 0.0},
        {"2.5f)", false, 0, true, 2.5},      {"-0.25)", false, 0, true, -0.25},
        {"2.)", false, 0, true, 2.0},        {"1e5)", false, 0, false, 0.0},
        {"3 )", false, 0, false, 0.0},       {"2.5ff)", false, 0, false, 0.0},
    };
    for (const Case& c : cases)
    {
        // Starting from 99 shows that a failed parse writes 0 and does not leave the old value
        // standing.
        int intValue = 99;
        double doubleValue = 99.0;
        EXPECT_EQ(ParseModValInt(c.text, &intValue), c.isInt) << c.text;
        EXPECT_EQ(intValue, c.isInt ? c.intValue : 0) << c.text;
        EXPECT_EQ(ParseModValDouble(&doubleValue, c.text), c.isDouble) << c.text;
        EXPECT_DOUBLE_EQ(doubleValue, c.isDouble ? c.doubleValue : 0.0) << c.text;
    }
    gModValConstants.clear();

    std::string value;
    // The four escapes \", \\, \n and \t are decoded, and spaces may stand before the bracket. An
    // unknown escape, a missing end quote and a number are refused.
    EXPECT_TRUE(ParseModValString("\"a\\\"b\\\\c\\n\\t\"  )", &value));
    EXPECT_EQ(value, "a\"b\\c\n\t");
    EXPECT_FALSE(ParseModValString("\"a\\qb\")", &value));
    EXPECT_FALSE(ParseModValString("\"open", &value));
    EXPECT_FALSE(ParseModValString("12)", &value));
}

TEST(ModValTags, ReturnTheirLiteralsAndAreFoundInTheProgram)
{
    int count = M(7);
    float scale = M(2.5f);
    const char* name = M("lamp");
    EXPECT_EQ(count, 7);
    EXPECT_FLOAT_EQ(scale, 2.5f);
    EXPECT_STREQ(name, "lamp");
    // The reparse below opens the source by the path compiled into the tags, so this source has to
    // be present and unedited when the test runs.
    std::string self = __FILE__;
    ASSERT_TRUE(GetModValFiles().count(self));
    EXPECT_TRUE(GetModValFiles()[self].mUsed);

    Platform::HeadlessWindowSystem windows;
    Platform::SetWindowSystem(&windows);
    // This file is parsed but has not changed since the program was built: its values are set
    // from the source, which holds the same literals, and the warning lists it.
    EXPECT_FALSE(ReparseModValues());
    // Detached before the assertions that follow: a failing ASSERT leaves the function, and the
    // global would then point at a dead local.
    Platform::SetWindowSystem(nullptr);
    ASSERT_FALSE(windows.MessageBoxes().empty());
    std::string text = FromWideString(windows.MessageBoxes().back().text);
    EXPECT_EQ(FromWideString(windows.MessageBoxes().back().caption), "MODVAL WARNING!");
    EXPECT_NE(text.find("WARNING: No file changes detected.  Files parsed: \r\n  "), std::string::npos);
    EXPECT_NE(text.find(self), std::string::npos);
    EXPECT_GE(GetModValFiles()[self].mEntries.size(), 3u);
    // A separate tag, read for the first time after the reparse, which must give 7 as well.
    count = M(7);
    EXPECT_EQ(count, 7);
}

TEST_F(ModValReparse, EditedValuesReplaceTheCompiledOnes)
{
    AddRecords({{1, 2}, {2, 3}, {3, 3}, {4, 5}});
    WriteSource("// tuned\n"
                "int a = M(42);\n"
                "float b = M1(2), c = M2(-0.5f);\n"
                "/* M(1) */ const char* d = \"M(2)\";\n"
                "auto e = M(\"new\\tname\");\n");
    EXPECT_TRUE(ReparseModValues()) << LastBoxText();
    EXPECT_EQ(ModValInt(mRecords[0], 0), 42);
    // The integer literal of a floating-point tag sets the floating-point value too.
    EXPECT_FLOAT_EQ(ModValFloat(mRecords[1], 0.0f), 2.0f);
    EXPECT_EQ(ModValInt(mRecords[1], 9), 2);
    EXPECT_DOUBLE_EQ(ModValDouble(mRecords[2], 0.0), -0.5);
    // -0.5 is no integer literal, so the integer side was set to 0, and that wins over the default
    // 9.
    EXPECT_EQ(ModValInt(mRecords[2], 9), 0);
    EXPECT_STREQ(ModValString(mRecords[3], "old"), "new\tname");

    // Unchanged: values are read again, and the result is the warning.
    size_t boxes = mWindows.MessageBoxes().size();
    EXPECT_FALSE(ReparseModValues());
    EXPECT_EQ(mWindows.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(LastBoxCaption(), "MODVAL WARNING!");
    EXPECT_NE(LastBoxText().find(mSource), std::string::npos);
}

TEST_F(ModValReparse, CommentsAndStringsHideTagsWithoutSkippingEntries)
{
    AddRecords({{1, 1}, {2, 4}});
    WriteSource("x = \"M(5)\" + M(6); // M(7)\n"
                "/* a comment over\n"
                "   lines M(8) */ // continued \\\n"
                "M(9) still comment\n"
                "y = M(10);\n");
    // Entry 2 sits on line 4, which is comment only: it keeps its compiled value.
    EXPECT_TRUE(ReparseModValues()) << LastBoxText();
    EXPECT_EQ(ModValInt(mRecords[0], 0), 6);
    EXPECT_EQ(ModValInt(mRecords[1], 3), 3);
}

TEST_F(ModValReparse, ErrorsNameTheFileAndLine)
{
    struct Case
    {
        const char* source;
        const char* message;
        const char* caption;
    } cases[] = {
        {"a = M(1);\nb = \"open\n", " on line 2: Error parsing quotes", "MODVAL ERROR"},
        {"a = M(1);\n// end \\", " on line 3: Error parsing c++ comment", "MODVAL ERROR"},
        {"a = M(1);\n/* never closed\n", " on line 3: Error parsing c comment", "MODVAL ERROR"},
        {"a = M(oops);\n", " on line 1.  Parsing Error.", "MODVAL ERROR"},
    };
    AddRecords({{1, 1}});
    for (const Case& c : cases)
    {
        WriteSource(c.source);
        EXPECT_FALSE(ReparseModValues()) << c.source;
        EXPECT_EQ(LastBoxCaption(), c.caption);
        EXPECT_EQ(LastBoxText(), "ERROR in " + mSource + c.message) << c.source;
    }
    // A source that cannot be opened has a message without a line, and a caption with an
    // exclamation mark.
    remove(mSource.c_str());
    EXPECT_FALSE(ReparseModValues());
    EXPECT_EQ(LastBoxCaption(), "MODVAL ERROR!");
    EXPECT_EQ(LastBoxText(), "ERROR: Unable to open " + mSource + " for reparsing.");
}

TEST(ModValScan, RejectsTagsWithoutALocation)
{
    // The first tag is followed at once by a null, which is an empty location, and the second by
    // text without counter and line. sizeof counts the closing null, so the second location ends
    // inside the block.
    const char block[] = "xxxxxxxxxTESKMODVAL\0yyyyyyyyyTESKMODVALnot a location";
    EXPECT_FALSE(ScanModValBlock(block, sizeof(block)));
    // A tag too close to the block start to hold a record head is not a record either.
    const char early[] = "TESKMODVAL/a.cpp1,2";
    EXPECT_FALSE(ScanModValBlock(early, sizeof(early)));
}

} // namespace
} // namespace Tesk
