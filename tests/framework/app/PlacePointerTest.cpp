#include "HeadlessApp.h"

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
