/*
 * Checks what a cut-scene puts on screen, in pixels and in recorded text lines: the stretched or
 * placed picture, alpha from the lower half or from a second video, the cross-fade and the
 * subtitles. A test writes its clip and settings first, builds an Intro over them, moves its clock
 * with Run at 0.01 s an update and then draws; drawing is what brings a due frame into the
 * picture. Video colours are compared with a tolerance because the clips are lossily compressed.
 */
#include "FontData.h"
#include "ImageFont.h"
#include "IntroFixture.h"
#include "ResourceIds.h"
#include "VideoClip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Tesk;
using IntroTest::IntroFixture;
using IntroTest::Near;
using IntroTest::PixelOf;

namespace
{

using IntroDraw = IntroFixture;

// Multiplying by 0x010101 copies the level into red, green and blue: Grey(90) is 0xFF5A5A5A. A
// level above 255 would spill into the next channel.
std::uint32_t Grey(int level, int alpha = 255)
{
    return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(level) * 0x010101u;
}

// Reads three bytes, red first, and packs them below the alpha: {30, 160, 60} with alpha 90 gives
// 0x5A1EA03C.
std::uint32_t Argb(const std::uint8_t* rgb, int alpha = 255)
{
    return static_cast<std::uint32_t>(alpha) << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

TEST_F(IntroDraw, FullScreenStretchesTheFrameOverTheScreen)
{
    WriteVideo("show", 5);
    Intro intro(&mApp, "show", -1, 1, 0.0f, false);
    std::vector<std::uint32_t> screen = DrawScreen(intro);
    ASSERT_NE(intro.mFrame, nullptr);
    EXPECT_EQ(intro.mFrame->GetWidth(), 64);
    EXPECT_EQ(intro.mFrame->GetHeight(), 48);
    // The 64 x 48 frame doubled onto 128 x 96: grey of frame 0 left, red over blue right.
    EXPECT_TRUE(Near(screen[40 * kWidth + 30], Grey(VideoTest::GreyOf(0)), 8));
    EXPECT_TRUE(Near(screen[20 * kWidth + 100], Argb(VideoTest::kRed), 12));
    EXPECT_TRUE(Near(screen[80 * kWidth + 100], Argb(VideoTest::kBlue), 12));
    // At 0.25 s frame 1, due at 0.1 s, is passed over for frame 2, due at 0.2 s.
    Run(intro, 25);
    screen = DrawScreen(intro);
    EXPECT_TRUE(Near(screen[40 * kWidth + 30], Grey(VideoTest::GreyOf(2)), 8)) << "frame 1 is 0.15 s late";
}

TEST_F(IntroDraw, PassiveDrawsAtItsPlaceWithItsOpacity)
{
    WriteVideo("inset", 20);
    Intro intro(&mApp, "inset", 0, 1, 0.0f, true);
    intro.SetPlacement(10, 20);
    intro.SetOpacity(255);
    Run(intro, 50);
    // Frame 4 is exactly 0.1 s late, so still shown once; frame 5 comes with the next draw.
    intro.Draw(nullptr);
    std::vector<std::uint32_t> screen = DrawScreen(intro);
    // Half faded in: grey of frame 5 at half strength over black.
    int level = VideoTest::GreyOf(5) * 127 / 255;
    EXPECT_TRUE(Near(screen[(20 + 10) * kWidth + 10 + 5], Grey(level), 8));
    EXPECT_EQ(screen[5 * kWidth + 5], 0xFF000000u) << "outside the picture";
    EXPECT_EQ(screen[(20 + 48) * kWidth + 10 + 5], 0xFF000000u) << "below the picture";
}

TEST_F(IntroDraw, StackedAlphaComesFromTheLowerHalf)
{
    // 64 x 96 frames: colour above, its alpha (grey 90) below.
    Platform::VideoEncodeSettings tall;
    tall.height = 96;
    std::vector<std::uint8_t> picture(64 * 96 * 3);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x)
        {
            std::uint8_t* px = &picture[(y * 64 + x) * 3];
            const std::uint8_t colour[3] = {30, 160, 60};
            for (int c = 0; c < 3; ++c)
                px[c] = y < 48 ? colour[c] : 90;
        }
    Platform::TheoraEncoder encoder(tall);
    encoder.AddFrame(picture.data());
    VideoTest::WriteClip(mDir.File("Video/mask_.ogg"), encoder.Finish());
    Intro intro(&mApp, "mask_", 0, 1, 0.0f, true);
    intro.Draw(nullptr);
    ASSERT_NE(intro.mFrame, nullptr);
    EXPECT_EQ(intro.mFrame->GetHeight(), 48);
    const std::uint8_t colour[3] = {30, 160, 60};
    // The colour stays at full strength beside alpha 90 and is not multiplied by it. The second
    // point, (63, 47), is the last pixel above the seam between the halves.
    EXPECT_TRUE(Near(PixelOf(intro.mFrame.get(), 20, 20), Argb(colour, 90), 10));
    EXPECT_TRUE(Near(PixelOf(intro.mFrame.get(), 63, 47), Argb(colour, 90), 10));
}

TEST_F(IntroDraw, SeparateAlphaVideoGivesTheAlpha)
{
    WriteVideo("glow", 10);
    Platform::VideoEncodeSettings slow;
    slow.fps = 5;
    VideoTest::WriteClip(mDir.File("Video/glow_.ogg"), VideoTest::EncodeSolidClip(slow, 5, 100, 100, 100));
    Intro intro(&mApp, "glow", 0, 1, 0.0f, true);
    ASSERT_NE(intro.mAlphaClip, nullptr);
    intro.Draw(nullptr);
    EXPECT_NEAR(static_cast<int>(PixelOf(intro.mFrame.get(), 5, 5) >> 24), 100, 6);
    Run(intro, 10);
    intro.Draw(nullptr);
    // A new colour frame at 0.1 s while the alpha video's next frame is due at 0.2 s.
    EXPECT_TRUE(Near(PixelOf(intro.mFrame.get(), 5, 5) | 0xFF000000u, Grey(VideoTest::GreyOf(1)), 8));
    EXPECT_NEAR(static_cast<int>(PixelOf(intro.mFrame.get(), 5, 5) >> 24), 100, 6)
        << "without an alpha frame the pixels keep their alpha";
}

TEST_F(IntroDraw, AlphaVideoOfAnotherSizeGivesOpaquePixels)
{
    WriteVideo("odd", 3);
    Platform::VideoEncodeSettings small;
    small.width = 32;
    small.height = 32;
    VideoTest::WriteClip(mDir.File("Video/odd_.ogg"), VideoTest::EncodeSolidClip(small, 3, 50, 50, 50));
    Intro intro(&mApp, "odd", 0, 1, 0.0f, true);
    ASSERT_NE(intro.mAlphaClip, nullptr);
    intro.Draw(nullptr);
    ASSERT_NE(intro.mFrame, nullptr);
    // (0, 0) lies inside the 32 x 32 alpha frame and the other two points outside it; the frame's
    // 50 must show up at none of them.
    for (auto [x, y] : {std::pair{0, 0}, {40, 40}, {63, 47}})
        EXPECT_EQ(PixelOf(intro.mFrame.get(), x, y) >> 24, 255u);
}

TEST_F(IntroDraw, FrameOfAnotherSizeThanThePictureIsSkipped)
{
    // A follow-up cut-scene takes over its predecessor's picture, which may have another size.
    WriteVideo("first", 3);
    Platform::VideoEncodeSettings small;
    small.width = 32;
    small.height = 32;
    VideoTest::WriteClip(mDir.File("Video/second.ogg"), VideoTest::EncodeClip(small, 3));
    Intro first(&mApp, "first", 0, 1, 0.0f, true);
    first.Draw(nullptr);
    ASSERT_NE(first.mFrame, nullptr);
    std::uint32_t before = PixelOf(first.mFrame.get(), 40, 10);
    Intro second(&mApp, "second", 0, 1, 0.0f, true);
    // Moving the picture gives the second intro 64 x 48 pixels before its first Draw, while its
    // own frames are 32 x 32.
    second.mFrame = std::move(first.mFrame);
    second.Draw(nullptr);
    EXPECT_EQ(second.mFrame->GetWidth(), 64);
    EXPECT_EQ(PixelOf(second.mFrame.get(), 40, 10), before);
}

TEST_F(IntroDraw, SmoothKeepsTwoPicturesAndCrossFades)
{
    WriteVideo("soft", 10);
    WriteSettings("soft", R"(<settings><int name="SMOOTH" val="1"/></settings>)");
    Intro intro(&mApp, "soft", 0, 1, 0.0f, true);
    EXPECT_EQ(intro.GetFramePicture(0), nullptr) << "nothing before the first frame";
    intro.Draw(nullptr);
    ASSERT_NE(intro.mFrame2, nullptr);
    // Frame 0 went into the first picture; the next goes into the second.
    EXPECT_EQ(intro.GetFramePicture(0), intro.mFrame2.get());
    // Index 1 is the newest picture and index 0 the other, which is still waiting for its first
    // frame here.
    EXPECT_EQ(intro.GetFramePicture(1), intro.mFrame.get());
    EXPECT_EQ(intro.GetCrossFade(), 0.0f);
    Run(intro, 5);
    // Five updates would give 0.15 at rate 1; at 1.05 they give 0.1575.
    EXPECT_NEAR(intro.GetCrossFade(), 1.05f * 0.15f, 1e-4f) << "the rate grew by 0.05 at the new frame";
    // Ten updates in all reach 0.1 s, when frame 1 is due; drawing it swaps the roles of the two
    // pictures and starts the cross-fade at 0 again.
    Run(intro, 5);
    intro.Draw(nullptr);
    EXPECT_EQ(intro.GetFramePicture(0), intro.mFrame.get());
    EXPECT_TRUE(Near(PixelOf(intro.GetFramePicture(1), 5, 5), Grey(VideoTest::GreyOf(1)), 8)) << "the newest";
    EXPECT_TRUE(Near(PixelOf(intro.GetFramePicture(0), 5, 5), Grey(VideoTest::GreyOf(0)), 8)) << "the older";
    EXPECT_EQ(intro.GetCrossFade(), 0.0f);
}

TEST_F(IntroDraw, SubtitleFadesInAndOutAroundItsTimes)
{
    WriteVideo("talk", 50);
    WriteSettings("talk", R"(<settings/><subtitles><s name="HELLO" start="1" end="4"/></subtitles>)");
    mApp.SetString("HELLO", L"Hi");
    Intro intro(&mApp, "talk", -1, 1, 0.0f, false);
    struct Step
    {
        int updates;
        int alpha; // -1: nothing drawn
    };
    // The updates add up to 0.9, 1.25, 1.5, 3.0, 3.75 and 4.05 s. The alpha climbs to 200 over the
    // first 0.5 s and falls over the last 0.5 s: at 1.25 s it is 0.25 / 0.5 x 200 = 100, and at
    // 3.75 s the remaining 0.25 s gives 100 again.
    const Step steps[] = {{90, -1}, {35, 100}, {25, 200}, {150, 200}, {75, 100}, {30, -1}};
    for (const Step& step : steps)
    {
        Run(intro, step.updates);
        // The font's record keeps growing from draw to draw, so the lines of the step before have
        // to go first.
        mFont.mLines.clear();
        DrawScreen(intro);
        std::string at = "at " + std::to_string(intro.mClip->GetTime());
        if (step.alpha < 0)
        {
            EXPECT_TRUE(mFont.mLines.empty()) << at;
            continue;
        }
        ASSERT_EQ(mFont.mLines.size(), 2u) << at;
        EXPECT_EQ(mFont.mLines[0].text, "Hi");
        EXPECT_EQ(mFont.mLines[0].colour.mRed, 0) << "the shadow first";
        EXPECT_NEAR(mFont.mLines[0].colour.mAlpha, step.alpha / 2, 1) << at;
        EXPECT_EQ(mFont.mLines[1].colour.mRed, 255);
        EXPECT_NEAR(mFont.mLines[1].colour.mAlpha, step.alpha, 1) << at;
        EXPECT_EQ(mFont.mLines[0].x, mFont.mLines[1].x + 1);
        EXPECT_EQ(mFont.mLines[0].y, mFont.mLines[1].y + 1);
    }
    EXPECT_EQ(intro.mSubtitle, 1u) << "past its end the next one is current";
}

// The game's own subtitle font carries the fade's alpha into the pixels: over the black of the
// delay, white text at alpha a is at most grey a.
TEST_F(IntroDraw, TheGamesFontDrawsTheSubtitleAtItsAlpha)
{
    Tesk::ImageFont font(&mApp, TESK_TOOLS_DIR "/../program/Data/fonts/corvanemedium.txt");
    ASSERT_TRUE(font.mFontData->mLoaded);
    // This font is a local of the test; TearDown puts the earlier one back into the global.
    Tesk::FONT_CORVANEMEDIUM = &font;
    WriteVideo("fade", 10);
    // The subtitle's times lie wholly within the 3 s delay, so there is black behind it at both
    // steps.
    WriteSettings("fade", R"(<settings><int name="DELAY" val="3"/></settings>
        <subtitles><s name="Fading" start="0.2" end="2.8"/></subtitles>)");
    Intro intro(&mApp, "fade", -1, 1, 0.0f, false);
    struct Step
    {
        int updates;
        int alpha;
    };
    // 0.45 s is 0.25 s into the 0.5 s fade, which gives half of 200; 1.0 s is past the fade-in.
    const Step steps[] = {{45, 100}, {55, 200}};
    for (const Step& step : steps)
    {
        Run(intro, step.updates);
        const std::vector<std::uint32_t> screen = DrawScreen(intro);
        int brightest = 0;
        int lit = 0;
        for (std::uint32_t pixel : screen)
        {
            const int red = static_cast<int>(pixel >> 16 & 0xFF);
            EXPECT_EQ(red, static_cast<int>(pixel & 0xFF)) << "white text over black stays grey";
            // The black shadow adds no light, so the brightest pixel is one the white glyph covers
            // fully, and its level equals the alpha.
            brightest = std::max(brightest, red);
            // Counting the lit pixels keeps a single bright one from passing for a line of text.
            lit += red > 0 ? 1 : 0;
        }
        EXPECT_NEAR(brightest, step.alpha, 2) << "after " << step.updates << " more updates";
        EXPECT_GT(lit, 40) << "the whole line is drawn";
    }
}

TEST_F(IntroDraw, SubtitleDuringTheDelayIsCentredOverBlack)
{
    WriteVideo("wait", 10);
    WriteSettings("wait", R"(<settings><int name="DELAY" val="2"/></settings>
        <subtitles><s name="Wt" start="0.2" end="1.8" color="black"/></subtitles>)");
    Intro intro(&mApp, "wait", -1, 1, 0.0f, false);
    // 1.1 s lies between the end of the fade-in at 0.7 s and the start of the fade-out at 1.3 s,
    // so the alpha is the full 200.
    Run(intro, 110);
    Tesk::MemoryImage screen(&mApp);
    screen.Create(kWidth, kHeight);
    // Filled white, unlike the black of DrawScreen, so that black found afterwards comes from the
    // intro.
    std::fill(screen.GetBits(), screen.GetBits() + kWidth * kHeight, 0xFFFFFFFFu);
    {
        Tesk::Graphics g(&screen);
        intro.Draw(&g);
    }
    EXPECT_EQ(screen.GetBits()[0], 0xFF000000u) << "the screen is black while the delay runs";
    EXPECT_EQ(screen.GetBits()[kWidth * kHeight - 1], 0xFF000000u);
    ASSERT_EQ(mFont.mLines.size(), 2u);
    const auto& line = mFont.mLines[1];
    EXPECT_EQ(line.text, "Wt") << "a name without a text is shown as it stands";
    EXPECT_EQ(line.colour, Color(0, 0, 0, 200));
    // One line of 10: its box from 48 - 5 = 43, the baseline at the ascent below.
    EXPECT_EQ(line.y, 43 + 8);
    // The two letters are 12 wide together, so adding 6 gives the middle of the line, expected at
    // 64.
    EXPECT_NEAR(line.x + 6, kWidth / 2, 1) << "centred";
}

} // namespace
