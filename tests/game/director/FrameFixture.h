#pragma once

#include "BlockFont.h"
#include "DiaryFixture.h"
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace FrameTest
{

// A bare application on a screen of that size.
struct FrameApp : Tesk::TeskAppBase
{
    FrameApp(int width, int height, bool wide)
    {
        mWidth = width;
        mHeight = height;
        mWideScreen = wide;
    }
};

// The fake services over a bare application.
class FrameServices : public DirectorTest::FakeServices
{
public:
    explicit FrameServices(Tesk::TeskAppBase* app) : mApp(app) {}
    Tesk::TeskAppBase* GetApp() override { return mApp; }
    Tesk::SceneObject* FindCursorObject(const char* name) override;

    Tesk::TeskAppBase* mApp;
    // The board's cursor scene ("cursor": one 12 x 12 object "cursor").
    std::unique_ptr<Tesk::KivFile> mCursors;
};

// Block fonts stand in for the small and medium resource fonts for the fixture's life.
struct FrameFonts
{
    FrameFonts();
    ~FrameFonts();
    FrameFonts(const FrameFonts&) = delete;
    FrameFonts& operator=(const FrameFonts&) = delete;

    DrawTest::BlockFont small;
    DrawTest::BlockFont medium;
};

// Colours of the fixture's pictures.
constexpr std::uint32_t kRoomColour = 0xFF204060;
constexpr std::uint32_t kCloseUpColour = 0xFF605020;
constexpr std::uint32_t kPanelColour = 0xFF808080;
constexpr std::uint32_t kFrameColour = 0xFFC0A000;
constexpr std::uint32_t kKeyColour = 0xFFE03030;
constexpr std::uint32_t kCursorColour = 0xFF00FFFF;

struct GameOptions
{
    int width = 1280;
    int height = 800;
    bool wide = true;
    // Twelve listed objects on the hidden-object screen.
    int hoObjects = 12;
    // Global items KEY0.. given at the start, with "BIG_" twins twice as wide.
    int items = 0;
    bool bigTwins = true;
    // The height of the panel's PANEL picture.
    int panelHeight = 130;
};

// A game of scenes compiled from descriptions: ROOM (a 1280 x 800 picture), HOSCENE (a
// hidden-object screen listing OBJ1.. and giving OBJ1), CLOSEUP (a 600 x 400 close-up of ROOM),
// the panel "gui_panel" (PANEL 1280 x 130 unless asked otherwise, SLOT, the arrows, the buttons), "Items"
// (KEY0.., OBJ1 and their BIG_ twins), "frame_big", "frame_small" and "Tip". ROOM is shown.
struct FrameGame
{
    explicit FrameGame(const GameOptions& options = {});
    ~FrameGame();

    Tesk::ScreenSelect& Screens() { return *player.mScreenSelect; }
    Tesk::ScreenRecord& Screen(const char* name);
    void Show(const char* name);
    // A frame drawn into a fresh picture of the screen's size.
    std::unique_ptr<Tesk::MemoryImage> Frame();
    // Runs updates of the given length in hundredths of a second.
    void Run(float elapsed, int count = 1);

    FrameFonts fonts;
    FrameApp app;
    FrameServices services;
    DirectorTest::GameFolder folder;
    std::string compileError;
    Tesk::Player player;
};

std::uint32_t PixelAt(const Tesk::MemoryImage& image, int x, int y);
using DiaryTest::Near;
// Writes the picture as a PNG under the build folder's test output, for a look.
void Keep(const Tesk::MemoryImage& image, const std::string& name);

} // namespace FrameTest
