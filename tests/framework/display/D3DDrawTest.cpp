// Drawing onto the 3D screen: the quads of image blits, seams between pieces, fans of textured
// triangles, polygon clipping, the three draw modes by pixel and the error record.
#include "Color.h"
#include "D3DFixture.h"
#include "D3DPolyClip.h"
#include "Matrix3.h"
#include "Point.h"
#include "Rect.h"
#include "TriVertex.h"

#include <sys/stat.h>

#include <memory>

using namespace DisplayTest;
using namespace Tesk;

namespace
{

// Opaque pixels with red from the column, green from the row and blue from both, so a shifted or
// swapped part shows up in a pixel comparison. Pixel (200, 5) has red 200, green 25 and blue 1405
// % 256 = 125. Red repeats after 256 columns, but blue rises by 7 per column, and pixel (0, 0) is
// black like an empty screen.
std::vector<std::uint32_t> Gradient(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | static_cast<std::uint32_t>(x % 256) << 16 |
                static_cast<std::uint32_t>(y * 5 % 256) << 8 | static_cast<std::uint32_t>((x * 7 + y) % 256);
    return pixels;
}

class D3DDraw : public D3DFixture
{
};

TEST_F(D3DDraw, AnImageOfOnePieceIsOneQuadOnPixelCorners)
{
    auto image = Picture(100, 40, Gradient(100, 40));
    image->mTextureFlags = 8; // kept in 32 bits, so its pixels arrive unchanged
    const Rect whole(0, 0, 100, 40);
    d3d->Blt(image.get(), 10, 20, &whole, &Color::White, 0, false);
    const auto quads = device->Quads();
    ASSERT_EQ(quads.size(), 1u);
    // The corners run top left, bottom left, top right, bottom right. Each position lies half a
    // pixel up and left of the whole number, 10 - 0.5 = 9.5, so that texels fall exactly on
    // pixels.
    const auto& v = quads[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[3].x, 109.5f);
    EXPECT_FLOAT_EQ(v[3].y, 59.5f);
    EXPECT_FLOAT_EQ(v[1].x, 9.5f);
    EXPECT_FLOAT_EQ(v[1].y, 59.5f);
    EXPECT_FLOAT_EQ(v[2].x, 109.5f);
    EXPECT_FLOAT_EQ(v[0].tu, 0.0f);
    // The texture is larger than the image, with sides that are powers of two: 100 / 128 = 0.78125
    // across and 40 / 64 = 0.625 down. Only that part of it is drawn.
    EXPECT_FLOAT_EQ(v[3].tu, 0.78125f);
    EXPECT_FLOAT_EQ(v[3].tv, 0.625f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    // The pixels are the image's, one to one.
    EXPECT_EQ(Shown(10, 20), 0x000000u);
    // The last column is 10 + 99 and the last row 20 + 39; one column further the screen is still
    // black.
    EXPECT_EQ(Shown(109, 59), Gradient(100, 40).back() & 0xFFFFFF);
    EXPECT_EQ(Shown(110, 59), 0u);
}

TEST_F(D3DDraw, ASourceCrossingAPieceBorderIsTwoQuadsThatMeetWithoutASeam)
{
    const std::vector<std::uint32_t> pixels = Gradient(300, 40);
    auto image = Picture(300, 40, pixels);
    image->mTextureFlags = 8;
    // The first piece ends at column 256, so columns 200 to 299 split into 56 from it and 44 from
    // the next. The remaining 44 columns of the image sit in a texture 64 wide, hence 44 / 64
    // below.
    const Rect source(200, 5, 100, 30);
    d3d->Blt(image.get(), 7, 3, &source, &Color::White, 0, false);
    const auto quads = device->Quads();
    ASSERT_EQ(quads.size(), 2u);
    // Both quads must name the same x for the shared edge, 62.5. Any gap or overlap there would
    // lose a column or draw it twice, which shows once blending is on.
    EXPECT_FLOAT_EQ(quads[0].vertices[3].x, quads[1].vertices[0].x);
    EXPECT_FLOAT_EQ(quads[0].vertices[3].x, 7 + 56 - 0.5f);
    EXPECT_NE(quads[0].texture, quads[1].texture);
    EXPECT_FLOAT_EQ(quads[1].vertices[0].tu, 0.0f);
    EXPECT_FLOAT_EQ(quads[1].vertices[3].tu, 44.0f / 64.0f);
    // Compares every pixel across the border with the source, whose part starts at column 200 and
    // row 5.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(Shown(7 + x, 3 + y), pixels[static_cast<size_t>(5 + y) * 300 + 200 + x] & 0xFFFFFF)
                << x << "," << y;
}

TEST_F(D3DDraw, ATriangleOverTwoPiecesIsDrawnAsOneFanPerPiece)
{
    auto image = Picture(300, 40, Gradient(300, 40));
    // Across the image the coordinates run from 0.5 to 1, which is columns 150 to 300, so the
    // triangle crosses the piece border at 256.
    const TriVertex triangle[1][3] = {{{0, 0, 0.5f, 0.0f, 0xFFFFFFFF},
                                       {100, 0, 1.0f, 0.0f, 0xFFFFFFFF},
                                       {100, 30, 1.0f, 0.75f, 0xFFFFFFFF}}};
    d3d->BltTriangles(triangle, 1, &Color::White, 0, image.get(), 0, 0, false);
    int fans = 0;
    std::set<Platform::DDSurface*> textures;
    for (const RecordedDraw& draw : device->mDraws)
        if (draw.type == D3DPT_TRIANGLEFAN)
        {
            ++fans;
            textures.insert(draw.texture);
            for (const D3DTLVERTEX& v : draw.vertices)
            {
                // Coordinates are given anew for each piece, so a value outside 0 to 1 would mean
                // a fan that was not clipped to its own piece.
                EXPECT_GE(v.tu, 0.0f);
                EXPECT_LE(v.tu, 1.0f);
            }
        }
    EXPECT_EQ(fans, 2);
    EXPECT_EQ(textures.size(), 2u);
}

TEST_F(D3DDraw, TrianglesOfAOnePieceImageGoOutAHundredAtATime)
{
    auto image = Picture(16, 16, Gradient(16, 16));
    // An array of three vertices is laid out like TriVertex[3], which is what the cast in the call
    // below relies on.
    std::vector<std::array<TriVertex, 3>> triangles(250);
    for (auto& t : triangles)
        t = {TriVertex{0, 0, 0, 0, 0xFFFFFFFF}, TriVertex{4, 0, 1, 0, 0xFFFFFFFF},
             TriVertex{0, 4, 0, 1, 0xFFFFFFFF}};
    d3d->BltTriangles(reinterpret_cast<const TriVertex(*)[3]>(triangles.data()), 250, &Color::White, 0,
                      image.get(), 0, 0, false);
    std::vector<size_t> batches;
    for (const RecordedDraw& draw : device->mDraws)
        if (draw.type == D3DPT_TRIANGLELIST)
            batches.push_back(draw.vertices.size());
    // Counted in vertices, three per triangle: 250 triangles go out as 100, 100 and 50.
    EXPECT_EQ(batches, (std::vector<size_t>{300, 300, 150}));
}

TEST_F(D3DDraw, PolygonsOfTooFewPointsOrWhollyClippedDrawNothing)
{
    // Two points enclose no area, and the second polygon has four points but lies wholly outside
    // its clip. The check for no draws covers both calls.
    const Point two[2] = {{1, 1}, {5, 5}};
    d3d->FillPoly(two, 2, nullptr, &Color::White, 0, 0, 0);
    const Point square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Rect away(100, 100, 20, 20);
    d3d->FillPoly(square, 4, &away, &Color::White, 0, 0, 0);
    EXPECT_TRUE(device->mDraws.empty());

    // The clip starts in the middle of the square, so only the part from (5, 5) to (10, 10) is
    // left, still sent as one draw.
    const Rect corner(5, 5, 20, 20);
    d3d->FillPoly(square, 4, &corner, &Color::White, 0, 0, 0);
    ASSERT_EQ(device->mDraws.size(), 1u);
    for (const D3DTLVERTEX& v : device->mDraws[0].vertices)
    {
        EXPECT_GE(v.x, 5.0f);
        EXPECT_GE(v.y, 5.0f);
    }
}

TEST(PolygonClip, EachEdgeKeepsItsSideAndInterpolatesTheCut)
{
    // The vertex fields are x, y, z, reciprocal w, diffuse, specular, tu and tv. The square runs
    // from black on the left to red on the right, with tu rising along x, so a cut at a known x
    // has a known colour and coordinate.
    D3DTLVertexList square;
    square.Add({0, 0, 0, 1, 0xFF000000, 0, 0.0f, 0.0f});
    square.Add({4, 0, 0, 1, 0xFFFF0000, 0, 1.0f, 0.0f});
    square.Add({4, 4, 0, 1, 0xFFFF0000, 0, 1.0f, 1.0f});
    square.Add({0, 4, 0, 1, 0xFF000000, 0, 0.0f, 1.0f});
    D3DTLVertexList out;
    // The first argument picks the axis, 0 for x and 1 for y. The top edge runs from x = 0 to x =
    // 4 and meets the limit a quarter of the way along, so the new vertex gets tu 0.25.
    ClipPolygonMin(0, 1.0f, square, out);
    ASSERT_EQ(out.mCount, 4);
    for (int i = 0; i < out.mCount; ++i)
        EXPECT_GE(out[i].x, 1.0f);
    // The cut vertex is searched for, so the test does not depend on where in the list the clip
    // puts it.
    bool found = false;
    for (int i = 0; i < out.mCount; ++i)
        if (out[i].x == 1.0f && out[i].y == 0.0f)
        {
            found = true;
            EXPECT_FLOAT_EQ(out[i].tu, 0.25f);
            EXPECT_EQ(out[i].diffuse, 0xFF3F0000u); // 0xFF x 0.25, truncated
        }
    EXPECT_TRUE(found);
    // The list still holds four vertices of the first clip. A count of 4 and not 8 shows that a
    // clip starts its output afresh.
    ClipPolygonMax(1, 2.0f, square, out);
    ASSERT_EQ(out.mCount, 4);
    for (int i = 0; i < out.mCount; ++i)
        EXPECT_LE(out[i].y, 2.0f);
    // A triangle with a corner beyond the unit square loses it.
    D3DTLVertexList triangle;
    // The second vertex has tu 2, twice the limit. Cutting it off puts a new vertex on each of its
    // two edges, so 3 - 1 + 2 = 4 remain. The clip goes by tu and tv, not by position, and changes
    // the list in place.
    triangle.Add({0, 0, 0, 1, 0, 0, 0.0f, 0.0f});
    triangle.Add({2, 0, 0, 1, 0, 0, 2.0f, 0.0f});
    triangle.Add({0, 2, 0, 1, 0, 0, 0.0f, 0.5f});
    ClipToUnitSquare(triangle);
    ASSERT_EQ(triangle.mCount, 4);
    for (int i = 0; i < triangle.mCount; ++i)
        EXPECT_LE(triangle[i].tu, 1.0f);
    D3DTLVertexList one;
    one.Add({0, 0, 0, 1, 0, 0, 0, 0});
    // The lone vertex is within the limit, yet the result is empty, and the four vertices from the
    // clip before are gone from the output.
    ClipPolygonMin(0, -1.0f, one, out);
    EXPECT_EQ(out.mCount, 0);
}

TEST(PolygonClip, ListsGrowPastTheirInnerVertices)
{
    D3DTLVertexList list;
    for (int i = 0; i < 250; ++i)
        list.Add({static_cast<float>(i), 0, 0, 1, 0, 0, 0, 0});
    ASSERT_EQ(list.mCount, 250);
    EXPECT_GE(list.mCapacity, 250);
    // The copy has to bring along the vertices beyond the inner ones too, so the last of the 250
    // is read.
    D3DTLVertexList copy = list;
    EXPECT_EQ(copy[249].x, 249.0f);
    // Assigning an empty list over a grown one must bring the count back to 0.
    copy = D3DTLVertexList();
    EXPECT_EQ(copy.mCount, 0);
}

TEST_F(D3DDraw, TheThreeDrawModesByPixel)
{
    // Half-transparent red in mode 0 gives red 0x80 + 0x40 x 127/255 = 0xA0, and 0x60 and 0x80
    // fall to 0x30 and 0x40. In mode 1, 0x80 x 0x80/255 = 0x40 is added to each channel, and white
    // stops at 0xFF. In mode 2, red becomes 0x40 x 0x80/255 = 0x20.
    struct Case
    {
        int mode;
        Color color;
        std::uint32_t want;
    };
    // Over 0x406080: normal blends by alpha, additive adds colour x alpha, multiply multiplies.
    const Case cases[] = {{0, Color(0xFF, 0x00, 0x00, 0x80), 0xA03040},
                          {1, Color(0x80, 0x80, 0x80, 0x80), 0x80A0C0},
                          {1, Color(0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFFF},
                          {2, Color(0x80, 0xFF, 0x40, 0xFF), 0x206020}};
    for (const Case& c : cases)
    {
        const Rect all(0, 0, 8, 8);
        const Color below(0x40, 0x60, 0x80);
        // An opaque fill before each case restores the background, so no case builds on the one
        // before.
        d3d->FillRect(&all, &below, 0);
        // Three pixels from 2 cover 2 to 4, so (5, 5) and (1, 2) lie just outside and must keep
        // the background.
        const Rect part(2, 2, 3, 3);
        d3d->FillRect(&part, &c.color, c.mode);
        EXPECT_EQ(Shown(3, 3), c.want) << c.mode;
        EXPECT_EQ(Shown(2, 2), c.want);
        EXPECT_EQ(Shown(5, 5), 0x406080u);
        EXPECT_EQ(Shown(1, 2), 0x406080u);
    }
    // An unknown mode keeps the blend states of the draw before it.
    const Rect part(2, 2, 3, 3);
    // The multiply case has to stay last in the table: its blend states and its pixels are what
    // this draw works on. Green, for instance, is 0x60 x 0x10/255 = 6.
    const Color dark(0x10, 0x10, 0x10, 0xFF);
    d3d->FillRect(&part, &dark, 5);
    EXPECT_EQ(Shown(3, 3), 0x020602u); // multiplied over the last case's 0x206020
}

TEST_F(D3DDraw, ImagesDrawInTheThreeModesWithTheirTint)
{
    // The pixel has alpha 0x80, red 0xFF, green 0x80 and no blue. Added to grey 0x20 by its alpha,
    // red gives 0x80 + 0x20 = 0xA0 and green 0x40 + 0x20 = 0x60, while blue stays 0x20.
    auto image = Picture(2, 2, std::vector<std::uint32_t>(4, 0x80FF8000));
    const Rect whole(0, 0, 2, 2);
    const Rect all(0, 0, 8, 8);
    const Color grey(0x20, 0x20, 0x20);
    d3d->FillRect(&all, &grey, 0);
    d3d->Blt(image.get(), 1, 1, &whole, &Color::White, 1, false);
    EXPECT_EQ(Shown(1, 1), 0xA06020u);
    // The alpha of the tint multiplies that of the image: 0x80 x 0x80/255 is about 0x40, a
    // quarter. Red is then 0x40 + 0x18 = 0x58, and blue keeps three quarters of 0x20, which is
    // 0x18.
    const Color half(0xFF, 0xFF, 0xFF, 0x80);
    d3d->Blt(image.get(), 4, 4, &whole, &half, 0, false);
    EXPECT_EQ(Shown(4, 4), 0x583818u);
}

TEST_F(D3DDraw, AClippedTransformedPartDrawsWithItsOwnTexture)
{
    auto first = Picture(4, 4, std::vector<std::uint32_t>(16, 0xFFFF0000));
    auto second = Picture(4, 4, std::vector<std::uint32_t>(16, 0xFF00FF00));
    const Rect whole(0, 0, 4, 4);
    // Leaves the red texture as the last one used by the device. If the clipped draw did not
    // select its own, the pixels below would come out red and not green.
    d3d->Blt(first.get(), 0, 0, &whole, &Color::White, 0, false);
    // The image covers 9 to 12 both ways and the clip only 10 and 11, so (9, 9) and (12, 12) are
    // inside the image but must stay black.
    const Rect clip(10, 10, 2, 2);
    d3d->BltClipF(second.get(), 9, 9, &whole, &clip, &Color::White, 0);
    EXPECT_EQ(Shown(10, 10), 0x00FF00u);
    EXPECT_EQ(Shown(11, 11), 0x00FF00u);
    EXPECT_EQ(Shown(12, 12), 0u);
    EXPECT_EQ(Shown(9, 9), 0u);
}

TEST_F(D3DDraw, ALineIncludesItsEndPixel)
{
    d3d->DrawLine(1, 1, 4, 1, &Color::White, 0);
    // From 1 to 4 inclusive makes four pixels; the pixel on either side must stay black.
    EXPECT_EQ(Shown(0, 1), 0u);
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(Shown(x, 1), 0xFFFFFFu) << x;
    EXPECT_EQ(Shown(5, 1), 0u);
}

TEST_F(D3DDraw, TheScreenImageHandsMatrixAndTriangleBlitsToTheDevice)
{
    auto image = Picture(16, 16, Gradient(16, 16));
    DDImage* screen = display->GetScreenImage();
    ASSERT_TRUE(DDImage::Check3D(screen));
    Matrix3 identity;
    identity.LoadIdentity();
    const Rect source(0, 0, 16, 16);
    const Rect clip(0, 0, 200, 200);
    screen->BlitMatrix(image.get(), 20, 30, &identity, &clip, &Color::White, 0, &source, false);
    const auto quads = device->Quads();
    ASSERT_EQ(quads.size(), 1u);
    // Centred on the position.
    EXPECT_FLOAT_EQ(quads[0].vertices[0].x, 12.0f);
    // Half of the 16 pixels is taken off each way: 20 - 8 = 12 and 30 - 8 = 22. Unlike the plain
    // blit, no further half pixel is subtracted here.
    EXPECT_FLOAT_EQ(quads[0].vertices[0].y, 22.0f);
    EXPECT_FLOAT_EQ(quads[0].vertices[3].x, 28.0f);
    const TriVertex triangle[1][3] = {
        {{0, 0, 0, 0, 0xFFFFFFFF}, {8, 0, 1, 0, 0xFFFFFFFF}, {0, 8, 0, 1, 0xFFFFFFFF}}};
    screen->BlitTriangles(image.get(), triangle, 1, &clip, &Color::White, 0, 50, 50, false);
    ASSERT_EQ(device->mDraws.back().type, static_cast<DWORD>(D3DPT_TRIANGLELIST));
    // The offset is added to the vertex, 8 + 50 = 58, again without a half pixel.
    EXPECT_FLOAT_EQ(device->mDraws.back().vertices[1].x, 58.0f);
    EXPECT_TRUE(image->mDrawn);
}

TEST_F(D3DDraw, MirroredBlitsPutColumnNAtXPlusWidthMinusN)
{
    // Four plain colours, one per column, so that each pixel tells which column it came from.
    const std::uint32_t columns[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    std::vector<std::uint32_t> pixels;
    for (int row = 0; row < 2; ++row)
        pixels.insert(pixels.end(), std::begin(columns), std::end(columns));
    auto image = Picture(4, 2, pixels);
    image->mTextureFlags = 8;
    const Rect whole(0, 0, 4, 2);
    d3d->BltMirror(image.get(), 10, 5, &whole, &Color::White, 0, false);
    // Columns counted from 1: column n lands on x + width - n.
    for (int n = 1; n <= 4; ++n)
        for (int y = 5; y < 7; ++y)
            EXPECT_EQ(Shown(10 + 4 - n, y), columns[n - 1] & 0xFFFFFF) << n;
    EXPECT_EQ(Shown(9, 5), 0u);
    EXPECT_EQ(Shown(14, 5), 0u);
    ASSERT_EQ(device->Quads().size(), 1u);
    // The quad itself is turned round: its first corner, the source's left, is at 10 + 4 - 0.5 =
    // 13.5.
    EXPECT_FLOAT_EQ(device->Quads()[0].vertices[0].x, 13.5f) << "the source's left edge is on the right";
    EXPECT_FLOAT_EQ(device->Quads()[0].vertices[3].x, 9.5f);

    // Stretched to twice the width, each column covers two: column n from x + 2 (width - n).
    const Rect dest(20, 10, 8, 2);
    const Rect clip(0, 0, 64, 64);
    d3d->BltStretched(image.get(), &dest, &whole, &clip, &Color::White, 0, true, true);
    for (int n = 1; n <= 4; ++n)
        for (int dx = 0; dx < 2; ++dx)
            EXPECT_EQ(Shown(20 + 2 * (4 - n) + dx, 10), columns[n - 1] & 0xFFFFFF) << n;
    EXPECT_EQ(Shown(19, 10), 0u);
    EXPECT_EQ(Shown(28, 10), 0u);
}

TEST_F(D3DDraw, AnImageWithoutPixelsMakesNoTextureAndIsNotDrawn)
{
    DDImage* screen = display->GetScreenImage();
    const Rect dest(2, 2, 10, 10);
    const Rect clip(0, 0, 64, 64);
    // No width, no height, or neither. The destination and clip have a real size, so only the
    // empty source can keep a draw from being recorded, whichever blit is used.
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}})
    {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        MemoryImage image(&app);
        image.Create(width, height);
        EXPECT_FALSE(d3d->CreateImageTexture(&image));
        const Rect whole(0, 0, width, height);
        for (const bool mirror : {false, true})
            d3d->BltStretched(&image, &dest, &whole, &clip, &Color::White, 0, false, mirror);
        screen->BlitStretched(&image, &dest, &whole, &clip, &Color::White, 0, true);
        screen->BlitStretchedMirrored(&image, &dest, &whole, &clip, &Color::White, 0, true);
        d3d->Blt(&image, 1.0f, 1.0f, &whole, &Color::White, 0, false);
        EXPECT_TRUE(device->mDraws.empty());
    }
}

// Gives the inode number, which changes when a file is replaced by a new one even if its text is
// the same. A file that cannot be examined gives 0, so the caller has to rule out 0 before
// comparing.
ino_t FileIdentity(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(D3DDraw, AFailingDeviceStoresItsErrorOnceNotOncePerDraw)
{
    // From here on the device answers each draw with this code. The stored text joins the name of
    // the failing call with the name of the code.
    device->mDrawResult = D3DERR_INVALIDPRIMITIVETYPE;
    const Rect r(0, 0, 2, 2);
    d3d->FillRect(&r, &Color::White, 0);
    EXPECT_EQ(gLastD3DError, "DrawPrimitive (Rect): D3DERR_INVALIDPRIMITIVETYPE");
    std::string stored;
    ASSERT_TRUE(app.ReadSettingString("Test3D\\RuntimeError", stored));
    EXPECT_EQ(stored, gLastD3DError);
    // The settings file is rewritten through a new file at every change: its identity shows writes.
    const std::string file = app.GetSettingsPath();
    const ino_t written = FileIdentity(file);
    ASSERT_NE(written, 0u);
    // The same failure five more times must not touch the settings file, since drawing can fail
    // many times per frame.
    for (int i = 0; i < 5; ++i)
        d3d->FillRect(&r, &Color::White, 0);
    EXPECT_EQ(FileIdentity(file), written);
    // A different code is stored again, even though the earlier error is still pending.
    device->mDrawResult = D3DERR_INVALIDVERTEXTYPE;
    d3d->FillRect(&r, &Color::White, 0);
    ASSERT_TRUE(app.ReadSettingString("Test3D\\RuntimeError", stored));
    EXPECT_EQ(stored, "DrawPrimitive (Rect): D3DERR_INVALIDVERTEXTYPE");
    // A pending error fails the next present, which clears it.
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_TRUE(gLastD3DError.empty());
}

TEST_F(D3DDraw, NothingIsDrawnWhileTheWindowIsMinimised)
{
    // The fill must be turned away early: not only is no draw recorded, no scene is begun either.
    app.mMinimized = true;
    const Rect r(0, 0, 2, 2);
    d3d->FillRect(&r, &Color::White, 0);
    EXPECT_TRUE(device->mDraws.empty());
    EXPECT_FALSE(d3d->mSceneBegun);
}

} // namespace
