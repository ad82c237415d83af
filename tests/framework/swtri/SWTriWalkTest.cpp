// The fill rule and the set-up of the walk, seen through the opaque vertex-colour member.

#include "SWTriSpanTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kWalkSize = 24;
constexpr std::int32_t kWalkOne = 0x10000;

// Converts to 16.16 and drops the rest toward zero: 1.3 becomes 85196, not 85197.
std::int32_t Fx(double v)
{
    return static_cast<std::int32_t>(v * 65536.0);
}

// Alpha is full, so a drawn pixel is non-zero even where red is 0; the tests rely on that to tell
// coverage.
SWTriFixedVertex Vertex(double x, double y, std::uint32_t red = 255)
{
    return {Fx(x), Fx(y), 255 << 16, static_cast<std::int32_t>(red << 16), 0, 0, 0, 0};
}

// Takes the vertices by value and draws into a new zeroed buffer, so calls cannot affect each
// other.
std::vector<std::uint32_t> Draw(SWTriFixedVertex a, SWTriFixedVertex b, SWTriFixedVertex c,
                                int pitch = kWalkSize * 4)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * kWalkSize / 4 + 4, 0);
    SWTriFixedVertex v[3] = {a, b, c};
    const int color[4] = {255, 255, 255, 255};
    SWTriDispatchTriangle(false, false, true, false, v, pixels.data(), pitch, nullptr, color, 0x8888, false);
    return pixels;
}

// Assumes rows exactly kWalkSize pixels apart, which holds for the default pitch.
std::vector<int> RowsDrawn(const std::vector<std::uint32_t>& p)
{
    std::vector<int> rows;
    for (int y = 0; y < kWalkSize; ++y)
        if (std::any_of(p.begin() + y * kWalkSize, p.begin() + (y + 1) * kWalkSize,
                        [](std::uint32_t v) { return v != 0; }))
            rows.push_back(y);
    return rows;
}

TEST(SWTriWalk, RowsFromTopInclusiveToBottomExclusive)
{
    // A lone top vertex has no width on its own row, so the tops are flat here.
    EXPECT_EQ(RowsDrawn(Draw(Vertex(2, 1.0), Vertex(16, 1.0), Vertex(12, 2.5))), (std::vector<int>{1, 2}));
    // A bottom at exactly 3.0 leaves row 3 out, while one at 2.5 still includes row 2: both round
    // up to an exclusive end of 3.
    EXPECT_EQ(RowsDrawn(Draw(Vertex(2, 1.0), Vertex(16, 1.0), Vertex(3, 3.0))), (std::vector<int>{1, 2}));
    EXPECT_EQ(RowsDrawn(Draw(Vertex(2, 10.0), Vertex(20, 10.0), Vertex(3, 20.0))),
              (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(SWTriWalk, NothingBetweenTwoRowsOrOnALine)
{
    // 4.1 and 4.9 both round up to row 5, so first and last row coincide. The next case has height
    // but no width.
    EXPECT_TRUE(RowsDrawn(Draw(Vertex(2, 4.1), Vertex(12, 4.5), Vertex(3, 4.9))).empty());
    EXPECT_TRUE(RowsDrawn(Draw(Vertex(2, 2), Vertex(7, 7), Vertex(12, 12))).empty());
}

TEST(SWTriWalk, LeftEdgeInsideRightEdgeOutside)
{
    // A right triangle with its vertical left side at x = 5 and its right side reaching x = 9.
    const auto p = Draw(Vertex(5, 2), Vertex(5, 12), Vertex(9, 2));
    EXPECT_NE(p[2 * kWalkSize + 5], 0u);
    EXPECT_EQ(p[2 * kWalkSize + 4], 0u);
    EXPECT_NE(p[2 * kWalkSize + 8], 0u);
    EXPECT_EQ(p[2 * kWalkSize + 9], 0u);
}

TEST(SWTriWalk, FlatTopAndFlatBottom)
{
    EXPECT_EQ(RowsDrawn(Draw(Vertex(2, 3), Vertex(12, 3), Vertex(6, 6))), (std::vector<int>{3, 4, 5}));
    // A top at 2.2 starts on row 3, and the flat bottom at 6 is excluded.
    EXPECT_EQ(RowsDrawn(Draw(Vertex(6, 2.2), Vertex(2, 6), Vertex(12, 6))), (std::vector<int>{3, 4, 5}));
}

// The three heights differ, so sorting by y must give the same walk for all six orders. Whole
// buffers are compared, so the red gradient has to match too, not only the shape.
TEST(SWTriWalk, AnyVertexOrderDrawsTheSame)
{
    const SWTriFixedVertex v[3] = {Vertex(1.3, 0.7, 10), Vertex(20.2, 5.9, 200), Vertex(7.7, 21.4, 90)};
    const auto reference = Draw(v[0], v[1], v[2]);
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : orders)
        EXPECT_EQ(Draw(v[o[0]], v[o[1]], v[o[2]]), reference);
}

// The quad is cut once along b to c and once along a to d. Within the first cut no pixel may be
// drawn twice, and both cuts must cover the same pixels, so a gap along either diagonal shows up.
TEST(SWTriWalk, SharedEdgeIsDrawnOnceWithoutGaps)
{
    const SWTriFixedVertex a = Vertex(1.3, 0.7), b = Vertex(20.2, 5.9), c = Vertex(7.7, 21.4),
                           d = Vertex(22.5, 19.1);
    const auto one = Draw(a, b, c);
    const auto two = Draw(b, d, c);
    const auto both = Draw(a, b, d); // the quad the other way round covers the same area
    const auto rest = Draw(a, d, c);
    for (std::size_t i = 0; i < one.size(); ++i)
    {
        EXPECT_FALSE(one[i] != 0 && two[i] != 0) << i;
        EXPECT_EQ(one[i] != 0 || two[i] != 0, both[i] != 0 || rest[i] != 0) << i;
    }
}

TEST(SWTriWalk, PitchIsRoundedDownToWholePixels)
{
    // 99 bytes hold 24 whole pixels, so rows start 96 bytes apart and the buffer matches the one
    // drawn with the even pitch.
    const int pitch = kWalkSize * 4 + 3; // rows lie kWalkSize pixels apart
    const auto odd = Draw(Vertex(0, 0), Vertex(kWalkSize, 0), Vertex(0, kWalkSize), pitch);
    const auto even = Draw(Vertex(0, 0), Vertex(kWalkSize, 0), Vertex(0, kWalkSize));
    EXPECT_TRUE(std::equal(even.begin(), even.begin() + kWalkSize * kWalkSize, odd.begin()));
}

TEST(SWTriWalk, SliversNeverLeaveTheirBoundingColumns)
{
    // Edges far steeper than the fixed-point slopes can hold.
    for (std::int32_t dy = 1; dy < 64; dy += 7)
    {
        // The three heights lie within a few 1/65536 of row 5. With dy = 1 the edge from a to b
        // crosses 19 columns in 2/65536 of a row, a slope of 622592 where 16.16 ends below 32768.
        // Pixels may be missing, but none may fall outside columns 2 to 21.
        SWTriFixedVertex a = Vertex(2, 5), b = Vertex(21, 5), c = Vertex(2, 5);
        a.y = 5 * kWalkOne - dy;
        c.y = 5 * kWalkOne + dy;
        b.y = 5 * kWalkOne + 1;
        const auto p = Draw(a, b, c);
        for (int y = 0; y < kWalkSize; ++y)
            for (int x = 0; x < kWalkSize; ++x)
                if (p[y * kWalkSize + x] != 0)
                {
                    EXPECT_EQ(y, 5);
                    EXPECT_GE(x, 2);
                    EXPECT_LE(x, 21);
                }
    }
}

} // namespace
