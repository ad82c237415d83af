#pragma once

#include "MenuDialog.h"
#include "StrategyGuide.h"

#include <cstdint>

namespace Tesk
{

class Image;
class MainMenu;
class ProfileInfo;

// The extras window: a menu of five extras, each a tab of the same window (0 menu, 1 hint page,
// 2 strategy guide, 3 wallpapers, 4 video, 5 achievements). Its only result is 1 (closed).
class HelpWindow : public MenuDialog
{
public:
    HelpWindow(GameApp* app, MainMenu* menu);
    ~HelpWindow() override;

    void ShowTab(int tab);
    // Turns the guide to that page; a page outside the loaded guide shows the contents page.
    bool SetGuidePage(int page);
    // One achievement at scene point (x, y); with blink a gained one reads "ACH_COMPLETE"; with
    // box it stands opaque on a black box (the game's notices).
    void DrawAchievement(Graphics* g, int index, int x, int y, bool blink, bool box);
    // Rebuilds the guide from "Data/SG/guide.xml"; an unreadable file leaves an empty contents page.
    void LoadGuide();
    void DrawGuidePage(Graphics* g, GuidePage* page);
    // The language text of the bottom button: "CLOSE" on the menu, "BACK" in an extra reached
    // through it, else "CLOSE" over a zoomed screenshot and "HOME" on the guide.
    const char* BottomButtonLabel() const;

    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    std::uint8_t mMousePressed = 0;
    float mClock = 0;
    MainMenu* mMenu;
    int mTab = 0;
    bool mFromMenu = true;
    Image* mZoomedShot = nullptr;
    GuidePages mGuidePages;
    int mGuidePage = -1;
    int mGuidePageCount = -1;
    int mWallpaper = -1;
    int mWallpaperSize = 1;

    static const char* const kWallpaperSizes[4];

private:
    SceneObject* mFrame;

    const ProfileInfo& Profile() const;
    GuidePage* CurrentGuidePage() const;
    void DrawTabTexts(Graphics* g, int alpha);
    void DrawMenuEntries(Graphics* g);
    void DrawAchievements(Graphics* g);
    bool PressMenuEntry();
    bool PressWallpaperControl();
    void SetWallpaper();
    void GuideHover(int x, int y);
    void GuideClick();
    void PlayPaperSound();
};

} // namespace Tesk
