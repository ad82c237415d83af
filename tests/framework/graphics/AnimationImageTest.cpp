/*
 * Checks how an animation turns an elapsed time into a cel index, and how an image turns that
 * index into a rectangle of its sheet. The animation cases set fields and then call Compute, which
 * settles the frame count, delays and total time that GetCelAtTime relies on. The image cases
 * build on this, placing the animation's cel by the image's rows and columns. The last case
 * records the rectangles that outlines and spans hand to the virtual FillRect.
 */
#include "AnimationInfo.h"
#include "Color.h"
#include "Image.h"
#include "Span.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tesk;

TEST(AnimationInfo, DefaultComputeIsOneFrame)
{
    AnimationInfo info;
    info.Compute(0, 0, 0);
    EXPECT_EQ(info.mFrameCount, 1);
    EXPECT_EQ(info.mFrameDelay, 1);
    EXPECT_EQ(info.mTotalTime, 1);
    for (int time : {0, 1, 7, 1000000})
        EXPECT_EQ(info.GetCelAtTime(time), 0);
}

TEST(AnimationInfo, PingPongMaps)
{
    AnimationInfo one;
    one.mType = AnimType_PingPong;
    one.Compute(1, 0, 0);
    EXPECT_TRUE(one.mFrameMap.empty());

    AnimationInfo two;
    two.mType = AnimType_PingPong;
    two.mFrameDelay = 40;
    // With two cels there is nothing between the ends to repeat on the way back, so the map stays
    // 0, 1 and lasts 2 * 40 = 80.
    two.Compute(2, 0, 0);
    EXPECT_EQ(two.mFrameMap, (std::vector<int>{0, 1}));
    EXPECT_EQ(two.mTotalTime, 80);

    AnimationInfo four;
    four.mType = AnimType_PingPong;
    four.mFrameDelay = 10;
    // The way back leaves out both ends, since the wrap to frame 0 shows cel 0 again: 4 + 2 = 6
    // frames, 60 in total. Time 45 is in frame 4, which maps to cel 2.
    four.Compute(4, 0, 0);
    EXPECT_EQ(four.mFrameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(four.mFrameCount, 6);
    EXPECT_EQ(four.GetCelAtTime(45), 2);
    EXPECT_EQ(four.GetCelAtTime(55), 1);
    EXPECT_EQ(four.GetCelAtTime(60), 0);
}

TEST(AnimationInfo, BeginDelayAndWalk)
{
    AnimationInfo info;
    info.mType = AnimType_Loop;
    info.mFrameDelay = 100;
    // The begin delay replaces the first frame's own delay instead of adding to it: 500 + 3 * 100
    // = 800.
    info.Compute(4, 500, 0);
    EXPECT_EQ(info.mFrameDelays, (std::vector<int>{500, 100, 100, 100}));
    EXPECT_EQ(info.mTotalTime, 800);
    struct Case
    {
        int time;
        int cel;
    };
    // A frame's end is exclusive: 499 is still the first frame, 500 starts the second, and 800,
    // the total, wraps to the start.
    for (const Case& c : {Case{0, 0}, Case{499, 0}, Case{500, 1}, Case{550, 1}, Case{799, 3}, Case{800, 0}})
        EXPECT_EQ(info.GetCelAtTime(c.time), c.cel) << c.time;
}

TEST(AnimationInfo, EndDelayAndSetFrameDelayReplaces)
{
    AnimationInfo info;
    info.mFrameDelay = 10;
    info.SetFrameDelay(1, 30);
    info.SetFrameDelay(1, 20);
    // The end delay replaces the last frame's 10, and frame 1 keeps only its latest delay, so the
    // total is 10 + 20 + 50 = 80.
    info.Compute(3, 0, 50);
    EXPECT_EQ(info.mFrameDelays, (std::vector<int>{10, 20, 50}));
    EXPECT_EQ(info.mTotalTime, 80);
}

TEST(AnimationInfo, OnceStopsOnLastFrame)
{
    AnimationInfo info;
    info.mType = AnimType_Once;
    info.mFrameDelay = 100;
    info.Compute(3, 0, 0);
    EXPECT_EQ(info.GetCelAtTime(250), 2);
    // 300 is the total time, where a loop would wrap to cel 0.
    EXPECT_EQ(info.GetCelAtTime(300), 2);
    EXPECT_EQ(info.GetCelAtTime(123456), 2);
    // Set after Compute and used without another call: the held last frame, index 2, still goes
    // through the map.
    info.mFrameMap = {7, 8, 9};
    EXPECT_EQ(info.GetCelAtTime(5000), 9);
}

TEST(AnimationInfo, FrameMapOverridesCount)
{
    AnimationInfo info;
    info.mType = AnimType_Loop;
    info.mFrameDelay = 10;
    info.mFrameMap = {4, 3, 2, 1, 0};
    // The five map entries win over the count of 2. Time 15 falls in frame 1, which maps to cel 3.
    info.Compute(2, 0, 0);
    EXPECT_EQ(info.mFrameCount, 5);
    EXPECT_EQ(info.mTotalTime, 50);
    EXPECT_EQ(info.GetCelAtTime(15), 3);
}

TEST(AnimationInfo, NegativeTimeCountsAsZero)
{
    AnimationInfo loop;
    loop.mType = AnimType_Loop;
    loop.mFrameDelay = 10;
    // The map starts at 5, so a lookup that returned a bare 0 without going through the map would
    // fail.
    loop.mFrameMap = {5, 6, 7};
    loop.Compute(3, 0, 0);
    AnimationInfo walked = loop;
    // A begin delay makes the frames unequal, so the lookup through separate delays is tested
    // beside the even one.
    walked.Compute(3, 25, 0);
    // The last value is the smallest int, which has no positive counterpart; it is written as a
    // difference because 2147483648 does not fit in an int.
    for (int time : {-1, -15, -1000000, -2147483647 - 1})
    {
        EXPECT_EQ(loop.GetCelAtTime(time), 5) << time;
        EXPECT_EQ(walked.GetCelAtTime(time), 5) << time;
    }
}

TEST(Image, CelRectsAndAnimationCels)
{
    Image column;
    column.mWidth = 32;
    column.mHeight = 128;
    column.mRows = 4;
    column.mAnimation = new AnimationInfo();
    column.mAnimation->mType = AnimType_Loop;
    column.mAnimation->mFrameDelay = 10;
    column.mAnimation->Compute(4, 0, 0);
    // Time 25 at 10 a frame is cel 2, and cels are 128 / 4 = 32 high, so y is 64.
    EXPECT_EQ(column.GetAnimCelRect(25), Rect(0, 64, 32, 32));

    Image row;
    row.mWidth = 128;
    row.mHeight = 32;
    row.mColumns = 4;
    row.mAnimation = new AnimationInfo(*column.mAnimation);
    EXPECT_EQ(row.GetAnimCelRect(25), Rect(64, 0, 32, 32));

    Image grid;
    grid.mWidth = 90;
    grid.mHeight = 40;
    grid.mColumns = 3;
    grid.mRows = 2;
    EXPECT_EQ(grid.GetCelWidth(), 30);
    EXPECT_EQ(grid.GetCelHeight(), 20);
    // With three columns, index 4 is row 1, column 1. The two-argument form below takes the column
    // before the row.
    EXPECT_EQ(grid.GetCelRect(4), Rect(30, 20, 30, 20));
    EXPECT_EQ(grid.GetCelRect(2, 1), Rect(60, 20, 30, 20));
    EXPECT_EQ(grid.GetAnimCel(100), 0);
}

TEST(Image, CopyHasNoPathAndOwnAnimation)
{
    Image source;
    source.mFilePath = "images\\a.png";
    source.mWidth = 10;
    source.mHeight = 20;
    source.mRows = 2;
    source.mDrawn = true;
    source.mAnimation = new AnimationInfo();
    source.mAnimation->mFrameMap = {1, 0};
    const Image copy(source);
    EXPECT_TRUE(copy.mFilePath.empty());
    EXPECT_FALSE(copy.mDrawn);
    EXPECT_EQ(copy.mWidth, 10);
    EXPECT_EQ(copy.mRows, 2);
    ASSERT_NE(copy.mAnimation, nullptr);
    // The animation is duplicated, not shared: the pointers differ while the maps are equal.
    EXPECT_NE(copy.mAnimation, source.mAnimation);
    EXPECT_EQ(copy.mAnimation->mFrameMap, source.mAnimation->mFrameMap);
}

namespace
{
// Stores each rectangle by value instead of painting, so the list stays valid after the caller's
// rectangle is gone.
class FillRecorder : public Image
{
public:
    std::vector<Rect> mFills;
    void FillRect(const Rect* rect, const Color*, int) override { mFills.push_back(*rect); }
};
} // namespace

TEST(Image, DrawRectAndFillSpansUseFillRect)
{
    FillRecorder image;
    const Rect outline(2, 3, 10, 5);
    // The outline reaches x 2 + 10 and y 3 + 5 inclusive, so it is 11 pixels wide. The sides start
    // one row down and are 4 high, so no corner is filled twice.
    image.DrawRect(&outline, &Color::White, 0);
    EXPECT_EQ(image.mFills,
              (std::vector<Rect>{Rect(2, 3, 11, 1), Rect(2, 8, 11, 1), Rect(2, 4, 1, 4), Rect(12, 4, 1, 4)}));

    image.mFills.clear();
    const Rect flat(0, 0, 4, 0);
    // At height 0 the top and bottom are the same row and the sides come out as 0 - 1 = -1 high;
    // DrawRect passes them on unfiltered.
    image.DrawRect(&flat, &Color::White, 0);
    EXPECT_EQ(image.mFills[0], image.mFills[1]);
    EXPECT_EQ(image.mFills[2].mHeight, -1);

    image.mFills.clear();
    // A span lists its row first, then its start and its width.
    const Span spans[2] = {{5, 1, 3}, {6, 0, 2}};
    image.FillSpans(spans, 2, &Color::White, 0);
    EXPECT_EQ(image.mFills, (std::vector<Rect>{Rect(1, 5, 3, 1), Rect(0, 6, 2, 1)}));
}
