/*
 * Feeds small XML guides to ParseGuide and checks the pages it gives back. Page 0 is the contents,
 * and the chapters' pages follow in document order, so a link is simply an index into the page
 * list. ReadGuideXml does the parsing, while Texts and Links flatten a page's blocks into lists
 * that can be compared whole.
 */
#include "StrategyGuide.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Returns the pages even when the parse fails, so that a test can look at what is left; the
// parser's verdict goes to read if the caller wants it.
Tesk::GuidePages ReadGuideXml(const std::string& xml, bool* read = nullptr)
{
    Tesk::GuidePages pages;
    const bool ok = Tesk::ParseGuide(xml.data(), xml.size(), pages);
    if (read != nullptr)
        *read = ok;
    return pages;
}

std::vector<std::string> Texts(const Tesk::GuidePage& page)
{
    std::vector<std::string> texts;
    for (const Tesk::GuideBlock& block : page.mBlocks)
        texts.push_back(block.mText);
    return texts;
}

// A link of -1 means none and is skipped, so positions in the result are not block indexes: blocks
// 4 and 6 of the first test's contents come out as entries 0 and 1.
std::vector<int> Links(const Tesk::GuidePage& page)
{
    std::vector<int> links;
    for (const Tesk::GuideBlock& block : page.mBlocks)
        if (block.mLink != -1)
            links.push_back(block.mLink);
    return links;
}

// Two chapters of two pages each: they become pages 1 and 2, then 3 and 4, so the entries link to
// 1 and 3.
const char* const kTwoByTwo =
    "<xml><toc><h2>Contents</h2><ul><li>One</li><li>Two</li></ul></toc><guide>"
    "<chapter><h2>C1</h2><page><ul><li>a</li></ul></page><page><ul><li>b</li></ul>"
    "</page></chapter><chapter><page><img src=\"x.png\"/><ul><li>c</li><li>d</li></ul>"
    "</page><page/></chapter></guide></xml>";

TEST(StrategyGuideTest, EntriesLinkToTheFirstPageOfEachChapter)
{
    bool read = false;
    const Tesk::GuidePages pages = ReadGuideXml(kTwoByTwo, &read);
    EXPECT_TRUE(read);
    ASSERT_EQ(pages.size(), 5u);
    const Tesk::GuidePage& contents = *pages[0];
    // The contents start with a spacer, a title adds itself and another spacer, and each entry has
    // a spacer before it. That puts the title at block 1 and the entries at blocks 4 and 6.
    EXPECT_EQ(Texts(contents), (std::vector<std::string>{" ", "Contents", " ", " ", "One", " ", "Two"}));
    EXPECT_EQ(contents.mBlocks[1].mStyle, 1);
    EXPECT_EQ(contents.mBlocks[4].mLink, 1);
    EXPECT_EQ(contents.mBlocks[6].mLink, 3);
    EXPECT_EQ(Links(contents), (std::vector<int>{1, 3}));
    EXPECT_EQ(Texts(*pages[1]), (std::vector<std::string>{"C1", " ", "- a"}));
    EXPECT_EQ(Texts(*pages[2]), (std::vector<std::string>{"C1", " ", "- b"}));
    // A chapter without a title starts with its lines.
    EXPECT_EQ(Texts(*pages[3]), (std::vector<std::string>{"- c", "- d"}));
    ASSERT_EQ(pages[3]->mShots.size(), 1u);
    EXPECT_EQ(pages[3]->mShots[0].mFile, "x.png");
    // A page without content still takes its place in the list, which keeps later page numbers
    // right.
    EXPECT_TRUE(pages[4]->mBlocks.empty());
}

TEST(StrategyGuideTest, AThreePageChapterRepeatsItsTitleOnEveryPage)
{
    const Tesk::GuidePages pages = ReadGuideXml("<xml><toc><ul><li>Only</li></ul></toc><guide><chapter><h2>T</h2>"
                                         "<page/><page/><page><img src=\"a\"/><IMG src=\"b\"/><img/></page>"
                                         "</chapter></guide></xml>");
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(Links(*pages[0]), std::vector<int>{1});
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(Texts(*pages[i]), (std::vector<std::string>{"T", " "})) << i;
        EXPECT_EQ(pages[i]->mBlocks[0].mStyle, 1);
    }
    // Only elements named exactly "img"; one without "src" names no file.
    ASSERT_EQ(pages[3]->mShots.size(), 2u);
    EXPECT_EQ(pages[3]->mShots[1].mFile, "");
}

TEST(StrategyGuideTest, AChapterWithoutPagesGivesItsEntryNoLink)
{
    const Tesk::GuidePages pages =
        ReadGuideXml("<xml><toc><ul><li>Empty</li><li>Full</li></ul></toc><guide><chapter>"
              "<h2>t</h2><ge/></chapter><chapter><page/></chapter></guide></xml>");
    ASSERT_EQ(pages.size(), 2u);
    // Without a contents title the entries are blocks 2 and 4. Entries and chapters pair up by
    // position: the empty chapter uses up the first entry but adds no page, so the second entry
    // links to page 1.
    EXPECT_EQ(pages[0]->mBlocks[2].mLink, -1);
    EXPECT_EQ(pages[0]->mBlocks[4].mLink, 1);
}

TEST(StrategyGuideTest, ChaptersBeyondTheEntriesGetNoLink)
{
    const Tesk::GuidePages pages =
        ReadGuideXml("<xml><toc><ul><li>One</li></ul></toc><guide><chapter><page/></chapter><chapter><page/>"
              "</chapter><chapter><page/></chapter></guide></xml>");
    // The contents and three chapter pages: chapters without an entry still give their pages, only
    // no link.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(Texts(*pages[0]), (std::vector<std::string>{" ", " ", "One"}));
    EXPECT_EQ(Links(*pages[0]), std::vector<int>{1});
}

TEST(StrategyGuideTest, AGuideThatCannotBeReadKeepsOneEmptyContentsPage)
{
    // In turn: elements left open, no text at all, 300 nested elements never closed, and a closing
    // tag that does not match.
    for (const std::string& bad : {std::string("<xml><toc>"), std::string(""),
                                   [] {
                                       std::string deep;
                                       for (int i = 0; i < 300; ++i)
                                           deep += "<a>";
                                       return deep;
                                   }(),
                                   std::string("<xml>") + std::string(100, 'x') + "</nope>"})
    {
        // Starts as true, so the check below passes only on the parser's own false.
        bool read = true;
        const Tesk::GuidePages pages = ReadGuideXml(bad, &read);
        EXPECT_FALSE(read) << bad;
        ASSERT_EQ(pages.size(), 1u);
        // Not even the spacer is there, which tells a failed parse from a well-formed document
        // without a guide.
        EXPECT_TRUE(pages[0]->mBlocks.empty());
    }
    // Well-formed without the expected elements: a contents page with its spacer.
    const Tesk::GuidePages other = ReadGuideXml("<book/>");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(Texts(*other[0]), std::vector<std::string>{" "});
}

} // namespace
