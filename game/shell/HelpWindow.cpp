/*
 * Runs the extras window: its tabs, its guide pages, its wallpaper choice and its buttons. The
 * tabs share one scene, and ShowTab switches between them by hiding and showing objects according
 * to name prefix. MouseMove keeps the object under the pointer in mHover, MouseDown acts on it,
 * and MouseUp completes the bottom button and sets the pending result. Guide text and screenshots
 * are not scene objects, so they go through their own hover and click methods.
 */
#include "HelpWindow.h"

#include "BigMessage.h"
#include "GameApp.h"
#include "MainMenu.h"
#include "PlatformSystem.h"
#include "SceneRoster.h"
#include "SceneText.h"
#include "Wallpaper.h"
#include "XmlText.h"

#include <cstdio>

namespace Tesk
{

namespace
{

// Far above any guide; a larger file is not read.
constexpr int kMaxGuideBytes = 1 << 20;

// ShowTab hides all of these before it shows the new tab's own, so a prefix used by a new tab
// belongs here too.
const char* const kTabPrefixes[] = {"!",      "HINT_BG", "E",  "A",      "SLOT",        "BULLET",
                                    "RARROW", "LARROW",  "WP", "FROZEN", "VIDEO_FROZEN"};

} // namespace

const char* const HelpWindow::kWallpaperSizes[4] = {"800x600", "1024x768", "1280x800", "1280x960"};

HelpWindow::HelpWindow(GameApp* app, MainMenu* menu) : MenuDialog(app, 9, kExtrasScene), mMenu(menu)
{
    app->RequireScene(*this);
    // Centres a scene 1280 wide: the offset is 0 on a screen of 1280 and -128 on one of 1024.
    mOriginX = app->mWidth / 2 - 640;
    mFrame = FindObject("FRAME");
    ShowTab(0);
    BlackenCaptions();
    if (SceneObject* pushed = FindObject("CLOSE_PUSHED"))
        pushed->mInvisible = 1;
    SetShown(FindObject("OK_Pressed"), false);
    SetShown(FindObject("OK"), true);
    SetShown(FindObject("Ok_HIGHLIGHT"), false);
    // The lock stays hidden as a scene object; DrawMenuEntries places and draws it for each locked
    // extra.
    HideObjectsByPrefix("LOCKED", false);
}

HelpWindow::~HelpWindow()
{
    mGameApp->PlaySound("FROZEN", 1.0f, 1.0f, true, false);
}

const ProfileInfo& HelpWindow::Profile() const
{
    // Without a menu the player's record is a fresh one: every extra open, nothing gained.
    static const ProfileInfo fresh;
    return mMenu != nullptr ? mMenu->mProfile : fresh;
}

void HelpWindow::ShowTab(int tab)
{
    // The old index may name an object that the new tab hides.
    mHover = -1;
    mTab = tab;
    for (const char* prefix : kTabPrefixes)
        HideObjectsByPrefix(prefix, false);
    // Must come before the switch, since tab 4 starts this sound again. On the other tabs it ends
    // here.
    mGameApp->PlaySound("FROZEN", 1.0f, 1.0f, true, false);
    switch (tab)
    {
    case 0:
        ShowObjectsByPrefix("E", false);
        break;
    case 1:
        ShowObjectsByPrefix("!", false);
        ShowObjectsByPrefix("HINT_BG", false);
        break;
    case 2:
        for (const char* name : {"SLOT", "RARROW", "LARROW"})
            SetShown(FindObject(name), true);
        LoadGuide();
        break;
    case 3:
        ShowObjectsByPrefix("WP", false);
        // Showing the prefix "WP" also brought up the selection marks "WP1S" to "WP4S"; they go
        // away again because nothing is chosen yet.
        for (int j = 1; j <= 4; ++j)
            SetShown(FindObject(("WP" + std::to_string(j) + "S").c_str()), false);
        mWallpaper = -1;
        mWallpaperSize = 1;
        break;
    case 4:
        SetShown(FindObject("FROZEN"), true);
        SetShown(FindObject("VIDEO_FROZEN"), true);
        mGameApp->PlaySound("FROZEN", 1.0f, 1.0f, false, false);
        break;
    // Tab 5 shows no objects here: DrawAchievements draws the icons itself.
    default:
        break;
    }
}

void HelpWindow::LoadGuide()
{
    // Points into a picture that the old pages own, so it has to go before they are rebuilt.
    mZoomedShot = nullptr;
    std::string text;
    if (!ReadPakText("Data/SG/guide.xml", kMaxGuideBytes, text))
        text.clear();
    ParseGuide(text.data(), text.size(), mGuidePages);
    mGuidePage = 0;
    mGuidePageCount = static_cast<int>(mGuidePages.size());
}

bool HelpWindow::SetGuidePage(int page)
{
    // An empty guide also ends up at page 0, and CurrentGuidePage then returns null; callers must
    // check for that.
    mGuidePage = page >= 0 && page < static_cast<int>(mGuidePages.size()) ? page : 0;
    return true;
}

GuidePage* HelpWindow::CurrentGuidePage() const
{
    return mGuidePage >= 0 && mGuidePage < static_cast<int>(mGuidePages.size())
               ? mGuidePages[static_cast<std::size_t>(mGuidePage)].get()
               : nullptr;
}

void HelpWindow::Update(float elapsed)
{
    StepFade(elapsed);
    // Drives the blinking of gained achievements, which changes phase each time this clock has
    // moved on by 4, that is, after 400 of elapsed.
    mClock += elapsed * 0.01f;
    KivFile::Update(elapsed);
}

void HelpWindow::PlayPaperSound()
{
    mGameApp->PlaySound("PAPER", 1.0f, 1.0f, false, false);
}

void HelpWindow::MouseMove(int x, int y)
{
    // While a button is held, mHover stays on what was pressed, so MouseUp completes that press
    // wherever the pointer has gone.
    if (mMousePressed == 0)
    {
        EnsureImages();
        mHover = HitTest(x, y, 0);
    }
    if (mTab == 2)
        GuideHover(x, y);
}

bool HelpWindow::PressMenuEntry()
{
    for (int k = 1; k <= 5; ++k)
    {
        if (!HoverIs(("E" + std::to_string(k)).c_str()))
            continue;
        PlayButtonSound();
        mHover = -1;
        if (Profile().mExtras[k - 1])
            ShowTab(k);
        else
            ShowMessageBox(mGameApp->GetString("EXTRA_LOCKED"), mGameApp->GetString("EXTRA"), false, false,
                           false, false);
        // Ends the press here, so MouseMove follows the pointer again without waiting for a
        // release.
        mMousePressed = 0;
        return true;
    }
    return false;
}

bool HelpWindow::PressWallpaperControl()
{
    if (HoverIs("WP_R") || HoverIs("WP_L"))
    {
        PlayButtonSound();
        // Adding 3 modulo 4 steps back by one without going negative: size 1 goes to 0, and size 0
        // to 3.
        mWallpaperSize = (mWallpaperSize + (HoverIs("WP_R") ? 1 : 3)) % 4;
        return true;
    }
    for (int j = 1; j <= 4; ++j)
        if (HoverIs(("WP" + std::to_string(j)).c_str()))
        {
            for (int mark = 1; mark <= 4; ++mark)
                SetShown(FindObject(("WP" + std::to_string(mark) + "S").c_str()), mark == j);
            mWallpaper = j;
            return true;
        }
    if (HoverIs("WP_SET"))
    {
        PlayButtonSound();
        mHover = -1;
        SetWallpaper();
        // Its message box took this press's release.
        mMousePressed = 0;
        return true;
    }
    return false;
}

void HelpWindow::SetWallpaper()
{
    if (mWallpaper == -1)
    {
        ShowMessageBox(mGameApp->GetString("SETWALLPAPERH"), mGameApp->GetString("SETWALLPAPER"), false,
                       false, false, false);
        return;
    }
    std::string folder = Platform::GetProgramFolder();
    // The name below begins with its own separator, so the folder's last character is dropped.
    if (!folder.empty())
        folder.pop_back();
    char name[64];
    std::snprintf(name, sizeof(name), "\\Wallpapers\\Velmoor_WP_%d_%s.JPG", mWallpaper,
                  kWallpaperSizes[mWallpaperSize]);
    // The picture goes where the platform keeps wallpapers, out of the game's sight: the player
    // is told whether it arrived.
    const bool set = Platform::GetWallpaper().Set(folder + name);
    ShowMessageBox(mGameApp->GetString(set ? "WALLPAPER_SET" : "WALLPAPER_FAILED"),
                   mGameApp->GetString("SETWALLPAPER"), false, false, false, false);
}

void HelpWindow::MouseDown(int, int, int)
{
    // Any press puts a zoomed screenshot away and does nothing else; it returns before the press
    // is noted or a button is looked at.
    if (mTab == 2 && mZoomedShot != nullptr)
    {
        PlayPaperSound();
        mZoomedShot = nullptr;
        return;
    }
    mMousePressed = 1;
    // A result is already set or on its way, so the window takes no more input.
    if (mPendingResult != -1 || mResult != -1)
        return;
    if (mHover == -1)
    {
        if (mTab == 2)
            GuideClick();
        return;
    }
    if (PressMenuEntry() || PressWallpaperControl())
        return;
    if (HoverIs("RARROW") || HoverIs("LARROW"))
    {
        PlayPaperSound();
        // At least 1, so that an empty guide does not divide by zero. The left arrow adds count -
        // 1: with 12 pages, page 0 turns to page 11.
        const int count = std::max(mGuidePageCount, 1);
        SetGuidePage((mGuidePage + (HoverIs("RARROW") ? 1 : count - 1)) % count);
    }
    else if (HoverIs("CLOSE_PUSHED"))
    {
        PlayButtonSound();
        FindObject("CLOSE_PUSHED")->mInvisible = 0;
    }
    else if (HoverIs("OK"))
    {
        PlayButtonSound();
        SetShown(FindObject("OK"), false);
        SetShown(FindObject("OK_Pressed"), true);
        // The pressed picture has replaced "OK", and MouseUp looks for it in mHover to tell that
        // the press began on this button.
        mHover = FindObjectIndex("OK_Pressed");
    }
}

void HelpWindow::MouseUp(int x, int y, int)
{
    mMousePressed = 0;
    if (mPendingResult != -1 || mResult != -1)
        return;
    // The button closes the window from the menu, leads back to the menu from an extra opened
    // through it, and otherwise returns the guide to its contents page. BottomButtonLabel makes
    // the matching choice of text.
    if (HoverIs("OK_PRESSED"))
    {
        if (mTab == 0)
            mPendingResult = 1;
        else if (mFromMenu)
            ShowTab(0);
        else
            SetGuidePage(0);
    }
    else if (HoverIs("CLOSE_PUSHED"))
        mPendingResult = 1;
    SetShown(FindObject("OK"), true);
    SetShown(FindObject("OK_Pressed"), false);
    if (SceneObject* pushed = FindObject("CLOSE_PUSHED"))
        pushed->mInvisible = 1;
    EnsureImages();
    // The tab or the buttons may have changed under a pointer that did not move.
    mHover = HitTest(x, y, 0);
}

} // namespace Tesk
