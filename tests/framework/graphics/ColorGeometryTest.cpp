/*
 * Checks the small value types: colours converted to and from packed integers and bytes,
 * intersection of whole and fractional rectangles, and aspect ratios in lowest terms. The cases
 * stand alone and share no fixture. Many of them pin down edges, such as an index outside a
 * colour's components, rectangles that only touch, and a zero denominator.
 */
#include "AspectRatio.h"
#include "Color.h"
#include "DoubleRect.h"
#include "Rect.h"

#include <gtest/gtest.h>

using namespace Tesk;

TEST(Color, PackedValueWithoutAlphaByteIsTransparent)
{
    const Color white(0xFFFFFF);
    EXPECT_EQ(white, Color(255, 255, 255, 0));
    EXPECT_EQ(Color(0xFFFFFF, 77), Color(255, 255, 255, 77));
    // The value does not fit in a positive int; its top byte must still come out as 128 and not as
    // a negative number.
    EXPECT_EQ(Color(static_cast<int>(0x80102030u)), Color(0x10, 0x20, 0x30, 0x80));
    // An alpha given separately replaces the packed one, so 0x7F is dropped.
    EXPECT_EQ(Color(0x7F102030, 9), Color(0x10, 0x20, 0x30, 9));
}

TEST(Color, DefaultsAndConstants)
{
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_EQ(Color::White, Color(255, 255, 255, 255));
    EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
    EXPECT_NE(Color(255, 255, 255, 254), Color::White);
}

TEST(Color, PacksAndWritesBgraBytes)
{
    const Color c(1, 2, 3);
    EXPECT_EQ(c.ToARGB(), 0xFF010203u);
    unsigned char out[4] = {};
    EXPECT_EQ(c.ToBGRA(out), out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 255);
    // Components outside a byte are not masked when packed.
    EXPECT_EQ(Color(256, 0, 0, 0).ToARGB(), 0x01000000u);
}

TEST(Color, ByteConstructors)
{
    const unsigned char bgra[4] = {10, 20, 30, 40};
    // Four bytes are read blue first, while FromRGBBytes and the int array start with red and set
    // alpha to 255.
    EXPECT_EQ(Color(bgra), Color(30, 20, 10, 40));
    const unsigned char rgb[3] = {10, 20, 30};
    EXPECT_EQ(Color::FromRGBBytes(rgb), Color(10, 20, 30, 255));
    const int triple[3] = {7, 8, 9};
    EXPECT_EQ(Color(triple), Color(7, 8, 9, 255));
}

TEST(Color, IndexingOutsideTheFourComponents)
{
    Color c(1, 2, 3, 4);
    const Color& constant = c;
    EXPECT_EQ(constant[0], 1);
    EXPECT_EQ(constant[3], 4);
    EXPECT_EQ(constant[4], 0);
    EXPECT_EQ(constant[-1], 0);
    c[2] = 99;
    EXPECT_EQ(c.mBlue, 99);
    Color other(5, 6, 7, 8);
    // An index out of range yields a spare element shared by all colours, so the write changes
    // neither c nor other.
    c[4] = 1234;
    EXPECT_EQ(c, Color(1, 2, 99, 4));
    EXPECT_EQ(other, Color(5, 6, 7, 8));
    EXPECT_NE(&c[4], &c.mRed);
    EXPECT_EQ(&c[4], &other[-1]);
}

TEST(Rect, IntersectionKeepsTouchingEdge)
{
    const Rect a(0, 0, 10, 10);
    // The left edge at 10 meets the right edge at 0 + 10, which leaves width 0 but keeps the
    // position and height. One pixel further gives the all-zero rectangle.
    EXPECT_EQ(a.Intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
    EXPECT_EQ(a.Intersection(Rect(11, 0, 5, 5)), Rect(0, 0, 0, 0));
    EXPECT_EQ(a.Intersection(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
    Rect moved(1, 2, 3, 4);
    moved.Offset(-1, 5);
    EXPECT_EQ(moved, Rect(0, 7, 3, 4));
}

TEST(DoubleRect, IntersectionInFractions)
{
    const DoubleRect a(0.5, 0.5, 10, 10);
    const DoubleRect cut = a.Intersection(DoubleRect(5.25, 0, 10, 3));
    EXPECT_DOUBLE_EQ(cut.mX, 5.25);
    EXPECT_DOUBLE_EQ(cut.mY, 0.5);
    // The right edges are 10.5 and 15.25, so the width is 10.5 - 5.25.
    EXPECT_DOUBLE_EQ(cut.mWidth, 5.25);
    EXPECT_DOUBLE_EQ(cut.mHeight, 2.5);
    EXPECT_EQ(a.Intersection(DoubleRect(20, 0, 1, 1)), DoubleRect());
}

TEST(AspectRatio, ReducesAndCompares)
{
    EXPECT_EQ(AspectRatio().mNumerator, 1);
    EXPECT_EQ(AspectRatio().mDenominator, 1);
    // The common divisor is 200, which gives 4:3.
    const AspectRatio fourThree(800, 600);
    EXPECT_EQ(fourThree.mNumerator, 4);
    EXPECT_EQ(fourThree.mDenominator, 3);
    const AspectRatio fiveFour(1280, 1024);
    EXPECT_EQ(fiveFour.mNumerator, 5);
    EXPECT_EQ(fiveFour.mDenominator, 4);
    // Compares width over height: 1.6 is not below 1.33, but 1.25 is.
    EXPECT_FALSE(AspectRatio(16, 10).IsNarrowerThan(fourThree));
    EXPECT_TRUE(fiveFour.IsNarrowerThan(fourThree));
    EXPECT_EQ(600 * fourThree, 800);
    // 10 * 4 / 3 is 13.33, and the fraction is dropped.
    EXPECT_EQ(10 * fourThree, 13);
}

TEST(AspectRatio, ZeroDenominatorStoresOneToOne)
{
    for (const auto& [numerator, denominator] : {std::pair{5, 0}, std::pair{0, 0}, std::pair{-7, 0}})
    {
        AspectRatio ratio(numerator, denominator);
        EXPECT_EQ(ratio.mNumerator, 1);
        EXPECT_EQ(ratio.mDenominator, 1);
        EXPECT_EQ(9 * ratio, 9);
        // The comparison is strict: 1:1 is not narrower than itself.
        EXPECT_FALSE(ratio.IsNarrowerThan(AspectRatio(1, 1)));
    }
    // A zero numerator is kept, unlike a zero denominator; 0:5 reduces to 0:1.
    const AspectRatio zeroWide(0, 5);
    EXPECT_EQ(zeroWide.mNumerator, 0);
    EXPECT_EQ(zeroWide.mDenominator, 1);
    EXPECT_TRUE(zeroWide.IsNarrowerThan(AspectRatio(4, 3)));
}
