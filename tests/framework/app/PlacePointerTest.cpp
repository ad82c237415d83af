/*
 * Checks that a point in game coordinates becomes the right pointer position in the window, and
 * that reading the pointer gives the same point back. The headless window system records each
 * warp, which is compared with hand-worked cases; the last test runs the two WidgetManager
 * mappings against each other without an app or window.
 */
#include "HeadlessApp.h"
#include "WidgetManager.h"

#include <gtest/gtest.h>

using namespace Tesk;

TEST(AppPlacePointerTest, PlacesThePointerInClientCoordinatesKeptInsideTheClientArea)
{
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
    EXPECT_FALSE(app.PlacePointer(10, 10)) << "without a window the pointer stays where it is";
    EXPECT_TRUE(backend.windows.Warps().empty());

    HWND window = TeskTest::AttachMainWindow(backend, app, 1280, 800);
    const struct
    {
        int x, y, wantX, wantY;
    } cases[] = {{640, 400, 640, 400}, {-30, 900, 0, 799}, {1500, -2, 1279, 0}};
    // The last valid pixel is one less than the size: 900 becomes 799 and 1500 becomes 1279, while
    // negative values become 0.
    for (const auto& c : cases)
    {
        EXPECT_TRUE(app.PlacePointer(c.x, c.y));
        const auto& warp = backend.windows.Warps().back();
        EXPECT_EQ(warp.window, window);
        EXPECT_EQ(warp.x, c.wantX);
        EXPECT_EQ(warp.y, c.wantY);
    }
    EXPECT_EQ(backend.windows.Warps().size(), 3u);
}

TEST(AppPlacePointerTest, InLetterboxedFullScreenTheGamePointIsPutWhereItIsShownAndReadsBack)
{
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
    HWND window = TeskTest::AttachMainWindow(backend, app, 1920, 1080);
    app.mIsWindowed = false;
    // 1280 x 800 shown at 1.35 times, 96 pixels of border left and right.
    app.mWidgetManager->SetViewRects(Rect(0, 0, 1280, 800), Rect(96, 0, 1728, 1080));
    const struct
    {
        int x, y, wantX, wantY;
    } cases[] = {{0, 0, 96, 0}, {640, 400, 960, 540}, {1279, 799, 1823, 1079}, {3, 7, 101, 10}};
    // Fractions are rounded up on the way out because the way back rounds down. Game x 3 lies at
    // 96 + 3 * 1.35 = 100.05 and goes to 101, which reads back as 5 / 1.35 = 3.7, so 3; pixel 100
    // would give 2.96 and read back as 2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ASSERT_TRUE(app.PlacePointer(c.x, c.y));
        const auto& warp = backend.windows.Warps().back();
        EXPECT_EQ(warp.window, window);
        EXPECT_EQ(warp.x, c.wantX);
        EXPECT_EQ(warp.y, c.wantY);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(app.PointerPosition(x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(AppPlacePointerTest, EveryGamePointOfAScaledViewMapsToAClientPointThatMapsBack)
{
    for (const Rect& shown : {Rect(96, 0, 1728, 1080), Rect(0, 60, 1024, 640), Rect(10, 20, 1280, 960)})
    {
        WidgetManager manager(nullptr);
        manager.SetViewRects(Rect(0, 0, 1280, 800), shown);
        // The bound is the game's height, so one value can serve as both x and y.
        for (int game = 0; game < 800; ++game)
        {
            int x = game;
            int y = game;
            manager.MapGameToMouse(&x, &y);
            EXPECT_GE(x, shown.mX);
            EXPECT_LT(x, shown.mX + shown.mWidth);
            manager.MapMouseToGame(&x, &y);
            // Shown smaller than the game, a client pixel covers more than one game point.
            const int slack = shown.mWidth < 1280 ? 1 : 0;
            // At 0.8 times, 800 game points share 640 client pixels, so some must read back as a
            // neighbour. At 1 or more each point has a pixel of its own and the match must be
            // exact.
            ASSERT_NEAR(x, game, slack) << shown.mX << "," << shown.mY;
            ASSERT_NEAR(y, game, slack) << shown.mX << "," << shown.mY;
        }
    }
}
