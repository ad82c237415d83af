/*
 * Checks wildcard matching on plain strings and folder searches on real files in a temporary
 * folder. Names() drives a search as First once, then Next until it fails, and collects the names
 * in the order they are reported. The other tests read the search record directly, for size,
 * attributes, write time and link handling.
 */
#include "FolderSearch.h"

#include "Folders.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using TeskTest::TempDir;

namespace
{

// A failed First gives an empty list, so a missing folder and a pattern without matches look the
// same here.
std::vector<std::string> Names(const std::string& pattern)
{
    std::vector<std::string> names;
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    if (search.First(pattern, &data))
    {
        // First has already filled data with the first match, so it is stored before Next
        // overwrites it.
        do
            names.push_back(data.cFileName);
        while (search.Next(&data));
    }
    return names;
}

TEST(WildcardTest, Matches)
{
    // "*.*" accepts README though it has no dot, and "a*.*" accepts "abc" in the same way. A
    // pattern must cover the whole name, so "*.txt" refuses "a.txt.bak".
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*", "anything", true},      {"*.*", "README", true}, {"*.*", "a.b", true}, {"*.png", "A.PNG", true},
        {"*.png", "a.pngx", false},   {"a?c", "abc", true},    {"a?c", "ac", false}, {"*b*", "abc", true},
        {"a*.*", "abc", true},        {"x*", "abc", false},    {"", "", true},       {"**a", "bba", true},
        {"*.txt", "a.txt.bak", false}};
    for (const auto& [pattern, name, expected] : cases)
        EXPECT_EQ(Platform::MatchWildcard(pattern, name), expected) << pattern << " " << name;
}

TEST(FolderSearchTest, FieldsOfTheSearchRecord)
{
    TempDir dir;
    dir.Write("Images/b.PNG", std::string(300, 'b'));
    dir.Write("images_note.txt", "t");
    Platform::MakeFolder(dir.Path() + "/Images/sub.png");

    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    ASSERT_TRUE(search.First(dir.Path() + "\\IMAGES\\*.png", &data));
    EXPECT_STREQ(data.cFileName, "b.PNG");
    EXPECT_EQ(data.nFileSizeLow, 300u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_GT(UnixFromFileTime(data.ftLastWriteTime), 1500000000);
    ASSERT_TRUE(search.Next(&data));
    EXPECT_STREQ(data.cFileName, "sub.png");
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(search.Next(&data));
    // A search that has run out stays finished when asked again.
    EXPECT_FALSE(search.Next(&data));
}

TEST(FolderSearchTest, FolderSearchesListDotEntriesInAFixedOrder)
{
    TempDir dir;
    dir.Write("b.txt", "");
    dir.Write("A.txt", "");
    dir.Write("c.dat", "");
    // A.txt comes before b.txt though it was written later, so the order does not follow creation.
    EXPECT_EQ(Names(dir.Path() + "/*.*"), (std::vector<std::string>{".", "..", "A.txt", "b.txt", "c.dat"}));
    EXPECT_EQ(Names(dir.Path() + "/*.TXT"), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(Names(dir.Path() + "/B.TXT"), (std::vector<std::string>{"b.txt"}));
    EXPECT_TRUE(Names(dir.Path() + "/missing.txt").empty());
    EXPECT_TRUE(Names(dir.Path() + "/nofolder/*.*").empty());
    // A path ending in a separator holds no pattern and finds nothing.
    EXPECT_TRUE(Names(dir.Path() + "/").empty());
}

TEST(FolderSearchTest, DanglingLinkIsReportedNotFollowed)
{
    TempDir dir;
    ASSERT_EQ(symlink("/nonexistent/target", (dir.Path() + "/dangling").c_str()), 0);
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    ASSERT_TRUE(search.First(dir.Path() + "/dang*", &data));
    EXPECT_STREQ(data.cFileName, "dangling");
    EXPECT_EQ(data.nFileSizeLow, 0u);
}

} // namespace
