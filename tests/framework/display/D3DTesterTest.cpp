// The 3D capability test on the software device: the verdict, a card whose blending is broken,
// the card lists, the video-memory thresholds and the verdict a demo recording carries.
#include "D3DTester.h"
#include "DisplayFixture.h"
#include "RecordingDevice.h"
#include "TempDir.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <vector>

using namespace DisplayTest;
using namespace Tesk;

namespace
{

// Runs the tester against the software display from a working directory of its own. Nothing here
// initialises the display; a test that needs that calls Init itself.
class TesterFixture : public DisplayFixture
{
protected:
    // The desktop size matters to the sums of the video memory test: 1024 * 768 pixels of 4 bytes
    // make exactly 3 MB.
    TesterFixture() : DisplayFixture(1024, 768) {}
    void SetUp() override
    {
        // Both switches are globals that outlive a test, so they are cleared before the first Run.
        gBreakAdditive = false;
        gAfterScene = nullptr;
        previous = getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
        // The card lists are opened by bare name, so the working directory decides which ones
        // count. Moving to the temporary directory keeps files lying in the starting directory out
        // of the results.
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        ASSERT_EQ(Platform::DirectDraw::Create(&dd), DD_OK);
        // The first limit is the least memory in MB that passes, the second the least that passes
        // without a warning.
        tester.SetVidMemThresholds(6, 14);
    }
    void TearDown() override
    {
        // A hook set by a test captures that test's locals by reference, and these are gone once
        // the body has returned.
        gAfterScene = nullptr;
        dd->Release();
        // Members are destroyed after TearDown, so the process has left the temporary directory by
        // the time `dir` goes.
        ASSERT_EQ(chdir(previous.c_str()), 0);
    }

    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // tester can read the whole file straight away.
    void List(const char* name, const std::string& text) { std::ofstream(dir.File(name)) << text; }

    TeskTest::TempDir dir;
    char buffer[4096] = {};
    std::string previous;
    Platform::DirectDraw* dd = nullptr;
    D3DTester tester;
};

TEST_F(TesterFixture, TheSoftwareDeviceIsSupportedAndRecommended)
{
    tester.Run(window, dd);
    EXPECT_EQ(tester.mFailureReason, "");
    EXPECT_EQ(tester.mWarning, "");
    EXPECT_FALSE(tester.mResultsChanged);
    EXPECT_TRUE(tester.mResultsKnown);
    // 2002 is the first driver year at which a card on no list counts as supported, as the card
    // list cases show.
    EXPECT_GE(tester.mDriverYear, 2002);
    // Every DirectX object of the test is released; the display's object keeps its own reference.
    EXPECT_EQ(tester.mD3DDevice, nullptr);
    EXPECT_EQ(tester.mDD7, nullptr);
    // The last picture read back is the clip test's stripes.
    EXPECT_EQ(tester.mImage.Bits()[0], 0xFF000000u);
    EXPECT_EQ(tester.mImage.Bits()[1], 0xFFFFFFFFu);
}

TEST_F(TesterFixture, ACardWithBrokenAdditiveBlendingIsUnsupported)
{
    gBreakAdditive = true;
    // The fault is produced by the recording device, so the tester has to draw through that
    // source.
    tester.mDirect3DSource = &RecordingSource;
    tester.Run(window, dd);
    EXPECT_EQ(tester.mFailureReason, "Additive blend not supported.");
}

// Changes the pixel at (x, y) of a 32-bit surface.
void Spoil(Platform::DDSurface* surface, int x, int y, std::uint32_t (*change)(std::uint32_t))
{
    DDSURFACEDESC2 desc{};
    // A failed assertion returns from this function alone; the calling hook carries on with its
    // next pixel.
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // The pitch is in bytes and may exceed the width, so the row is found on a byte pointer and x
    // is added after the cast. Pixel (11, 7) lies 7 * lPitch + 44 bytes in.
    auto* pixel =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch) + x;
    *pixel = change(*pixel);
    surface->Unlock(nullptr);
}

// One tester serves all nine cases, so each Run also has to replace the failure and the warning
// left by the run before. The clip test has no far case: its fault gives a warning, not a failure.
TEST_F(TesterFixture, EachTestNamesItsFaultAndWarnsOfAnUnevenPicture)
{
    struct Case
    {
        int scene; // 0 to 3 the blend tests in order, 4 the clip test
        bool far;  // every checked pixel far from the expected colour, or one pixel a step off
        const char* failure;
        const char* warning;
    };
    const Case cases[] = {
        {0, true, "Alpha blend Not Supported", ""},
        {0, false, "", "Alpha blend test not uniform."},
        {1, true, "Additive blend not supported.", ""},
        {1, false, "", "Additive blend test not uniform."},
        {2, true, "AlphaAdd blend not supported.", ""},
        {2, false, "", "AlphaAdd blend test not uniform."},
        {3, true, "AlphaModulated blend not supported.", ""},
        {3, false, "", "AlphaModulated blend test not uniform."},
        {4, false, "", "Clip problem detected."},
    };
    tester.mDirect3DSource = &RecordingSource;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << (c.far ? " far" : " near"));
        gAfterScene = [&c](int scene, Platform::DDSurface* target) {
            // The other scenes stay as drawn, so the message can come from the chosen test alone.
            if (scene != c.scene)
                return;
            // A far case blackens the 10 x 10 block from the corner. A near case flips the lowest
            // blue bit of one pixel, as 0x7F007F to 0x7F007E, which is within the colour tolerance
            // but differs from its neighbours. The clip case inverts one pixel, turning a black
            // stripe pixel white or a white one black.
            if (c.far)
                for (int y = 0; y < 10; ++y)
                    for (int x = 0; x < 10; ++x)
                        Spoil(target, x, y, [](std::uint32_t) { return 0u; });
            else if (c.scene < 4)
                Spoil(target, 5, 5, [](std::uint32_t p) { return p ^ 1u; });
            else
                Spoil(target, 11, 7, [](std::uint32_t p) { return p ^ 0xFFFFFFu; });
        };
        tester.Run(window, dd);
        EXPECT_EQ(tester.mFailureReason, c.failure);
        EXPECT_EQ(tester.mWarning, c.warning);
    }
}

TEST_F(TesterFixture, ATwentyFourBitDesktopFailsTheFirstTest)
{
    Platform::GetDisplaySettings().desktopBits = 24;
    int scenes = 0;
    // Counting scenes shows how far the run got before it gave up.
    gAfterScene = [&](int, Platform::DDSurface*) { ++scenes; };
    tester.mDirect3DSource = &RecordingSource;
    tester.Run(window, dd);
    EXPECT_EQ(tester.mFailureReason, "Can't test 24-bit mode.");
    // The alpha test drew its pictures; its read-back refused the depth, and no test followed.
    EXPECT_EQ(scenes, 1);
}

TEST_F(TesterFixture, CardListsDecideWithTheBlockListFirst)
{
    struct Case
    {
        const char* allowList; // null: no file
        const char* blockList;
        int driverYear;
        const char* description;
        bool supported;
    };
    // A list line matches when, trimmed and without regard to case, it occurs in the description.
    // An allow list that does not name the card rejects it even with a 2005 driver. With no lists,
    // a 2001 driver passes for the known makers alone, and 2002 is enough for an unknown one.
    const Case cases[] = {
        {"Fast 3D\n", "  fast 3d pro  \n", 2005, "Maker Fast 3D Pro", false}, // blocked even when allowed
        {"\n   \nFast 3D\n", nullptr, 2005, "Maker FAST 3d Pro", true},
        {"Other Card\n", nullptr, 2005, "Maker Fast 3D Pro", false},
        {nullptr, nullptr, 2001, "Some ATI Rage", true},
        {nullptr, nullptr, 2001, "Unknown Maker Card", false},
        {nullptr, nullptr, 2001, "NVIDIA thing", true},
        {nullptr, nullptr, 2001, "Radeon thing", true},
        {nullptr, nullptr, 2002, "Unknown Maker Card", true},
        {nullptr, "", 2005, "Tesk software display", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // The cases share one directory, so lists of the previous case must go first. Removing a
        // file that is not there just returns an error, which is ignored.
        std::remove("vhw.dat");
        std::remove("vhwb.dat");
        if (c.allowList != nullptr)
            List("vhw.dat", c.allowList);
        if (c.blockList != nullptr)
            List("vhwb.dat", c.blockList);
        // Set by hand because no Run comes before the query to find the year.
        tester.mDriverYear = c.driverYear;
        EXPECT_EQ(tester.IsSupportedCard(c.description), c.supported);
    }
}

TEST_F(TesterFixture, AnUnlistedCardIsTestedButNotRecommended)
{
    // The list names another card, so the software display passes the drawing tests and gets a
    // warning in place of a failure.
    List("vhw.dat", "Some Other Card\n");
    tester.Run(window, dd);
    EXPECT_EQ(tester.mFailureReason, "");
    EXPECT_EQ(tester.mWarning, "Unsupported video card: Tesk software display");
}

TEST_F(TesterFixture, VideoMemoryCountsTheDesktopBackIn)
{
    struct Case
    {
        std::uint64_t megabytes;
        const char* failure;
        const char* warning;
        bool changed; // the set-up did not get past the check
    };
    // 1024 x 768 x 32 bits is 3 MB of desktop.
    const Case cases[] = {
        {8, "", "Low video memory.", false}, {2, "Not enough video memory.", "", true}, {11, "", "", false}};
    // With the desktop added, 8 MB counts as 11, between the limits of 6 and 14, and warns. 2 MB
    // counts as 5 and fails. 11 MB counts as exactly 14 and passes, so a limit itself is enough.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.megabytes);
        Platform::GetDisplaySettings().videoMemoryBytes = c.megabytes << 20;
        // The failing second case sets the flag, and the third expects it false.
        tester.mResultsChanged = false;
        tester.Run(window, dd);
        EXPECT_EQ(tester.mFailureReason, c.failure);
        EXPECT_EQ(tester.mWarning, c.warning);
        EXPECT_EQ(tester.mResultsChanged, c.changed);
    }
}

TEST_F(TesterFixture, ASetUpFailingBeforeTheMemoryCheckMarksTheResultsChanged)
{
    Platform::GetDisplaySettings().failDirectDraw = true;
    // With no DirectDraw object passed in, the tester has to create one, and that is the call made
    // to fail.
    tester.Run(window, nullptr);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
    // the error text after it is left open.
    EXPECT_EQ(tester.mFailureReason.rfind("DXError - DirectDrawCreateEx: ", 0), 0u) << tester.mFailureReason;
    EXPECT_TRUE(tester.mResultsChanged);
}

// A recorded run's verdict comes back on playback, where the card itself is not tested.
TEST_F(TesterFixture, DemoPlaybackTakesTheRecordedVerdictWithoutTesting)
{
    // Records a failing verdict, which the restored settings would not give on playback. The two
    // cannot be confused.
    Platform::GetDisplaySettings().videoMemoryBytes = 2ull << 20;
    app.mRecordingDemo = true;
    tester.Run(window, dd);
    app.mRecordingDemo = false;
    ASSERT_EQ(tester.mFailureReason, "Not enough video memory.");
    ASSERT_TRUE(tester.mResultsChanged);

    Platform::ResetDisplaySettings();
    app.mPlayingDemo = true;
    // Copied first, so that SetData is not handed the buffer's own storage.
    const std::vector<std::uint8_t> recorded = app.mDemoBuffer.mData;
    app.mDemoBuffer.SetData(recorded);
    int scenes = 0;
    gAfterScene = [&](int, Platform::DDSurface*) { ++scenes; };
    D3DTester player;
    player.mDirect3DSource = &RecordingSource;
    // A value that neither run produces: finding it replaced proves that the recorded warning was
    // read, even though it was empty.
    player.mWarning = "live";
    player.Run(window, dd);
    app.mPlayingDemo = false;
    EXPECT_EQ(scenes, 0);
    EXPECT_FALSE(player.mResultsKnown) << "no set-up ran";
    EXPECT_EQ(player.mFailureReason, "Not enough video memory.");
    EXPECT_EQ(player.mWarning, "");
    EXPECT_TRUE(player.mResultsChanged);
}

TEST(TestImage, UniformityAndDistance)
{
    D3DTestImage image(10, 10);
    image.FillRect(0, 0, 10, 10, 0xFF7F007F);
    // Starts at a value no count can have, so the zero below must have been written by the call.
    int bad = -1;
    // The result tells whether the pixels equal one another; `bad` counts those too far from the
    // expected colour. The two are independent, as the darker fill below shows with a uniform
    // picture of 100 bad pixels.
    EXPECT_TRUE(image.CheckUniform(0x7F007F, &bad, 10, 10));
    EXPECT_EQ(bad, 0);
    // One step off in red everywhere: distance 1, uniform.
    image.FillRect(0, 0, 10, 10, 0xFF80007F);
    EXPECT_TRUE(image.CheckUniform(0x7F007F, &bad, 10, 10));
    EXPECT_EQ(bad, 0);
    // 32 steps too dark in red and blue: distance 2048.
    image.FillRect(0, 0, 10, 10, 0xFF5F005F);
    EXPECT_TRUE(image.CheckUniform(0x7F007F, &bad, 10, 10));
    EXPECT_EQ(bad, 100);
    // One pixel is a single step lower in blue: too little to be bad, enough to break uniformity.
    image.FillRect(3, 3, 1, 1, 0xFF5F005E);
    EXPECT_FALSE(image.CheckUniform(0x5F005F, &bad, 10, 10));
    EXPECT_EQ(bad, 0);
    image.FillStripes();
    EXPECT_EQ(image.CountStripeErrors(10, 10, 0, 0), 0);
    // (4, 4) lies in a black stripe, so a white pixel there is one error.
    image.FillRect(4, 4, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(image.CountStripeErrors(10, 10, 0, 0), 1);
    // A size with one zero side empties both.
    image.Resize(0, 5);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
}

TEST_F(TesterFixture, TheDisplayRunsTheTesterOnceAndTurns3DOnWhenAskedTo)
{
    app.mAutoEnable3D = true;
    ASSERT_EQ(display->Init(window, true), RESULT_OK) << display->mErrorString;
    ASSERT_NE(display->mD3DTester, nullptr);
    EXPECT_TRUE(display->mIs3D);
    EXPECT_EQ(display->mD3DTester->mFailureReason, "");
    EXPECT_TRUE(app.Is3DSupported());
    EXPECT_TRUE(app.Is3DRecommended());
    D3DTester* first = display->mD3DTester;
    ASSERT_EQ(display->Init(window, true), RESULT_OK);
    // The second Init keeps the tester of the first, so its verdict stays and the card is not
    // tested again.
    EXPECT_EQ(display->mD3DTester, first);
}

} // namespace
