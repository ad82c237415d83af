/*
 * Checks the triangle clipper against a rectangle, by default 0 to 10 both ways. Most tests go
 * through one helper, which gathers the count and the vertex pointers; corners that survive are
 * expected as the caller's own pointers, while crossings are compared by value. The intersection
 * functions are also called directly for colours and texture coordinates.
 */
#include "SWTriClip.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tesk;

namespace
{

struct Clipped
{
    unsigned count = 0;
    // Starts as nulls, so a test can tell that nothing was written past the last vertex.
    const TriVertex* list[SWTRI_CLIP_POOL_SIZE] = {};
};

Clipped Clip(const TriVertex& a, const TriVertex& b, const TriVertex& c, float l = 0, float r = 10,
             float t = 0, float btm = 10)
{
    Clipped out;
    const TriVertex* tri[3] = {&a, &b, &c};
    out.count = SWTriClipTriangle(tri, out.list, l, r, t, btm);
    return out;
}

TEST(SWTriClip, TriangleInsideComesBackAsItsOwnPointers)
{
    const TriVertex a{1, 1, 0, 0, 0}, b{9, 2, 0, 0, 0}, c{3, 8, 0, 0, 0};
    const Clipped out = Clip(a, b, c);
    ASSERT_EQ(out.count, 3u);
    EXPECT_EQ(out.list[0], &a);
    EXPECT_EQ(out.list[1], &b);
    EXPECT_EQ(out.list[2], &c);
    EXPECT_EQ(out.list[3], nullptr);
}

TEST(SWTriClip, TriangleBeyondAnyOneEdgeGivesNothing)
{
    // One row for each side: left, right, top, bottom. Each triangle lies wholly beyond its side,
    // yet within the range of the other axis.
    const TriVertex beyond[4][3] = {{{-5, 1, 0, 0, 0}, {-1, 5, 0, 0, 0}, {-3, 9, 0, 0, 0}},
                                    {{11, 1, 0, 0, 0}, {15, 5, 0, 0, 0}, {13, 9, 0, 0, 0}},
                                    {{1, -5, 0, 0, 0}, {5, -1, 0, 0, 0}, {9, -3, 0, 0, 0}},
                                    {{1, 11, 0, 0, 0}, {5, 15, 0, 0, 0}, {9, 13, 0, 0, 0}}};
    for (const auto& t : beyond)
        EXPECT_EQ(Clip(t[0], t[1], t[2]).count, 0u);
}

TEST(SWTriClip, OneCornerOutsideTheLeftEdgeGivesFourVerticesInOrder)
{
    // The left edge cuts a-b a quarter of the way along (2 of 8 in x), so y is 5 - 0.25 * 4 = 4;
    // on c-a it is 5 + 0.25 * 4 = 6.
    const TriVertex a{-2, 5, 0, 0, 0}, b{6, 1, 0, 0, 0}, c{6, 9, 0, 0, 0};
    const Clipped out = Clip(a, b, c);
    ASSERT_EQ(out.count, 4u);
    EXPECT_FLOAT_EQ(out.list[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(out.list[0]->y, 4.0f); // on edge a-b
    EXPECT_EQ(out.list[1], &b);
    EXPECT_EQ(out.list[2], &c);
    EXPECT_FLOAT_EQ(out.list[3]->x, 0.0f);
    EXPECT_FLOAT_EQ(out.list[3]->y, 6.0f); // on edge c-a
    EXPECT_EQ(out.list[4], nullptr);
}

TEST(SWTriClip, TriangleOverTheWholeRectangleGivesItsCorners)
{
    // The slanted side runs along x + y = 200, far beyond the corner (10, 10), so the rectangle
    // lies wholly inside.
    const TriVertex a{-100, -100, 0, 0, 0}, b{300, -100, 0, 0, 0}, c{-100, 300, 0, 0, 0};
    const Clipped out = Clip(a, b, c);
    ASSERT_EQ(out.count, 4u);
    bool seen[4] = {};
    for (unsigned i = 0; i < out.count; ++i)
    {
        // Bit 0 is the right side and bit 1 the bottom, so the corners may come in any order; the
        // seen flags catch one that comes twice.
        const int corner = (out.list[i]->x > 5 ? 1 : 0) + (out.list[i]->y > 5 ? 2 : 0);
        EXPECT_NEAR(out.list[i]->x, corner & 1 ? 10 : 0, 1e-4);
        EXPECT_NEAR(out.list[i]->y, corner & 2 ? 10 : 0, 1e-4);
        seen[corner] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST(SWTriClip, NeverMoreThanSevenVertices)
{
    // Cut by all four edges.
    const TriVertex a{-3, 4, 0, 0, 0}, b{5, -4, 0, 0, 0}, c{14, 12, 0, 0, 0};
    const Clipped out = Clip(a, b, c);
    EXPECT_GE(out.count, 3u);
    // Each of the four cuts can add at most one vertex to a convex shape: 3 + 4 = 7.
    EXPECT_LE(out.count, 7u);
}

TEST(SWTriClip, VertexOnTheEdgeStaysAndAnEdgeToItRepeatsIt)
{
    // The cut of a-b falls exactly on b, so (0, 2) comes first as a crossing and then again as b
    // itself. With c and the crossing on c-a that makes four.
    const TriVertex a{-4, 5, 0, 0, 0}, b{0, 2, 0, 0, 0}, c{6, 8, 0, 0, 0};
    const Clipped out = Clip(a, b, c);
    ASSERT_EQ(out.count, 4u);
    EXPECT_FLOAT_EQ(out.list[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(out.list[0]->y, 2.0f);
    EXPECT_EQ(out.list[1], &b);
}

TEST(SWTriClip, ColoursAreInterpolatedByChannelAndTruncated)
{
    // Halfway between 0 and 255 is 127.5, cut down to 0x7F in each channel, whichever way the
    // channel runs.
    const TriVertex a{-1, 0, 0, 0, 0xFF000000u}, b{1, 0, 0, 0, 0x00FFFFFFu};
    TriVertex r{};
    SWTriIntersectAtX(&a, &b, &r, 0.0f);
    EXPECT_EQ(r.color, 0x7F7F7F7Fu);
    const TriVertex p{0, -2, 0.25f, 1, 0}, q{0, 2, 0.75f, 3, 0};
    SWTriIntersectAtY(&p, &q, &r, 0.0f);
    EXPECT_FLOAT_EQ(r.u, 0.5f);
    EXPECT_FLOAT_EQ(r.v, 2.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
}

TEST(SWTriClip, SharedEdgeAcrossAClipLineGivesOneIntersection)
{
    // Edge p-q crosses x = 0 and y = 10; the two triangles run it in opposite directions.
    const TriVertex p{-3.3f, 1.7f, 0.1f, 0.2f, 0x10203040u}, q{7.9f, 13.1f, 0.9f, 0.7f, 0xF0E0D0C0u};
    const TriVertex left{-1.1f, 11.3f, 0, 0, 0}, right{8.6f, 0.3f, 0, 0, 0};
    Clipped one = Clip(p, q, left);
    TriVertex first[SWTRI_CLIP_POOL_SIZE];
    // Copied by value, so the comparison does not depend on the first result's pointers still
    // holding after the second clip.
    for (unsigned i = 0; i < one.count; ++i)
        first[i] = *one.list[i];
    const Clipped two = Clip(q, p, right);
    int matches = 0;
    for (unsigned i = 0; i < one.count; ++i)
        for (unsigned j = 0; j < two.count; ++j)
            matches += std::memcmp(&first[i], two.list[j], sizeof(TriVertex)) == 0;
    EXPECT_EQ(matches, 2); // the crossings on x = 0 and on y = 10
}

} // namespace
