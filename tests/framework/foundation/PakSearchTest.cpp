/*
 * Checks wildcard searches over an archive and the working folder together. Each test gets a
 * four-file archive in a new temporary folder that also becomes the working folder, so relative
 * patterns meet known files in both places. Most tests go through Search, which runs a whole
 * search and returns the bare file names in the order they were reported. The last two call
 * FindFirst and FindNext themselves, to look at the handle or to change the archives between two
 * steps.
 */
#include "PakInterface.h"

#include "Folders.h"
#include "PakTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Tesk;
using TeskTest::MakeArchive;
using TeskTest::TempDir;

namespace
{

// Runs every search in a fresh working folder so that the disk's matches are known.
class PakSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working folder belongs to the whole process, so it is saved before the change and
        // put back in TearDown; otherwise later tests would start in this test's folder.
        mOldFolder = Platform::GetCurrentFolder();
        ASSERT_TRUE(Platform::SetCurrentFolder(mDir.Path()));
        std::string archive = MakeArchive(mDir, "search.pak",
                                          {{"images\\a.png", "aa"},
                                           {"Images\\Sub\\B.png", "bbb"},
                                           {"imagesx.png", "x"},
                                           {"data\\a.txt", "12345"}});
        ASSERT_FALSE(archive.empty());
        ASSERT_TRUE(mPak.AddArchive(archive));
    }

    void TearDown() override { Platform::SetCurrentFolder(mOldFolder); }

    std::vector<std::string> Search(const char* pattern, std::vector<DWORD>* sizes = nullptr)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        // FindFirst already fills in the first match, so the loop stores data before it asks for
        // the next one. An invalid handle means no match at all and is not closed.
        PakFindHandle* search = mPak.FindFirst(pattern, &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
        {
            names.push_back(data.cFileName);
            if (sizes != nullptr)
                sizes->push_back(data.nFileSizeLow);
        } while (mPak.FindNext(search, &data));
        EXPECT_EQ(mPak.FindClose(search), TRUE);
        return names;
    }

    // Members are destroyed in reverse order, so mPak goes before the folder its archives were
    // written to.
    TempDir mDir;
    std::string mOldFolder;
    PakInterface mPak;
};

// The stored part of the star crosses folders: Images\Sub\B.png matches images\*.png and is
// reported as plain B.png. imagesx.png stays out because the backslash is part of the prefix.
TEST_F(PakSearchTest, ArchiveEntriesComeFirstThenTheDisk)
{
    mDir.Write("images/disk.png", "d");
    std::vector<DWORD> sizes;
    EXPECT_EQ(Search("images\\*.png", &sizes), (std::vector<std::string>{"a.png", "B.png", "disk.png"}));
    EXPECT_EQ(sizes, (std::vector<DWORD>{2, 3, 1}));
}

TEST_F(PakSearchTest, PatternIsNormalisedFirst)
{
    EXPECT_EQ(Search("images/*.png"), Search("IMAGES\\*.PNG"));
    EXPECT_EQ(Search("images/*.png"), (std::vector<std::string>{"a.png", "B.png"}));
}

TEST_F(PakSearchTest, PatternWithoutStarOnlySearchesTheDisk)
{
    // The archive holds data\a.txt, yet the search finds nothing until a disk file of that name
    // exists.
    EXPECT_TRUE(Search("data\\a.txt").empty());
    mDir.Write("data/a.txt", "disk");
    EXPECT_EQ(Search("data\\a.txt"), (std::vector<std::string>{"a.txt"}));
}

TEST_F(PakSearchTest, FileInBothPlacesIsReportedTwice)
{
    mDir.Write("data/a.txt", "disk");
    std::vector<DWORD> sizes;
    // The sizes tell the two apart: 5 for the stored "12345", then 4 for "disk" on the disk.
    EXPECT_EQ(Search("data\\*.txt", &sizes), (std::vector<std::string>{"a.txt", "a.txt"}));
    EXPECT_EQ(sizes, (std::vector<DWORD>{5, 4}));
}

TEST_F(PakSearchTest, StarReportsEveryStoredFile)
{
    std::vector<std::string> all = Search("*");
    // The star also matches what MakeArchive left in the working folder, so just the first four
    // names are fixed. imagesx.png comes before images\a.png because 'X' sorts below the backslash
    // once names are upper case.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4),
              (std::vector<std::string>{"a.txt", "imagesx.png", "a.png", "B.png"}));
    std::vector<std::string> dotted = Search("*.*");
    ASSERT_GE(dotted.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(dotted.begin(), dotted.begin() + 4),
              std::vector<std::string>(all.begin(), all.begin() + 4));
}

TEST_F(PakSearchTest, PrefixAndRestMayOverlap)
{
    // ABC is three characters long but fits AB and BC, which share the B. AB has the prefix but
    // not the ending.
    mPak.AddArchive(MakeArchive(mDir, "abc.pak", {{"ABC", "1"}, {"AB", "2"}}));
    EXPECT_EQ(Search("AB*BC"), (std::vector<std::string>{"ABC"}));
}

TEST_F(PakSearchTest, NothingAnywhereGivesInvalidHandle)
{
    WIN32_FIND_DATAA data;
    EXPECT_EQ(mPak.FindFirst("nothing\\*.zzz", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(mPak.FindNext(static_cast<PakFindHandle*>(INVALID_HANDLE_VALUE), &data), FALSE);
}

TEST_F(PakSearchTest, LaterArchiveJoinsARunningSearch)
{
    WIN32_FIND_DATAA data;
    PakFindHandle* search = mPak.FindFirst("images\\*.png", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a.png");
    // The archive is added after the search began, and z.png still turns up in its sorted place
    // after B.png.
    ASSERT_TRUE(mPak.AddArchive(MakeArchive(mDir, "more.pak", {{"images\\z.png", "z"}})));
    ASSERT_TRUE(mPak.FindNext(search, &data));
    EXPECT_STREQ(data.cFileName, "B.png");
    ASSERT_TRUE(mPak.FindNext(search, &data));
    EXPECT_STREQ(data.cFileName, "z.png");
    EXPECT_FALSE(mPak.FindNext(search, &data));
    mPak.FindClose(search);
}

} // namespace
