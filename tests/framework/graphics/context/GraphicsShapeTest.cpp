/*
 * Draws shapes through a Graphics into a RecordingImage and checks what reaches the image: call
 * text in mCalls, polygon rows in mSpans and coverage values in mCoverageRead. What is tested is
 * thus the translating, clipping and cutting into rows that Graphics does before it calls the
 * image. Tests share no state, since each builds its own image.
 */
#include "Graphics.h"
#include "Point.h"
#include "RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::Point;
using Tesk::Rect;
using TeskTest::RecordingImage;

// The fourth component is alpha. At 0 neither the fill nor the outline calls the image, though the
// rectangle lies inside it.
TEST(GraphicsShapes, TransparentColourCallsNothing)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.SetColor(Color(255, 0, 0, 0));
    g.FillRect(1, 1, 5, 5);
    g.DrawRect(1, 1, 5, 5);
    EXPECT_TRUE(image.mCalls.empty());
}

TEST(GraphicsShapes, FillRectIsClippedAndEmptyResultStillReachesTheSlot)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.SetColor(Color(1, 2, 3));
    // Columns 35 to 44 are cut at 40 and rows -5 to 4 at 0, which leaves 5 by 5.
    g.FillRect(Rect(35, -5, 10, 10));
    g.FillRect(50, 50, 3, 3);
    ASSERT_EQ(image.mCalls.size(), 2u);
    EXPECT_EQ(image.mCalls[0], "FillRect (35,0,5,5)");
    EXPECT_EQ(image.mCalls[1], "FillRect (0,0,0,0)");
    EXPECT_EQ(*image.mLastColor, Color(1, 2, 3));
}

TEST(GraphicsShapes, DrawRectInsideUsesOneSlotCall)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.Translate(1, 1);
    g.DrawRect(10, 10, 5, 5);
    ASSERT_EQ(image.mCalls.size(), 1u);
    EXPECT_EQ(image.mCalls[0], "DrawRect (11,11,5,5)");
}

TEST(GraphicsShapes, DrawRectPartlyOutsideFillsFourClippedPieces)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    // The outline runs to x + width inclusive, here columns 36 to 41 and rows 10 to 15, so it
    // leaves the 40-wide image. The pieces come as top, bottom, left, right. The sides skip the
    // corner rows, hence height 4, and the right one at column 41 clips to nothing but is still
    // sent.
    g.DrawRect(36, 10, 5, 5);
    const std::vector<std::string> expected = {"FillRect (36,10,4,1)", "FillRect (36,15,4,1)",
                                               "FillRect (36,11,1,4)", "FillRect (0,0,0,0)"};
    EXPECT_EQ(image.mCalls, expected);
}

TEST(GraphicsShapes, ClearRectIsTranslatedAndClipped)
{
    RecordingImage image(40, 30);
    Graphics g(&image);
    g.Translate(-2, 0);
    // Columns 0 to 9 move to -2 to 7, and the cut at 0 leaves 8.
    g.ClearRect(0, 0, 10, 10);
    ASSERT_EQ(image.mCalls.size(), 1u);
    EXPECT_EQ(image.mCalls[0], "ClearRect (0,0,8,10)");
}

struct LineCase
{
    int x1, y1, x2, y2;
    const char* expected; // empty: nothing drawn
};

TEST(GraphicsShapes, LinesAreClipped)
{
    const LineCase cases[] = {
        {0, 5, 20, 5, "DrawLine 0,5 9,5"},     {-5, 1, -1, 8, ""},
        {3, -10, 3, 30, "DrawLine 3,0 3,9"},   {20, 5, 0, 5, "DrawLine 0,5 9,5"},
        {2, 2, 7, 7, "DrawLine 2,2 7,7"},      {0, 20, 9, 11, ""},
        {-10, -5, 10, 15, "DrawLine 0,5 4,9"}, {-10, 0, 10, 20, ""},
    };
    for (const LineCase& c : cases)
    {
        RecordingImage image(100, 100);
        Graphics g(&image);
        // The last column and row inside the clip are 9, and clipped endpoints are inclusive. The
        // line from (-10,-5) follows y = x + 5, so it enters at (0,5) and leaves at (4,9); the one
        // from (-10,0) follows y = x + 10 and misses. A horizontal line given right to left comes
        // out left to right.
        g.SetClipRect(0, 0, 10, 10);
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        if (c.expected[0] == 0)
            EXPECT_TRUE(image.mCalls.empty()) << c.x1 << "," << c.y1;
        else
        {
            ASSERT_EQ(image.mCalls.size(), 1u) << c.expected;
            EXPECT_EQ(image.mCalls[0], c.expected);
        }
    }
}

TEST(GraphicsShapes, AntiAliasedLineUsesItsOwnSlot)
{
    RecordingImage image(100, 100);
    Graphics g(&image);
    g.Translate(1, 2);
    g.DrawLineAA(0, 0, 4, 4);
    ASSERT_EQ(image.mCalls.size(), 1u);
    EXPECT_EQ(image.mCalls[0], "DrawLineAA 1,2 5,6");
}

TEST(GraphicsPolygon, TriangleScanlines)
{
    RecordingImage image(100, 100);
    Graphics g(&image);
    const Point triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // Row 0 is 10 pixels wide and row 9 is 1; the corner at y = 10 adds no eleventh row.
    g.FillPolygon(triangle, 3, false);
    ASSERT_EQ(image.mSpans.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(image.mSpans[i].mY, i);
        EXPECT_EQ(image.mSpans[i].mX, 0);
        EXPECT_EQ(image.mSpans[i].mWidth, 10 - i);
    }
}

TEST(GraphicsPolygon, ConcaveShapeGivesTwoSpansPerRowAndIsClipped)
{
    RecordingImage image(100, 100);
    Graphics g(&image);
    g.Translate(10, 20);
    g.SetClipRect(-10, -20, 16, 100); // clip x 0..15 in destination pixels
    // A "U": two prongs joined at the bottom.
    const Point u[] = {{0, 0}, {4, 0}, {4, 6}, {8, 6}, {8, 0}, {12, 0}, {12, 10}, {0, 10}};
    g.FillPolygon(u, 8, false);
    int prongRows = 0;
    for (const Tesk::Span& s : image.mSpans)
    {
        EXPECT_GE(s.mX, 10);
        EXPECT_LE(s.mX + s.mWidth - 1, 15);
        EXPECT_GE(s.mY, 20);
        EXPECT_LE(s.mY, 29);
        if (s.mY < 26)
            ++prongRows;
    }
    // Rows 20..25 have the left prong (10..13) and the clipped right prong (18.. is outside).
    EXPECT_EQ(prongRows, 6);
    // Spans arrive from top to bottom, so the last one lies in the base. That covers columns 10 to
    // 21 and is cut after 15, which leaves 6.
    EXPECT_EQ(image.mSpans.back().mY, 29);
    EXPECT_EQ(image.mSpans.back().mX, 10);
    EXPECT_EQ(image.mSpans.back().mWidth, 6);
}

TEST(GraphicsPolygon, EmptyPolygonDrawsNothing)
{
    RecordingImage image(100, 100);
    Graphics g(&image);
    g.FillPolygon(nullptr, 0, false);
    g.FillPolygonAA(nullptr, 0, false);
    EXPECT_TRUE(image.mCalls.empty());
}

TEST(GraphicsPolygon, AcceleratedConvexFillSkipsTheSpans)
{
    RecordingImage image(100, 100);
    image.mAccelerate = true;
    Graphics g(&image);
    const Point triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // A polygon passed as convex is first offered to the image. When the image accepts, both fills
    // stop there.
    g.FillPolygon(triangle, 3, true);
    g.FillPolygonAA(triangle, 3, true);
    const std::vector<std::string> expected = {"FillPolygonAccelerated 3", "FillPolygonAccelerated 3"};
    EXPECT_EQ(image.mCalls, expected);

    // When the image declines, the offer stays in the log and the plain fill goes on to send the
    // triangle's 10 rows.
    image.mAccelerate = false;
    image.mCalls.clear();
    g.FillPolygon(triangle, 3, true);
    const std::vector<std::string> fallback = {"FillPolygonAccelerated 3", "FillSpans 10"};
    EXPECT_EQ(image.mCalls, fallback);
}

TEST(GraphicsPolygon, AntiAliasedSquareHasFullInterior)
{
    RecordingImage image(100, 100);
    Graphics g(&image);
    const Point square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    g.FillPolygonAA(square, 4, false);
    ASSERT_EQ(image.mCalls.size(), 1u);
    EXPECT_EQ(image.mCalls[0], "FillSpansWithCoverage 10 inside");
    ASSERT_EQ(image.mCoverageRead.size(), 100u);
    // Axis-aligned edges half a pixel from the pixel centres cover each edge pixel by 127.
    EXPECT_EQ(image.mCoverageRead[0], 127);
    EXPECT_EQ(image.mCoverageRead[1], 255);
    EXPECT_EQ(image.mCoverageRead[9], 127);
}

// A translated polygon's spans must address its coverage map, small (static map) or large.
TEST(GraphicsPolygon, TranslatedAntiAliasedPolygonStaysInsideItsMap)
{
    struct Case
    {
        float tx, ty;
        int size;
    };
    // Negative offsets push the left part of the shape out of the image, so visible spans start
    // partway into the shape: 15 columns in for the second case.
    const Case cases[] = {{40.5f, 30.25f, 20}, {-15.0f, 7.0f, 20}, {60.0f, 50.0f, 300}, {-100.0f, 3.0f, 300}};
    for (const Case& c : cases)
    {
        RecordingImage image(500, 400);
        Graphics g(&image);
        g.TranslateF(c.tx, c.ty);
        const Point shape[] = {{0, 0}, {c.size, c.size / 3}, {c.size / 2, c.size}, {c.size / 5, c.size / 2}};
        g.FillPolygonAA(shape, 4, false);
        ASSERT_EQ(image.mCalls.size(), 1u);
        EXPECT_NE(image.mCalls[0].find(" inside"), std::string::npos)
            << image.mCalls[0] << " size " << c.size;
        EXPECT_FALSE(image.mSpans.empty());
        // Without this check a map that reads as zeros throughout would pass.
        const bool anyFull = std::any_of(image.mCoverageRead.begin(), image.mCoverageRead.end(),
                                         [](int v) { return v == 255; });
        EXPECT_TRUE(anyFull);
    }
}
