/*
 * Checks which blit a Graphics call ends in, and with which numbers, without looking at pixels.
 * The target is a RecordingImage that writes each blit it receives into mCalls as text and keeps
 * the last colour. The tests draw through Graphics with clips, translations, scales and
 * transforms, then compare the recorded text. The order of the entries matters too, because most
 * tests compare the whole list.
 */
#include "Graphics.h"
#include "Matrix3.h"
#include "RecordingImage.h"
#include "Transform.h"
#include "TriVertex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::Rect;
using Tesk::Transform;
using TeskTest::RecordingImage;

namespace
{

// The members are built in the order declared, so dest must stay above g, which takes its address.
struct Fixture
{
    RecordingImage dest{100, 100};
    RecordingImage src{10, 10};
    Graphics g{&dest};

    std::vector<std::string>& Calls() { return dest.mCalls; }
};

// Searching backwards from position 0 can only match at the start of the string, so this tests for
// a prefix.
int CountPrefix(const std::vector<std::string>& calls, const std::string& prefix)
{
    int n = 0;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

} // namespace

// Three columns fall left of the target, so the source starts at x = 3 and is 7 wide, and the blit
// moves to 0.
TEST(GraphicsImage, ImageLeftOfTheClipIsCut)
{
    Fixture f;
    f.g.DrawImage(&f.src, -3, 0);
    ASSERT_EQ(f.Calls().size(), 1u);
    EXPECT_EQ(f.Calls()[0], "Blit (3,0,7,10) at 0,0");
    EXPECT_EQ(*f.dest.mLastColor, Color::White);
}

// The current colour reaches the blit only while tinting is on; otherwise white is passed.
TEST(GraphicsImage, TintColourOnlyWhenTinting)
{
    Fixture f;
    f.g.SetColor(Color(10, 20, 30, 40));
    f.g.DrawImage(&f.src, 0, 0);
    EXPECT_EQ(*f.dest.mLastColor, Color::White);
    f.g.SetTintImages(true);
    f.g.DrawImage(&f.src, 0, 0);
    EXPECT_EQ(*f.dest.mLastColor, Color(10, 20, 30, 40));
}

// The clip starts 3 pixels right of the image and 2 below its top. The source moves from 10,10 to
// 13,12 and shrinks from 20 by 20 to 17 by 18.
TEST(GraphicsImage, SourceRectangleIsShiftedByTheClippedAmount)
{
    RecordingImage dest(100, 100);
    RecordingImage src(30, 30);
    Graphics g(&dest);
    g.SetClipRect(5, 5, 50, 50);
    g.DrawImage(&src, 2, 3, Rect(10, 10, 20, 20));
    ASSERT_EQ(dest.mCalls.size(), 1u);
    EXPECT_EQ(dest.mCalls[0], "Blit (13,12,17,18) at 5,5");
}

TEST(GraphicsImage, BadSourceRectanglesDrawNothing)
{
    RecordingImage dest(100, 100);
    RecordingImage src(12, 12);
    Graphics g(&dest);
    // The first two reach past the 12-pixel image, 5 + 10 = 15. The others have a negative origin
    // or size.
    const Rect bad[] = {{5, 0, 10, 10}, {0, 5, 10, 10}, {-1, 0, 5, 5},
                        {0, -1, 5, 5},  {2, 2, -3, 5},  {2, 2, 5, -3}};
    for (const Rect& r : bad)
    {
        g.DrawImage(&src, 0, 0, r);
        g.DrawImageMirror(&src, 0, 0, r, true);
        g.DrawImageMirror(&src, 0, 0, r, false);
    }
    EXPECT_TRUE(dest.mCalls.empty());
    // Negative rectangles are refused by every other form too.
    for (const Rect& r : {Rect(-1, 0, 5, 5), Rect(0, 0, -5, 5)})
    {
        g.DrawImageF(&src, 0.0f, 0.0f, r);
        g.DrawImageStretched(&src, Rect(0, 0, 20, 20), r);
        g.DrawImageMirrorStretched(&src, Rect(0, 0, 20, 20), r, true);
        g.DrawImageRotatedF(&src, 0.0f, 0.0f, 0.5, 1.0f, 1.0f, &r);
        g.DrawImageMatrix(&src, Tesk::Transform2D(), r, 0.0f, 0.0f);
        g.DrawImageTransform(&src, Transform(), r, 0.0f, 0.0f);
    }
    EXPECT_TRUE(dest.mCalls.empty());
}

// An image with either side 0 has nothing to sample, so plain, stretched and mirrored draws must
// all stop before any blit.
TEST(GraphicsImage, StretchedDrawsRefuseAnEmptyImageAsPlainDrawsDo)
{
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}})
    {
        RecordingImage empty(width, height);
        g.DrawImage(&empty, 3, 3);
        g.DrawImageStretched(&empty, 3, 3, 20, 20);
        g.DrawImageMirrorStretched(&empty, Rect(3, 3, 20, 20), Rect(0, 0, width, height), true);
    }
    EXPECT_TRUE(dest.mCalls.empty());
}

// A scaled state turns a plain draw into a stretched one. With factor 2 around 0,0, the position
// 3,3 becomes 6,6 and the 10 by 10 image becomes 20 by 20.
TEST(GraphicsImage, ScaledDrawStretches)
{
    Fixture f;
    f.g.SetScale(2.0f, 2.0f, 0.0f, 0.0f);
    f.g.DrawImage(&f.src, 3, 3);
    ASSERT_EQ(f.Calls().size(), 1u);
    EXPECT_EQ(f.Calls()[0], "BlitStretched (6,6,20,20) from (0,0,10,10)");

    f.Calls().clear();
    f.g.SetFastStretch(true);
    f.g.SetScale(1.5f, 0.5f, 4.0f, 4.0f);
    f.g.DrawImage(&f.src, 3, 3, Rect(1, 1, 3, 5));
    ASSERT_EQ(f.Calls().size(), 1u);
    // x = floor((3 - 4) * 1.5) + 4 = 2, y = floor((3 - 4) * 0.5) + 4 = 3; w = ceil(4.5), h = ceil(2.5)
    EXPECT_EQ(f.Calls()[0], "BlitStretched (2,3,5,3) from (1,1,3,5) fast");
}

// Mirroring swaps the sides, so the two target columns cut off on the left are the source's last
// two. The source therefore stays at x = 0 and only its width drops to 8.
TEST(GraphicsImage, MirroredDrawCutOnTheLeftDropsTheSourcesRightColumns)
{
    Fixture f;
    f.g.DrawImageMirror(&f.src, -2, 1, true);
    ASSERT_EQ(f.Calls().size(), 1u);
    EXPECT_EQ(f.Calls()[0], "BlitMirrored (0,0,8,10) at 0,1");

    f.Calls().clear();
    // With false the mirrored call is an ordinary blit.
    f.g.DrawImageMirror(&f.src, 4, 5, false);
    ASSERT_EQ(f.Calls().size(), 1u);
    EXPECT_EQ(f.Calls()[0], "Blit (0,0,10,10) at 4,5");
}

TEST(GraphicsImage, SubPixelAndStretchedDrawsPassTheClip)
{
    Fixture f;
    // The translation comes first because SetClipRect applies it: the clip becomes 0,1. The
    // sub-pixel draw keeps the fraction, 2.5 + 0.25 = 2.75, while the stretched draw rounds 1.25
    // down to 1.
    f.g.TranslateF(0.25f, 1.0f);
    f.g.SetClipRect(0, 0, 50, 60);
    f.g.DrawImageF(&f.src, 2.5f, 3.0f);
    f.g.DrawImageStretched(&f.src, 1, 2, 30, 40);
    f.g.DrawImageMirrorStretched(&f.src, Rect(1, 2, 30, 40), Rect(0, 0, 5, 5), true);
    const std::vector<std::string> expected = {"BlitF (0,0,10,10) at 2.75,4 clip (0,1,50,60)",
                                               "BlitStretched (1,3,30,40) from (0,0,10,10)",
                                               "BlitStretchedMirrored (1,3,30,40) from (0,0,5,5)"};
    EXPECT_EQ(f.Calls(), expected);
}

// Without an explicit centre the integer form halves the size in whole numbers, 9 by 7 giving 4,3,
// and the float form keeps 4.5,3.5. A given centre is passed on unchanged, and the translation
// moves only the position.
TEST(GraphicsImage, RotatedDrawsChooseTheirCentre)
{
    RecordingImage dest(100, 100);
    RecordingImage src(9, 7);
    Graphics g(&dest);
    g.Translate(1, 1);
    g.DrawImageRotated(&src, 10, 20, 0.5);
    g.DrawImageRotatedF(&src, 10.0f, 20.0f, 0.5);
    const Rect part(1, 1, 5, 3);
    g.DrawImageRotated(&src, 10, 20, 0.5, 7, 8, &part);
    const std::vector<std::string> expected = {
        "BlitRotated (0,0,9,7) at 11,21 angle 0.5 centre 4,3",
        "BlitRotated (0,0,9,7) at 11,21 angle 0.5 centre 4.5,3.5",
        "BlitRotated (1,1,5,3) at 11,21 angle 0.5 centre 7,8",
    };
    EXPECT_EQ(dest.mCalls, expected);
}

// The translation is added to the position of a matrix draw, 1 + 3 and 2 + 4, and leaves the
// matrix itself alone. For triangles the vertices stay as they are and the translation is handed
// over separately.
TEST(GraphicsImage, MatrixAndTriangleDraws)
{
    Fixture f;
    f.g.Translate(3, 4);
    f.g.SetLinearFilter(true);
    Tesk::Transform2D m;
    m.Translate(7.0f, 0.0f);
    f.g.DrawImageMatrix(&f.src, m, 1.0f, 2.0f);
    Tesk::TriVertex a{1, 2, 0, 0, 0}, b{5, 2, 1, 0, 0}, c{1, 6, 0, 1, 0};
    f.g.DrawTriangle(&f.src, a, b, c);
    const std::vector<std::string> expected = {"BlitMatrix (0,0,10,10) at 4,6 m02 7 linear",
                                               "BlitTriangles 1 first 1,2 t 3,4"};
    EXPECT_EQ(f.Calls(), expected);
}

TEST(GraphicsImage, CelDraws)
{
    RecordingImage dest(100, 100);
    RecordingImage sheet(40, 20);
    // Four columns and two rows make each cel 10 by 10.
    sheet.mColumns = 4;
    sheet.mRows = 2;
    Graphics g(&dest);
    g.DrawImageCel(&sheet, 0, 0, 1, 2); // row == rows
    g.DrawImageCel(&sheet, 0, 0, -1, 0);
    g.DrawImageCel(&sheet, 0, 0, 4, 0);
    EXPECT_TRUE(dest.mCalls.empty());
    // Cel numbers run along the rows: 6 is column 6 % 4 = 2 in row 6 / 4 = 1, so the source starts
    // at 20,10.
    g.DrawImageCel(&sheet, 5, 6, 6);
    g.DrawImageCel(&sheet, Rect(0, 0, 30, 30), 1, 0);
    g.DrawImageAnim(&sheet, 1, 1, 1234); // no animation: cel 0
    const std::vector<std::string> expected = {"Blit (20,10,10,10) at 5,6",
                                               "BlitStretched (0,0,30,30) from (10,0,10,10)",
                                               "Blit (0,0,10,10) at 1,1"};
    EXPECT_EQ(dest.mCalls, expected);
}

// The given position is where the image's centre goes, so half the drawn size is subtracted and
// 0.5 added. The integer form then rounds down: 16.5 becomes 16 for the first draw. A transform
// that is only a move, a rotation, a flip or a stretch gets its own blit.
TEST(GraphicsImage, TransformDrawsPickTheCheapestBlit)
{
    RecordingImage dest(200, 200);
    RecordingImage src(10, 6);
    Graphics g(&dest);

    Transform plain;
    plain.Translate(20.0f, 30.0f);
    g.DrawImageTransform(&src, plain, 1.0f, 2.0f); // (1 + 20 - 5 + 0.5, 2 + 30 - 3 + 0.5)
    g.DrawImageTransformF(&src, plain, 1.0f, 2.0f);

    Transform rotated;
    rotated.RotateRad(0.25f);
    rotated.Translate(50.0f, 60.0f);
    g.DrawImageTransformF(&src, rotated, 0.0f, 0.0f); // centre (5, 3), at (50 - 5 + 0.5, 60 - 3 + 0.5)

    Transform mirror;
    mirror.Scale(-1.0f, 1.0f);
    mirror.Translate(40.0f, 40.0f);
    g.DrawImageTransform(&src, mirror, 0.0f, 0.0f);

    Transform mirrorTall;
    // Flipping and doubling the height gives a 10 by 12 target, so the top is 40 - 6 + 0.5,
    // rounded down to 34.
    mirrorTall.Scale(-1.0f, 2.0f);
    mirrorTall.Translate(40.0f, 40.0f);
    g.DrawImageTransform(&src, mirrorTall, 0.0f, 0.0f);

    Transform stretched;
    stretched.Scale(2.0f, 3.0f);
    stretched.Translate(40.0f, 40.0f);
    g.DrawImageTransform(&src, stretched, 0.0f, 0.0f);

    Transform complex;
    // Scaling after moving also scales the move, 5 * 2 = 10, so this goes to the general matrix
    // blit.
    complex.Translate(5.0f, 5.0f);
    complex.Scale(2.0f, 2.0f);
    g.DrawImageTransform(&src, complex, 1.0f, 1.0f);

    const std::vector<std::string> expected = {
        "Blit (0,0,10,6) at 16,29",
        "BlitF (0,0,10,6) at 16.5,29.5 clip (0,0,200,200)",
        "BlitRotated (0,0,10,6) at 45.5,57.5 angle 0.25 centre 5,3",
        "BlitMirrored (0,0,10,6) at 35,37",
        "BlitStretchedMirrored (35,34,10,12) from (0,0,10,6)",
        "BlitStretched (30,31,20,18) from (0,0,10,6)",
        "BlitMatrix (0,0,10,6) at 1,1 m02 10",
    };
    EXPECT_EQ(dest.mCalls, expected);
}

// The 30 by 30 frame gives 10-pixel cells. Between the corners 75 by 30 pixels remain, which takes
// 8 tiles across and 3 down: 4 corners, 16 for top and bottom, 6 for the sides and 24 in the
// centre.
TEST(GraphicsNineSlice, TileCountsAndClippedLastTile)
{
    RecordingImage dest(200, 200);
    RecordingImage frame(30, 30);
    Graphics g(&dest);
    g.DrawNineSlice(Rect(0, 0, 95, 50), &frame);
    const std::vector<std::string>& calls = dest.mCalls;
    EXPECT_EQ(static_cast<int>(calls.size()), 4 + 2 * 8 + 2 * 3 + 8 * 3);
    // Corners.
    EXPECT_EQ(calls[0], "Blit (0,0,10,10) at 0,0");
    EXPECT_EQ(calls[1], "Blit (20,0,10,10) at 85,0");
    EXPECT_EQ(calls[2], "Blit (0,20,10,10) at 0,40");
    EXPECT_EQ(calls[3], "Blit (20,20,10,10) at 85,40");
    // Top and bottom edges: 8 tiles each, the last cut to 5 pixels by the narrowed clip.
    EXPECT_EQ(calls[4], "Blit (10,0,10,10) at 10,0");
    EXPECT_EQ(calls[5], "Blit (10,20,10,10) at 10,40");
    // Top and bottom tiles alternate, so the eighth pair is at 4 + 7 * 2 = 18.
    EXPECT_EQ(calls[18], "Blit (10,0,5,10) at 80,0");
    EXPECT_EQ(calls[19], "Blit (10,20,5,10) at 80,40");
    // Left and right edges: 3 tiles each.
    EXPECT_EQ(calls[20], "Blit (0,10,10,10) at 0,10");
    EXPECT_EQ(calls[25], "Blit (20,10,10,10) at 85,30");
    // The prefix leaves out the width, so it also counts the centre tiles that were cut to 5
    // pixels.
    EXPECT_EQ(CountPrefix(calls, "Blit (10,10,"), 24);
    EXPECT_EQ(calls.back(), "Blit (10,10,5,10) at 80,30");
}

// The first rectangle is the part of the frame to use. Zero width or negative height leaves no
// cell to tile with, so the call must return without drawing.
TEST(GraphicsNineSlice, EmptySourceDrawsNothing)
{
    RecordingImage dest(200, 200);
    RecordingImage frame(30, 30);
    Graphics g(&dest);
    g.DrawNineSlice(Rect(0, 0, 0, 30), Rect(0, 0, 95, 50), &frame);
    g.DrawNineSlice(Rect(0, 0, 30, -1), Rect(0, 0, 95, 50), &frame);
    EXPECT_TRUE(dest.mCalls.empty());
}
