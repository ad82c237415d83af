/*
 * Drives the guide tab of a HelpWindow over a small guide and two painted pictures, and checks
 * page layout, arrows, contents links, screenshot zoom and bad page numbers. A test calls Open,
 * which writes the guide before building the window, then turns pages or sends mouse events. The
 * pixel helpers read mScreen, so Draw must run after a change before they can see it.
 */
#include "ExtrasFixture.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Gives five pages: 0 is the contents, 1 and 2 are chapter One, 3 and 4 chapter Two, the last one
// empty. No missing.png is ever written.
const char* const kGuide =
    "<xml><toc><h2>Contents</h2><ul><li>First chapter</li><li>Second chapter</li></ul></toc><guide>"
    "<chapter><h2>One</h2>"
    "<page><img src=\"missing.png\"/><img src=\"a.png\"/><ul><li>Shots on the right</li></ul></page>"
    "<page><ul><li>No shots here</li></ul></page></chapter>"
    "<chapter><h2>Two</h2><page><img src=\"../screens/a.png\"/><img src=\"b.png\"/><ul><li>x</li></ul></page>"
    "<page/></chapter></guide></xml>";

class GuidePageTest : public ::testing::Test, public ShellTest::ExtrasFixture
{
protected:
    GuidePageTest()
    {
        StartWithTexts();
        mTree.WritePicture("Data/SG/screens/a", 320, 200, 0xFF2080C0);
        mTree.WritePicture("Data/SG/screens/b", 64, 40, 0xFFC08020);
    }

    void Open(const std::string& guide)
    {
        if (!guide.empty())
            WriteGuide(guide);
        mWindow = std::make_unique<Tesk::HelpWindow>(&App(), &Menu());
        mWindow->Update(50);
        mWindow->ShowTab(2);
    }
    void Draw()
    {
        mScreen.Create(App().mWidth, App().mHeight);
        Tesk::Graphics g(&mScreen);
        mWindow->Draw(&g);
    }
    // The stretched screenshot is tinted: a channel may be one off its picture's.
    bool Near(std::uint32_t pixel, std::uint32_t expected)
    {
        // Blue, green and red are compared one by one; alpha is ignored.
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                         static_cast<int>((expected >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
    std::uint32_t Pixel(int x, int y) { return mScreen.GetBits()[y * App().mWidth + x] & 0xFFFFFF; }
    Tesk::GuidePage& Page(int i) { return *mWindow->mGuidePages[static_cast<std::size_t>(i)]; }
    // The leftmost column with light text in the rows of a block.
    int LeftmostText(const Tesk::GuideBlock& block)
    {
        // Columns form the outer loop, so the first light pixel found is the leftmost; -1 means
        // the block shows no light text.
        for (int x = 0; x < App().mWidth; ++x)
            for (int y = block.mY; y < block.mY + block.mHeight; ++y)
                if ((Pixel(x, y) & 0xFF) > 200 && ((Pixel(x, y) >> 8) & 0xFF) > 200)
                    return x;
        return -1;
    }
    int RedPixels(const Tesk::GuideBlock& block)
    {
        int red = 0;
        for (int y = block.mY; y < block.mY + block.mHeight; ++y)
            for (int x = 0; x < App().mWidth; ++x)
            {
                const std::uint32_t p = Pixel(x, y);
                // Strong red with weak green leaves out white and light text, where green is high
                // too.
                red += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 140;
            }
        return red;
    }
    void PressArrow(const char* arrow) { ClickObject(*mWindow, *mWindow, arrow); }

    std::unique_ptr<Tesk::HelpWindow> mWindow;
    Tesk::MemoryImage mScreen;
};

TEST_F(GuidePageTest, APageWithShotsIsLeftAlignedAndAMissingPictureLeavesNoGap)
{
    Open(kGuide);
    ASSERT_EQ(mWindow->mGuidePageCount, 5);
    const Tesk::SceneObject* frame = mWindow->FindObject("FRAME");
    const int fw = mWindow->GetFrameWidth(frame->mFrame);
    const int fh = mWindow->GetFrameHeight(frame->mFrame);
    // The object's position is its centre, so the column starts 75 pixels inside the frame's left
    // edge: for a width of 900, centre - 375 against an edge at centre - 450. The same sum puts
    // top 120 pixels below the frame's upper edge.
    const int column = static_cast<int>(frame->mX) + mWindow->mOriginX - (fw - 150) / 2;
    const int top = static_cast<int>(frame->mY) - (fh - 100) / 2 + 70;

    mWindow->SetGuidePage(1);
    Draw();
    // The missing picture keeps its entry with a null mPicture, so a.png stays at index 1 yet
    // stands at the top of the column.
    const Tesk::GuideShot& shot = Page(1).mShots[1];
    EXPECT_EQ(Page(1).mShots[0].mPicture, nullptr);
    ASSERT_NE(shot.mPicture, nullptr);
    EXPECT_EQ(shot.mX, column + fw - 350 + 50);
    EXPECT_EQ(shot.mY, top);
    EXPECT_TRUE(Near(Pixel(shot.mX + 80, shot.mY + 50), 0x2080C0u));
    // The shot's left edge shows its grey border, not the picture.
    EXPECT_EQ(Pixel(shot.mX, shot.mY + 50), 0x646464u);
    const int leftAligned = LeftmostText(Page(1).mBlocks.back());
    EXPECT_GE(leftAligned, column);
    EXPECT_LT(leftAligned, column + 10);

    mWindow->SetGuidePage(2);
    Draw();
    // With no shots beside it the line is centred, so it starts well to the right of the column.
    EXPECT_GT(LeftmostText(Page(2).mBlocks.back()), column + 100);

    // A name reaching out of the screenshots folder is not loaded; the next shot takes its place.
    mWindow->SetGuidePage(3);
    Draw();
    // The path leads back to a.png, which does exist, so the null comes from the refused name and
    // not from an absent file.
    EXPECT_EQ(Page(3).mShots[0].mPicture, nullptr);
    ASSERT_NE(Page(3).mShots[1].mPicture, nullptr);
    EXPECT_EQ(Page(3).mShots[1].mY, top);
}

TEST_F(GuidePageTest, TheArrowsWrapBothWays)
{
    Open(kGuide);
    // From page 0 back to 4, the last of five, then forward to 0 and on to 1.
    PressArrow("LARROW");
    EXPECT_EQ(mWindow->mGuidePage, 4);
    PressArrow("RARROW");
    EXPECT_EQ(mWindow->mGuidePage, 0);
    PressArrow("RARROW");
    EXPECT_EQ(mWindow->mGuidePage, 1);
    EXPECT_EQ(PlayedSounds(), (std::vector<std::string>{"PAPER", "PAPER", "PAPER"}));
}

TEST_F(GuidePageTest, AHoveredEntryTurnsRedAndTurnsToItsChapter)
{
    Open(kGuide);
    Draw();
    // Its link is 3 because chapter Two begins on page 3, after the contents and the two pages of
    // chapter One.
    const Tesk::GuideBlock& second = Page(0).mBlocks[6];
    ASSERT_EQ(second.mLink, 3);
    EXPECT_EQ(RedPixels(second), 0);
    const int x = ScreenX(*mWindow, "FRAME");
    const int y = second.mY + second.mHeight / 2;
    // Outside the text column nothing is hovered.
    mWindow->MouseMove(ScreenX(*mWindow, "FRAME") - 490, y);
    EXPECT_EQ(second.mHovered, 0);
    mWindow->MouseMove(x, y);
    EXPECT_EQ(second.mHovered, 1);
    Draw();
    EXPECT_GT(RedPixels(second), 20);
    // Only the entry under the mouse changes colour.
    EXPECT_EQ(RedPixels(Page(0).mBlocks[4]), 0);
    mWindow->MouseDown(x, y, 1);
    EXPECT_EQ(mWindow->mGuidePage, 3);
}

TEST_F(GuidePageTest, AScreenshotZoomsOnAClickAndTheNextClickLetsItGo)
{
    Open(kGuide);
    mWindow->SetGuidePage(1);
    Draw();
    const Tesk::GuideShot& shot = Page(1).mShots[1];
    // The move comes first because it marks the shot as hovered, which is checked before the
    // click.
    mWindow->MouseMove(shot.mX + 80, shot.mY + 50);
    ASSERT_EQ(shot.mHovered, 1);
    mWindow->MouseDown(shot.mX + 80, shot.mY + 50, 1);
    mWindow->MouseUp(shot.mX + 80, shot.mY + 50, 1);
    EXPECT_EQ(mWindow->mZoomedShot, shot.mPicture.get());
    Draw();
    // The frame's centre now shows the enlarged picture.
    EXPECT_TRUE(Near(Pixel(ScreenX(*mWindow, "FRAME"), ScreenY(*mWindow, "FRAME")), 0x2080C0u));
    // This click is far from the shot, and it closes the zoom without turning the page.
    mWindow->MouseDown(5, 5, 1);
    EXPECT_EQ(mWindow->mZoomedShot, nullptr);
    EXPECT_EQ(mWindow->mGuidePage, 1);
}

TEST_F(GuidePageTest, AnUnreadableGuideKeepsOneEmptyContentsPageAndTheArrowsStayOnIt)
{
    // The tags are never closed, so parsing fails.
    Open("<xml><toc>");
    EXPECT_EQ(mWindow->mGuidePageCount, 1);
    // With a single page both arrows wrap from 0 to 0.
    PressArrow("RARROW");
    EXPECT_EQ(mWindow->mGuidePage, 0);
    PressArrow("LARROW");
    EXPECT_EQ(mWindow->mGuidePage, 0);
    // Nothing is compared here; drawing the empty page just has to finish.
    Draw();
}

TEST_F(GuidePageTest, APageOutsideTheGuideShowsTheContents)
{
    Open(kGuide);
    // Pages run from 0 to 4, so 5 is the first number past the end.
    for (int page : {5, 99, -1, -100})
    {
        // Starting from page 2 makes the 0 below a real change and not a leftover.
        mWindow->SetGuidePage(2);
        EXPECT_TRUE(mWindow->SetGuidePage(page));
        EXPECT_EQ(mWindow->mGuidePage, 0) << page;
    }
    // The last page is still accepted, which fixes the upper limit.
    mWindow->SetGuidePage(4);
    EXPECT_EQ(mWindow->mGuidePage, 4);
}

} // namespace
