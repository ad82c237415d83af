#pragma once

#include "BlockFont.h"
#include "Color.h"
#include "Font.h"
#include "Graphics.h"
#include "Intro.h"
#include "IntroHost.h"
#include "IntroVideoManager.h"
#include "MemoryImage.h"
#include "TempDir.h"
#include "TeskAppBase.h"
#include "VideoTestClips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace IntroTest
{

class RecordingHost : public Tesk::IntroHost
{
public:
    std::vector<const void*> mFades;
    std::vector<std::string> mCursors;

    void StartFade(const void* requester) override { mFades.push_back(requester); }
    void SetCursorByName(const char* name) override { mCursors.push_back(name != nullptr ? name : "(none)"); }
};

// A folder of cut-scene files made current for the test, an application with a small screen, the
// block font as the subtitle font, and headless frame waiting.
class IntroFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;

    TeskTest::TempDir mDir;
    std::filesystem::path mPrevious = std::filesystem::current_path();
    Tesk::TeskAppBase mApp;
    DrawTest::BlockFont mFont;
    Tesk::Font* mSavedFont = nullptr;
    RecordingHost mHost;

    void SetUp() override;
    void TearDown() override;

    // "Video/<name>.ogg" of the test clip, frames at 10 per second.
    void WriteVideo(const std::string& name, int frames, Platform::VideoEncodeSettings settings = {});
    void WriteSettings(const std::string& name, const std::string& xml);
    // Updates of one unit (10 ms) each.
    static void Run(Tesk::Intro& intro, int updates);
    // Draws onto a black screen of kWidth x kHeight; returns its pixels.
    std::vector<std::uint32_t> DrawScreen(Tesk::Intro& intro);
};

// The pixel of a picture.
std::uint32_t PixelOf(Tesk::Image* image, int x, int y);
::testing::AssertionResult Near(std::uint32_t pixel, std::uint32_t expected, int tolerance);

} // namespace IntroTest
