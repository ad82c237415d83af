// The 3D drawer's transform stack: pushed transforms move image blits, fills and lines, nest when
// concatenated, and keep plain surface copies off the 3D screen while they are pushed.
#include "Color.h"
#include "D3DFixture.h"
#include "Matrix3.h"
#include "Rect.h"
#include "Transform2D.h"

using namespace DisplayTest;
using namespace Tesk;

namespace
{

// Draws through the real 3D layer onto the recording device, then checks both the screen's pixels
// and the quads that were sent.
class TransformStack : public D3DFixture
{
protected:
    // Whether the w x h block at (x, y) shows `rgb` and the pixels left of and above it do not.
    ::testing::AssertionResult Block(int x, int y, int w, int h, std::uint32_t rgb) const
    {
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (Shown(x + dx, y + dy) != rgb)
                    return ::testing::AssertionFailure()
                           << "at " << x + dx << "," << y + dy << ": " << std::hex << Shown(x + dx, y + dy);
        // Reads just the two neighbours of the top left corner, so x and y must be at least 1.
        // Nothing past the right or bottom edge is checked; a test that cares looks there itself.
        if (Shown(x - 1, y) == rgb || Shown(x, y - 1) == rgb)
            return ::testing::AssertionFailure() << "the colour reaches past " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    static Transform2D Translation(float x, float y)
    {
        Transform2D t;
        t.Translate(x, y);
        return t;
    }
};

TEST_F(TransformStack, APushedTransformMovesBlitsFillsAndLinesUntilItIsPopped)
{
    auto red = Picture(2, 2, std::vector<std::uint32_t>(4, 0xFFFF0000));
    const Rect whole(0, 0, 2, 2);
    EXPECT_TRUE(d3d->TransformStackEmpty());
    const Transform2D shift = Translation(20, 10);
    // False makes the transform stand alone; true would combine it with the one on top of the
    // stack.
    d3d->PushTransform(&shift, false);
    EXPECT_FALSE(d3d->TransformStackEmpty());

    // (1, 1) moved by (20, 10) gives (21, 11). The fill at (5, 0) likewise lands at (25, 10).
    d3d->Blt(red.get(), 1, 1, &whole, &Color::White, 0, false);
    EXPECT_TRUE(Block(21, 11, 2, 2, 0xFF0000));
    EXPECT_TRUE(gLinearFilter) << "a pushed transform filters the blit";
    const Rect square(5, 0, 2, 2);
    const Color green(0, 255, 0);
    d3d->FillRect(&square, &green, 0);
    EXPECT_TRUE(Block(25, 10, 2, 2, 0x00FF00));
    // Both end points are drawn: x from 0 to 3 covers four pixels, 20 to 23 after the shift, and
    // 24 stays black.
    d3d->DrawLine(0, 5, 3, 5, &Color::White, 0);
    EXPECT_TRUE(Block(20, 15, 4, 1, 0xFFFFFF));
    EXPECT_EQ(Shown(24, 15), 0u);

    d3d->PopTransform();
    EXPECT_TRUE(d3d->TransformStackEmpty());
    // The same call as before the pop now lands at its own coordinates.
    d3d->Blt(red.get(), 1, 1, &whole, &Color::White, 0, false);
    EXPECT_TRUE(Block(1, 1, 2, 2, 0xFF0000));
    d3d->PopTransform(); // popping an empty stack does nothing
    EXPECT_TRUE(d3d->TransformStackEmpty());
}

TEST_F(TransformStack, AConcatenatedTransformAppliesFirstAndAPlainOneReplaces)
{
    auto red = Picture(2, 2, std::vector<std::uint32_t>(4, 0xFFFF0000));
    const Rect whole(0, 0, 2, 2);
    const Transform2D shift = Translation(10, 0);
    Transform2D twice;
    twice.Scale(2, 2);
    d3d->PushTransform(&shift, false);
    // The order shows in the result: scaling first gives 1 * 2 + 10 = 12, while shifting first
    // would give (1 + 10) * 2 = 22.
    d3d->PushTransform(&twice, true);
    d3d->Blt(red.get(), 1, 1, &whole, &Color::White, 0, false);
    // (1, 1) doubled, then moved right by 10.
    EXPECT_TRUE(Block(12, 2, 4, 4, 0xFF0000));
    // Replaces the combined transform, so (20, 10) becomes (40, 20); with the shift still in force
    // x would be 50.
    d3d->PushTransform(&twice, false);
    d3d->Blt(red.get(), 20, 10, &whole, &Color::White, 0, false);
    EXPECT_TRUE(Block(40, 20, 4, 4, 0xFF0000));
    ASSERT_EQ(device->Quads().size(), 2u);
    // Vertices sit half a pixel up and left of the pixel edges: the left edge 40 becomes 39.5, and
    // the bottom edge 20 + 4 = 24 becomes 23.5.
    EXPECT_FLOAT_EQ(device->Quads()[1].vertices[0].x, 39.5f);
    EXPECT_FLOAT_EQ(device->Quads()[1].vertices[3].y, 23.5f);
}

TEST_F(TransformStack, MatrixBlitsCombineTheirTransformWithThePushedOne)
{
    auto red = Picture(16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000));
    DDImage* screen = display->GetScreenImage();
    const Transform2D shift = Translation(5, 7);
    d3d->PushTransform(&shift, false);
    // An identity matrix leaves the centring and the pushed shift as the only movements.
    Matrix3 identity;
    identity.LoadIdentity();
    const Rect source(0, 0, 16, 16);
    const Rect clip(0, 0, 200, 200);
    screen->BlitMatrix(red.get(), 20, 30, &identity, &clip, &Color::White, 0, &source, false);
    const auto quads = device->Quads();
    ASSERT_EQ(quads.size(), 1u);
    // Centred on (20, 30), then moved by the pushed transform.
    EXPECT_FLOAT_EQ(quads[0].vertices[0].x, 17.0f);
    EXPECT_FLOAT_EQ(quads[0].vertices[0].y, 29.0f);
    EXPECT_FLOAT_EQ(quads[0].vertices[3].x, 33.0f);
    EXPECT_TRUE(gLinearFilter);
}

TEST_F(TransformStack, TheScreensPlainSurfaceCopyWaitsForAnEmptyStack)
{
    DDImage source(display);
    const std::vector<std::uint32_t> blue(4, 0xFF0000FF);
    source.SetBits(blue.data(), 2, 2, true);
    // The copy is taken only when the source already holds a surface; without this step the first
    // blit would go to the device as well.
    ASSERT_TRUE(source.GenerateSurface());
    DDImage* screen = display->GetScreenImage();
    const Rect whole(0, 0, 2, 2);
    screen->Blit(&source, 3, 3, &whole, &Color::White, 0);
    EXPECT_TRUE(device->mDraws.empty()) << "copied surface to surface";
    EXPECT_TRUE(Block(3, 3, 2, 2, 0x0000FF));

    const Transform2D shift = Translation(30, 0);
    d3d->PushTransform(&shift, false);
    // A surface copy knows nothing of transforms and would land at x = 3 again, so the same call
    // has to be drawn as a quad to reach 3 + 30 = 33.
    screen->Blit(&source, 3, 3, &whole, &Color::White, 0);
    EXPECT_EQ(device->Quads().size(), 1u) << "drawn by the device, through the transform";
    EXPECT_TRUE(Block(33, 3, 2, 2, 0x0000FF));
}

} // namespace
