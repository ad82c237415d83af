#include "DiaryFixture.h"
#include "Graphics.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tesk;
using DiaryTest::DiaryApp;
using DiaryTest::FilledImage;

namespace
{

constexpr std::uint32_t kFront = 0xFFC02020;
constexpr std::uint32_t kBack = 0xFF2020C0;
constexpr std::uint32_t kClue = 0xFF20A020;
constexpr std::uint32_t kEmpty = 0xFF000000;

// A game screen on the wide screen with a diary button at (100, 750), a tip banner and a
// 1280 x 800 picture to draw into.
struct Presentation
{
    Presentation()
    {
        app.Text("PERSONNEW", "New suspect: ");
        app.Text("PERSON2", "Mr Grey");
        button.mX = 100;
        button.mY = 750;
        screen.mDiaryButton = &button;
    }
    ~Presentation()
    {
        // The pictures belong to the test.
        screen.mCluePicture = nullptr;
        screen.mSuspectFront = nullptr;
        screen.mSuspectBack = nullptr;
        screen.mDiaryButton = nullptr;
    }

    void Advance(int updates, float dt = 0.25f)
    {
        for (int i = 0; i < updates; ++i)
            screen.UpdateClueAndSuspect(dt);
    }
    // Draws on a black picture.
    void Draw()
    {
        target = FilledImage(1280, 800, kEmpty);
        Graphics g(target.get());
        // The filtered stretch ignores the tint colour; the fast one shows the card fading in.
        g.SetFastStretch(true);
        screen.DrawClueAndSuspect(&g);
    }
    std::uint32_t Pixel(int x, int y) const { return target->GetBits()[y * 1280 + x]; }

    DiaryApp app;
    DiaryTest::AppServices services{&app};
    ScreenSelect screen{nullptr, nullptr, &services};
    SceneObject button{nullptr};
    std::unique_ptr<MemoryImage> clue = FilledImage(100, 100, kClue);
    std::unique_ptr<MemoryImage> front = FilledImage(100, 150, kFront);
    std::unique_ptr<MemoryImage> back = FilledImage(100, 150, kBack);
    std::unique_ptr<MemoryImage> target;
};

} // namespace

TEST(DiaryClueCard, ClueFliesInRestsTwoSecondsAndFliesOut)
{
    Presentation p;
    p.screen.mClueFlight = 2;
    p.Advance(3);
    EXPECT_EQ(p.screen.mClueFlight, 1.25f);
    p.Advance(1);
    EXPECT_EQ(p.screen.mClueFlight, 1);
    EXPECT_TRUE(p.screen.mClueClickPending);
    EXPECT_EQ(p.screen.mClueClock, 0);
    // Exactly 2 s of rest is still resting; the update after it ends the rest and moves on.
    p.Advance(8);
    EXPECT_TRUE(p.screen.mClueClickPending);
    EXPECT_EQ(p.screen.mClueFlight, 1);
    p.Advance(1);
    EXPECT_FALSE(p.screen.mClueClickPending);
    EXPECT_EQ(p.screen.mClueFlight, 0.75f);
    p.Advance(5);
    EXPECT_EQ(p.screen.mClueFlight, 0);
}

TEST(DiaryClueCard, AClickEndsTheRestAtOnce)
{
    Presentation p;
    p.screen.mClueFlight = 2;
    p.Advance(5);
    ASSERT_TRUE(p.screen.mClueClickPending);
    p.screen.mClueClickPending = 0;
    p.Advance(1);
    EXPECT_EQ(p.screen.mClueFlight, 0.75f);
}

TEST(DiaryClueCard, SuspectTipComesOnceAndTheCardTakesTwoSecondsToTurn)
{
    Presentation p;
    p.screen.mSuspectFlip = 3;
    p.screen.mSuspectName = "PERSON2";
    p.Advance(1);
    ASSERT_EQ(p.screen.mTipShown, 1);
    EXPECT_EQ(p.screen.mTipText, "New suspect: Mr Grey");
    EXPECT_EQ(p.screen.mTipTime, 5);
    p.screen.mTipShown = 0;
    p.Advance(6);
    EXPECT_EQ(p.screen.mSuspectFlip, 1.25f);
    EXPECT_FALSE(p.screen.mSuspectClickPending);
    p.Advance(1);
    EXPECT_EQ(p.screen.mSuspectFlip, 1);
    EXPECT_TRUE(p.screen.mSuspectClickPending);
    p.Advance(9);
    EXPECT_EQ(p.screen.mSuspectFlip, 0.75f);
    p.Advance(3);
    EXPECT_EQ(p.screen.mSuspectFlip, 0);
    EXPECT_EQ(p.screen.mTipShown, 0) << "the tip came again";
}

TEST(DiaryClueCard, TheCardWaitsUntilTheClueHasReachedTheDiary)
{
    Presentation p;
    p.screen.mClueFlight = 2;
    p.screen.mSuspectFlip = 3;
    p.screen.mSuspectName = "PERSON2";
    // 1 s in, 2.25 s of rest, then 0.75 s of the flight out.
    p.Advance(15);
    EXPECT_EQ(p.screen.mClueFlight, 0.25f);
    EXPECT_EQ(p.screen.mSuspectFlip, 3);
    EXPECT_EQ(p.screen.mTipShown, 0);
    // The update that brings the clue home starts the card.
    p.Advance(1);
    EXPECT_EQ(p.screen.mClueFlight, 0);
    EXPECT_EQ(p.screen.mSuspectFlip, 2.75f);
    EXPECT_EQ(p.screen.mTipShown, 1);
}

TEST(DiaryClueCard, CluePictureGrowsFromItsPointToTheMiddleAndShrinksIntoTheButton)
{
    Presentation p;
    p.screen.mCluePicture = p.clue.get();
    p.screen.mClueReturnX = 300;
    p.screen.mClueReturnY = 600;

    p.screen.mClueFlight = 2;
    p.Draw();
    // 10 %: 10 x 10 around the point.
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(295, 595), kClue));
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(304, 604), kClue));
    EXPECT_EQ(p.Pixel(305, 600), kEmpty);

    p.screen.mClueFlight = 1;
    p.Draw();
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(590, 270), kClue));
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(689, 369), kClue));
    EXPECT_EQ(p.Pixel(690, 320), kEmpty);

    // Half way to the button: centre (370, 535) at 55 %.
    p.screen.mClueFlight = 0.5f;
    p.Draw();
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(343, 508), kClue));
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(397, 562), kClue));
    EXPECT_EQ(p.Pixel(342, 535), kEmpty);
    EXPECT_EQ(p.Pixel(398, 535), kEmpty);
}

TEST(DiaryClueCard, CardTurnsThroughZeroWidth)
{
    Presentation p;
    p.screen.mSuspectFront = p.front.get();
    p.screen.mSuspectBack = p.back.get();
    const int top = 320 - 75;

    p.screen.mSuspectFlip = 1.5f;
    p.Draw();
    for (int x = 560; x < 720; x += 4)
        ASSERT_EQ(p.Pixel(x, 320), kEmpty) << x;

    // Half turned: 50 pixels wide around the middle.
    p.screen.mSuspectFlip = 1.25f;
    p.Draw();
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(615, top), kFront));
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(664, top + 149), kFront));
    EXPECT_EQ(p.Pixel(614, 320), kEmpty);
    EXPECT_EQ(p.Pixel(665, 320), kEmpty);

    p.screen.mSuspectFlip = 1.75f;
    p.Draw();
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(640, 320), kBack));
    EXPECT_EQ(p.Pixel(614, 320), kEmpty);

    // Fading in: the back at full width, half transparent.
    p.screen.mSuspectFlip = 2.75f;
    p.Draw();
    const std::uint32_t faded = p.Pixel(600, 320);
    EXPECT_TRUE(DiaryTest::Near(faded, 0xFF000000u | (0x20 * 127 / 255) << 16 | (0x20 * 127 / 255) << 8 |
                                           0xC0 * 127 / 255));
    EXPECT_EQ(p.Pixel(589, 320), kEmpty);

    // On the way out the portrait shrinks into the button like the clue.
    p.screen.mSuspectFlip = 0.5f;
    p.Draw();
    EXPECT_TRUE(DiaryTest::Near(p.Pixel(370, 535), kFront));
}
