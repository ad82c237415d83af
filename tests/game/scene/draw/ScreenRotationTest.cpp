// A turned scene object drawn on the screen of a real display: turned when the display draws
// through the 3D device, upright otherwise, with nobody setting the Graphics' 3D flag by hand; an
// object whose turn the player reads is turned on both.
#include "AppClock.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "DrawFixtures.h"
#include "Graphics.h"
#include "HeadlessWindowSystem.h"
#include "KivFile.h"
#include "StoredPicture.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kWidth = 200;
constexpr int kHeight = 120;

struct Lit
{
    Rect bounds;
    int tall = 0;
};

// The presented frame's non-black pixels: their bounds, and how many fall in the upright frame's
// top and bottom strips (left empty by the turned one).
Lit LitPixels(const std::vector<std::uint32_t>& frame)
{
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    Lit lit;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if ((frame[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (x >= 95 && x < 105 && (y < 44 || y >= 56))
                ++lit.tall;
        }
    if (right >= 0)
        lit.bounds = Rect(left, top, right - left + 1, bottom - top + 1);
    return lit;
}

class ScreenRotation : public ::testing::TestWithParam<bool>
{
protected:
    ScreenRotation() : windows(&clock, 1280, 800)
    {
        Platform::ResetDisplaySettings();
        Platform::SetWindowSystem(&windows);
        app.mHWnd = windows.CreateAppWindow("scene", 0, 0, kWidth, kHeight, true, nullptr);
        app.mWidth = kWidth;
        app.mHeight = kHeight;
        app.mDDInterface = new DDInterface(&app);
    }
    ~ScreenRotation() override { Platform::ResetDisplaySettings(); }

    // One 10 x 20 opaque object at (100, 50) turned a quarter, drawn on the screen and presented.
    std::vector<std::uint32_t> DrawTurnedObject(bool turnShown = false)
    {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 10, 20});
        writer.AddName("box", {0});
        writer.AddObject({.x = 100, .y = 50, .nameId = 0});
        auto scene = DrawTest::LoadScene(writer);
        auto sheet = DrawTest::MakeImage(10, 20);
        DrawTest::Fill(*sheet, 0, 0, 10, 20, 0xFFFFFFFF);
        scene->mSheet = std::move(sheet);
        scene->mObjects[0]->mRotation = 90;
        scene->mObjects[0]->mTurnShown = turnShown ? 1 : 0;

        DDImage* screen = app.mDDInterface->GetScreenImage();
        Graphics g(screen);
        g.SetColor(Color::Black);
        g.FillRect(0, 0, kWidth, kHeight);
        scene->Draw(&g, 0);
        EXPECT_TRUE(app.mDDInterface->Redraw(nullptr)) << app.mDDInterface->mErrorString;
        scene->mSheet.reset();
        return windows.LastFrame().pixels;
    }

    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows;
    struct Uninstall
    {
        ~Uninstall() { Platform::SetWindowSystem(nullptr); }
    } uninstall;
    TeskAppBase app;
};

TEST_P(ScreenRotation, ATurnedObjectIsShownTurnedOnlyThrough3D)
{
    const bool is3D = GetParam();
    app.mDDInterface->mIs3D = is3D;
    ASSERT_EQ(app.mDDInterface->Init(app.mHWnd, true), RESULT_OK) << app.mDDInterface->mErrorString;
    const std::vector<std::uint32_t> frame = DrawTurnedObject();
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight);
    std::vector<std::uint32_t> picture = frame;
    for (std::uint32_t& p : picture)
        p |= 0xFF000000u;
    std::filesystem::create_directories(TESK_TEST_OUTPUT_DIR);
    TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/screen_rotation_" + (is3D ? "3d" : "2d") +
                               ".png",
                           picture, kWidth, kHeight);
    const Lit lit = LitPixels(frame);
    if (is3D)
    {
        // The 10 x 20 frame turned a quarter about its centre lies 20 wide and 10 high.
        EXPECT_NEAR(lit.bounds.mWidth, 20, 2);
        EXPECT_NEAR(lit.bounds.mHeight, 10, 2);
        EXPECT_NEAR(lit.bounds.mX + lit.bounds.mWidth / 2, 100, 1);
        EXPECT_NEAR(lit.bounds.mY + lit.bounds.mHeight / 2, 50, 1);
        EXPECT_EQ(lit.tall, 0);
    }
    else
    {
        EXPECT_EQ(lit.bounds, Rect(95, 40, 10, 20)) << "2D draws the upright form";
    }
}

TEST_P(ScreenRotation, ATurnThePlayerReadsIsShownTurnedOnEitherDisplay)
{
    app.mDDInterface->mIs3D = GetParam();
    ASSERT_EQ(app.mDDInterface->Init(app.mHWnd, true), RESULT_OK) << app.mDDInterface->mErrorString;
    const Lit lit = LitPixels(DrawTurnedObject(true));
    EXPECT_NEAR(lit.bounds.mWidth, 20, 2);
    EXPECT_NEAR(lit.bounds.mHeight, 10, 2);
    EXPECT_NEAR(lit.bounds.mX + lit.bounds.mWidth / 2, 100, 1);
    EXPECT_NEAR(lit.bounds.mY + lit.bounds.mHeight / 2, 50, 1);
    EXPECT_EQ(lit.tall, 0);
}

INSTANTIATE_TEST_SUITE_P(Display, ScreenRotation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "In3D" : "In2D"; });

} // namespace
