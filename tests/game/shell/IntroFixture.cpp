/*
 * Gives a cut-scene test its own surroundings: SetUp moves into a temporary folder, sets a small
 * screen size and installs the test's font and host, and TearDown takes font, host and folder
 * back. The Write helpers put clips and settings under Video in that folder, and Run and
 * DrawScreen then move and draw an Intro built over them.
 */
#include "IntroFixture.h"

#include "PixelFill.h"
#include "ResourceIds.h"

#include <cstdlib>

namespace IntroTest
{

void IntroFixture::SetUp()
{
    std::filesystem::current_path(mDir.Path());
    mApp.mWidth = kWidth;
    mApp.mHeight = kHeight;
    mSavedFont = Tesk::FONT_CORVANEMEDIUM;
    Tesk::FONT_CORVANEMEDIUM = &mFont;
    Tesk::SetIntroHost(&mHost);
    // Waiting for frames keeps a draw from depending on how fast the decoding runs.
    Tesk::EnsureIntroVideoManager().SetWaitForFrames(true);
}

void IntroFixture::TearDown()
{
    // The host and the font are members of the fixture, so the globals must not point at them once
    // the test object is gone.
    Tesk::SetIntroHost(nullptr);
    Tesk::FONT_CORVANEMEDIUM = mSavedFont;
    std::filesystem::current_path(mPrevious);
}

void IntroFixture::WriteVideo(const std::string& name, int frames, Platform::VideoEncodeSettings settings)
{
    VideoTest::WriteClip(mDir.File("Video/" + name + ".ogg"), VideoTest::EncodeClip(settings, frames));
}

void IntroFixture::WriteSettings(const std::string& name, const std::string& xml)
{
    mDir.Write("Video/" + name + ".xml", xml);
}

void IntroFixture::Run(Tesk::Intro& intro, int updates)
{
    for (int i = 0; i < updates; ++i)
        intro.Update(1.0f);
}

std::vector<std::uint32_t> IntroFixture::DrawScreen(Tesk::Intro& intro)
{
    Tesk::MemoryImage screen(&mApp);
    screen.Create(kWidth, kHeight);
    std::uint32_t* bits = screen.GetBits();
    TeskTest::FillPixels(bits, static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000u);
    screen.NotifyBitsChanged();
    {
        Tesk::Graphics g(&screen);
        intro.Draw(&g);
    }
    bits = screen.GetBits();
    return std::vector<std::uint32_t>(bits, bits + kWidth * kHeight);
}

std::uint32_t PixelOf(Tesk::Image* image, int x, int y)
{
    // The cast is unchecked: the image must be a MemoryImage and the point must lie inside it.
    auto* memory = static_cast<Tesk::MemoryImage*>(image);
    return memory->GetBits()[y * memory->GetWidth() + x];
}

::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        int a = static_cast<int>((pixel >> shift) & 0xFF);
        int b = static_cast<int>((expected >> shift) & 0xFF);
        // Alpha counts like the colours, and the limit itself still passes: 100 against 92 is near
        // at tolerance 8.
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << pixel << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace IntroTest
