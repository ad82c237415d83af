// The developer keys and the read-outs they switch on, seen on the headless display.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Color.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "MemoryImage.h"
#include "Graphics.h"
#include "HeadlessApp.h"
#include "ImageLib.h"
#include "SectionProfiler.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TextHelpers.h"
#include "WidgetManager.h"

using namespace Tesk;

namespace
{

// Fixture with a 160 x 120 application whose working folder is a temporary one, so that relative
// paths such as the screenshot folder land in mDir. The working folder, the display settings, the
// profiler and the two display flags belong to the whole process, which is why they are set or put
// back here.
class DeveloperKeysTest : public ::testing::Test
{
protected:
    DeveloperKeysTest()
    {
        Platform::ResetDisplaySettings();
        // What earlier tests of the process may have left: a lost display, a covering saver.
        gDisplayLost = false;
        gScreenSaverMayRun = false;
        app.mWidth = 160;
        app.mHeight = 120;
        app.mHWnd = backend.windows.CreateAppWindow("keys", 0, 0, 160, 120, true, nullptr);
        app.mDDInterface = new DDInterface(&app);
        backend.clock.Sleep(10000);
        char here[4096];
        mOldFolder = getcwd(here, sizeof(here)) != nullptr ? here : ".";
        EXPECT_EQ(chdir(mDir.Path().c_str()), 0);
    }
    ~DeveloperKeysTest() override
    {
        // This must happen before mDir goes: members are destroyed after this body, and the
        // process should not be left standing in a removed folder.
        EXPECT_EQ(chdir(mOldFolder.c_str()), 0);
        Platform::ResetDisplaySettings();
        // A test that ends after an odd number of F2 presses leaves the profiler running, which
        // would turn the first F2 of a later test into a report.
        if (IsProfilerRunning())
            ProfilerStop();
    }

    // Marks the held modifiers as down in the widget manager, hands the key straight to
    // DebugKeyDown and releases the modifiers again, so no press affects the next. Returns true
    // when the key was used up, and false when it goes on to the widgets.
    bool Press(int key, std::initializer_list<int> held = {})
    {
        for (int modifier : held)
            app.mWidgetManager->mKeyDown[modifier] = true;
        bool taken = app.DebugKeyDown(key);
        for (int modifier : held)
            app.mWidgetManager->mKeyDown[modifier] = false;
        return taken;
    }

    // Gives an empty string both for no box and for a box without text, so a test that needs a box
    // checks the list first.
    std::wstring LastBoxText() const
    {
        const auto& boxes = backend.windows.MessageBoxes();
        return boxes.empty() ? std::wstring() : boxes.back().text;
    }

    TeskTest::TempDir mDir;
    std::string mOldFolder;
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
};

} // namespace

// All cases run on one application in the order listed, so each key finds the state that the
// earlier ones left. A false result means the widgets get the key as well, even where it has
// switched something.
TEST_F(DeveloperKeysTest, OnlyTheReadOutKeysReachTheWidgetsToo)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    struct Case
    {
        int key;
        std::initializer_list<int> held;
        bool taken;
    };
    // F2 is listed twice because the first press starts the profiler and the second one reports.
    // Its report is the first box of the run, which is why the check below looks at the front of
    // the list and not at the back.
    const Case cases[] = {
        {VK_F2, {}, false}, {VK_F2, {}, false},      {VK_F3, {}, false},         {VK_F3, {VK_SHIFT}, false},
        {VK_F8, {}, true},  {VK_F10, {}, true},      {VK_F10, {VK_SHIFT}, true}, {VK_F10, {VK_CONTROL}, true},
        {VK_F11, {}, true}, {'R', {VK_MENU}, false}, {'R', {}, false},           {VK_F5, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Press(c.key, c.held), c.taken) << "key " << c.key;
    EXPECT_EQ(backend.windows.MessageBoxes().front().caption, L"Perf Results") << "the second F2 reports";
}

TEST_F(DeveloperKeysTest, SlowMotionAndSingleSteps)
{
    Press(VK_F10, {VK_CONTROL});
    EXPECT_EQ(app.mUpdateMultiplier, 0.25);
    Press(VK_F10, {VK_CONTROL});
    EXPECT_EQ(app.mUpdateMultiplier, 1.0);
    // A speed other than the two that the key switches between goes to slow motion: 1.5 becomes
    // 0.25, not 1.0, and is not remembered.
    app.mUpdateMultiplier = 1.5;
    Press(VK_F10, {VK_CONTROL});
    EXPECT_EQ(app.mUpdateMultiplier, 0.25);

    // Plain F10 enters step mode and Shift+F10 leaves it; the update multiplier has no part in
    // this.
    Press(VK_F10);
    EXPECT_EQ(app.mStepMode, 1);
    Press(VK_F10, {VK_SHIFT});
    EXPECT_EQ(app.mStepMode, 0);
}

// Shift+F3 changes the mode 0, 1, 0, 1 and never hides the read-out, even on the way back to mode
// 0. Hiding is left to plain F3, which finds the read-out on and so switches it off.
TEST_F(DeveloperKeysTest, ShiftF3CyclesTheReadOutAndKeepsItOn)
{
    Press(VK_F3, {VK_SHIFT});
    EXPECT_EQ(app.mOverlayMode, 1);
    Press(VK_F3, {VK_SHIFT});
    EXPECT_EQ(app.mOverlayMode, 0);
    Press(VK_F3, {VK_SHIFT});
    EXPECT_EQ(app.mOverlayMode, 1);
    EXPECT_TRUE(app.mShowOverlay);
    Press(VK_F3);
    EXPECT_FALSE(app.mShowOverlay);
}

TEST_F(DeveloperKeysTest, ShiftF8Switches3DOffAndSaysSo)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    // Set after InitDisplay, so the key finds 3D on whatever the set-up decided.
    app.mDDInterface->mIs3D = true;
    Press(VK_F8, {VK_SHIFT});
    EXPECT_FALSE(app.Is3D());
    EXPECT_TRUE(app.m3DChangedThisSession);
    // Has to stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_FALSE(backend.windows.MessageBoxes().empty());
    EXPECT_EQ(backend.windows.MessageBoxes().back().caption, L"Mode Switch");
    EXPECT_EQ(LastBoxText(), L"3D-Mode: OFF");
}

TEST_F(DeveloperKeysTest, TheFrameRateReadOutIsDrawnAtTheBottomRight)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    // The widget manager must draw into the same image whose pixels are read below.
    app.mWidgetManager->mScreenImage = app.mDDInterface->GetScreenImage();
    Image* screen = app.mDDInterface->GetScreenImage();
    Graphics background(screen);
    // This colour is neither black nor bright in any channel, so untouched background is counted
    // neither as box nor as text.
    background.SetColor(Color(30, 90, 60));
    background.FillRect(0, 0, 160, 120);
    Press(VK_F3);
    ASSERT_TRUE(app.DrawFrame());

    uint32_t* bits = static_cast<MemoryImage*>(screen)->GetBits();
    ASSERT_NE(bits, nullptr);
    // The read-out is 50 pixels wide and ends 10 pixels from the right and bottom edges.
    int black = 0;
    int white = 0;
    int outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
        {
            uint32_t rgb = bits[y * 160 + x] & 0xFFFFFF;
            // Columns run from 160 - 10 - 50 = 100 to 149 and rows end at 120 - 10 - 1 = 109. Row
            // 60 is only a generous upper limit, as the height of the box is not tested.
            bool inBox = x >= 100 && x < 150 && y >= 60 && y < 110;
            if (!inBox)
                outside += rgb == 0 ? 1 : 0;
            else if (rgb == 0)
                ++black;
            else if ((rgb & 0x808080) == 0x808080)
                ++white;
        }
    EXPECT_EQ(bits[109 * 160 + 149] & 0xFFFFFF, 0u) << "the box reaches the corner less the margin";
    EXPECT_NE(bits[110 * 160 + 150] & 0xFFFFFF, 0u) << "the margin stays as it was";
    EXPECT_GT(black, 200);
    EXPECT_GT(white, 20) << "the text \"FPS: 0\"";
    EXPECT_EQ(outside, 0);
    // For a person to look at.
    TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/developer_overlay.png",
                           std::vector<uint32_t>(bits, bits + 160 * 120), 160, 120);
}

TEST_F(DeveloperKeysTest, AScreenshotTakesTheNextNumberAndHoldsTheFrame)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    Image* screen = app.mDDInterface->GetScreenImage();
    Graphics g(screen);
    g.SetColor(Color(200, 40, 10));
    g.FillRect(0, 0, 160, 120);
    g.SetColor(Color(0, 0, 255));
    g.FillRect(10, 20, 30, 40);

    // The frame as the screen holds it (the surface fills round in their own way).
    const uint32_t* frame = static_cast<MemoryImage*>(screen)->GetBits();
    ASSERT_NE(frame, nullptr);
    const uint32_t background = frame[0] & 0xFFFFFF;
    // Column 15, row 25 lies inside the blue rectangle, which covers columns 10 to 39 and rows 20
    // to 59; pixel 0 lies outside it.
    const uint32_t box = frame[25 * 160 + 15] & 0xFFFFFF;
    EXPECT_NE(background, box);

    // The next number is one above the highest in use, compared as numbers: 3 and 10 give 11,
    // although "image3" sorts after "image10" as text. The file shot50 has another prefix and must
    // not count.
    mDir.Write("_screenshots/image3.tga", "x");
    mDir.Write("_screenshots/image10.tga", "x");
    mDir.Write("_screenshots/shot50.tga", "x");
    EXPECT_TRUE(Press(VK_F11));

    ImageLib::Image* shot = ImageLib::ReadTGA(mDir.File("_screenshots/image11.tga"));
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->GetWidth(), 160);
    ASSERT_EQ(shot->GetHeight(), 120);
    EXPECT_EQ(shot->GetBits()[0] & 0xFFFFFF, background);
    EXPECT_EQ(shot->GetBits()[25 * 160 + 15] & 0xFFFFFF, box);
    // Near the colours drawn.
    EXPECT_NEAR(static_cast<int>(background >> 16), 200, 2);
    EXPECT_NEAR(static_cast<int>(box & 0xFF), 255, 2);
    // The reader hands over ownership of the picture.
    delete shot;
    EXPECT_EQ(app.mDDInterface->mDrawSurface != nullptr, true) << "the display keeps its surface";
}

TEST_F(DeveloperKeysTest, WithoutADisplayAScreenshotWritesNothing)
{
    delete app.mDDInterface;
    // Cleared along with the delete, so that neither the screenshot nor the application's
    // destructor reaches the deleted object.
    app.mDDInterface = nullptr;
    app.TakeScreenshot();
    EXPECT_NE(access(mDir.File("_screenshots/image1.tga").c_str(), F_OK), 0);
}
