/*
 * Draws the extras window in layers: the scene, the title and button label, a glow on the hovered
 * object, and last the texts of the current tab. Tab-specific drawing branches in DrawTabTexts,
 * while DrawAchievement can also be called alone for a single entry. The lock and the achievement
 * icons are scene objects that are moved to where they are needed and drawn from there, so their
 * current positions do not last.
 */
#include "CountFormat.h"
#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "ProfileInfo.h"
#include "ResourceIds.h"
#include "SceneObjectKind.h"

#include <string>

namespace Tesk
{

namespace
{

constexpr int kTextBoxWidth = 215;

// Word-wrapped, centred lines in a box kTextBoxWidth wide whose middle is at y.
void DrawCentredBlock(Graphics* g, const std::string& text, int left, int y, int lineSpacing)
{
    // Measured first, because centring needs the height: a block 60 high around y = 200 starts at
    // 170.
    const int height = g->GetWrappedStringHeight(kTextBoxWidth, text, lineSpacing);
    g->DrawWrappedString(Rect(left, y - height / 2, kTextBoxWidth, height), text, lineSpacing,
                         TextJustifyCentered);
}

} // namespace

void HelpWindow::Draw(Graphics* g)
{
    // Worked out again at each draw, so the scene stays centred when the screen width changes.
    mOriginX = mGameApp->mWidth / 2 - 640;
    const int alpha = SceneAlpha();
    if (!DrawSceneAndBeginText(g, Color(245, 245, 255, alpha)) || FONT_CORVANE == nullptr)
        return;
    // The video tab and a zoomed screenshot have no title. The others take theirs from
    // "EXTRA_CONTENT_" and the tab number, the same texts that label the menu entries.
    if (mTab != 4 && mZoomedShot == nullptr && mFrame != nullptr)
    {
        g->SetFont(FONT_CORVANE);
        const int h = FONT_CORVANE->GetHeight();
        DrawCentred(g, mGameApp->GetString("EXTRA_CONTENT_" + std::to_string(mTab)), ScreenX(mFrame),
                    static_cast<int>(ScreenTop(mFrame) + 1.5 * h));
    }
    if (const SceneObject* ok = FindObject("Ok"))
    {
        g->SetFont(FONT_CORVANESMALL);
        const int h = FONT_CORVANEMEDIUM->GetHeight();
        // The label sinks by one pixel together with the pressed button.
        DrawCentred(g, mGameApp->GetString(BottomButtonLabel()), ScreenX(ok),
                    static_cast<int>(ScreenY(ok) + 0.3 * h - 3) +
                        (IsShown(FindObject("OK_PRESSED")) ? 1 : 0));
    }
    if (mHover >= 0 && mHover < static_cast<int>(mObjects.size()))
    {
        // A glow under the pointer.
        SceneObject& hovered = *mObjects[static_cast<std::size_t>(mHover)];
        if (hovered.mKind == KIND_PLAIN)
        {
            // Drawn a second time on top of itself with additive blending. The flag goes back to 0
            // so that the next ordinary scene drawing is not affected.
            hovered.mAdditive = 1;
            hovered.Draw(g, mSheet.get(), this);
            hovered.mAdditive = 0;
        }
    }
    DrawTabTexts(g, alpha);
}

const char* HelpWindow::BottomButtonLabel() const
{
    if (mTab == 0)
        return "CLOSE";
    if (mFromMenu)
        return "BACK";
    return mZoomedShot != nullptr ? "CLOSE" : "HOME";
}

void HelpWindow::DrawTabTexts(Graphics* g, int alpha)
{
    switch (mTab)
    {
    case 0:
        DrawMenuEntries(g);
        break;
    case 2:
        DrawGuidePage(g, CurrentGuidePage());
        break;
    case 3:
        g->SetFont(FONT_CORVANESMALL);
        g->SetColor(Color(255, 255, 255, alpha));
        if (const SceneObject* slot = FindObject("WP_SLOT"))
            DrawCentred(g, kWallpaperSizes[mWallpaperSize], ScreenX(slot), ScreenY(slot) + 6);
        if (const SceneObject* set = FindObject("WP_SET"))
            DrawCentred(g, mGameApp->GetString("SETWALLPAPER"), ScreenX(set), ScreenY(set) + 6);
        break;
    case 5:
        DrawAchievements(g);
        break;
    default:
        break;
    }
}

void HelpWindow::DrawMenuEntries(Graphics* g)
{
    g->SetFont(FONT_CORVANEMEDIUM);
    const int spacing = static_cast<int>(FONT_CORVANEMEDIUM->GetHeight() * 0.8);
    // One lock picture serves all five entries: it is moved onto a locked entry, drawn, then moved
    // to the next.
    SceneObject* lock = FindObject("LOCKED");
    for (int k = 1; k <= 5; ++k)
    {
        SceneObject* entry = FindObject(("E" + std::to_string(k)).c_str());
        if (entry == nullptr)
            continue;
        // 107 is half of kTextBoxWidth, so the box would be centred on the entry; the extra 30
        // shifts it to the right.
        DrawCentredBlock(g, mGameApp->GetString("EXTRA_CONTENT_" + std::to_string(k)),
                         ScreenX(entry) - 107 + 30, ScreenY(entry), spacing);
        if (lock != nullptr && !Profile().mExtras[k - 1])
        {
            lock->mX = entry->mX;
            lock->mY = entry->mY;
            lock->Draw(g, mSheet.get(), this);
        }
    }
}

void HelpWindow::DrawAchievements(Graphics* g)
{
    g->SetFont(FONT_CORVANEMEDIUM);
    const int h = FONT_CORVANEMEDIUM->GetHeight();
    // Split into hours and minutes: 7384 seconds give 2 and 3, and the remaining seconds are
    // dropped.
    const int seconds = static_cast<int>(Profile().fGlobalTime);
    if (mFrame != nullptr)
        DrawCentred(g,
                    FormatCounts(mGameApp->GetString("TOTAL_GAME_TIME"), {seconds / 3600, seconds / 60 % 60}),
                    ScreenX(mFrame), ScreenY(mFrame) + GetFrameHeight(mFrame->mFrame) / 2 - 4 * h);
    // Off while mClock runs from 0 to 4, on from 4 to 8, and so on.
    const bool blink = static_cast<int>(mClock * 0.25f) % 2 == 1;
    // Home positions are used because DrawAchievement overwrites the current ones of these same
    // icons.
    for (int i = 0; i < 6; ++i)
        if (const SceneObject* icon = FindObject(("A" + std::to_string(i + 1)).c_str()))
            DrawAchievement(g, i, static_cast<int>(icon->mHomeX), static_cast<int>(icon->mHomeY), blink,
                            false);
}

void HelpWindow::DrawAchievement(Graphics* g, int index, int x, int y, bool blink, bool box)
{
    // Only indexes 0 to 5 have an entry; the names of the icons count from 1, those of the texts
    // from 0.
    if (FONT_CORVANESMALL == nullptr || index < 0 || index > 5)
        return;
    int a = SceneAlpha();
    if (box)
    {
        // A boxed entry ignores the window's fade and is fully opaque.
        a = 255;
        g->SetColor(Color(0, 0, 0, 255));
        g->FillRect(x - 153, y - 36, 306, 72);
        g->SetColor(Color(255, 255, 255, 255));
    }
    if (SceneObject* icon = FindObject(("A" + std::to_string(index + 1)).c_str()))
    {
        EnsureImages();
        icon->mX = static_cast<float>(x);
        icon->mY = static_cast<float>(y);
        icon->mAlpha = static_cast<float>(a);
        icon->Draw(g, mSheet.get(), this);
    }
    g->SetFont(FONT_CORVANESMALL);
    const int spacing = static_cast<int>(FONT_CORVANESMALL->GetHeight() * 0.7);
    g->SetColor(Color(255, 255, 255, a));
    const std::string id = "ACH_" + std::to_string(index);
    // The title is centred 15 pixels above the entry's middle and the description 18 below it, so
    // a long text grows both ways from its own line.
    DrawCentredBlock(g, mGameApp->GetString(id), x - 107 + 30 + mOriginX, y + mOriginY - 15, spacing);
    g->SetColor(Color(150, 150, 150, a));
    const ProfileInfo& profile = Profile();
    std::string description = mGameApp->GetString(id + "_DESC");
    // This achievement counts progress, so its description is filled with the current and the
    // total number.
    if (index == 2)
        description = FormatCounts(mGameApp->GetString("ACH_2_ORIGINAL"), {profile.MO, profile.mMOTotal});
    // Comes after the count so that it can replace it. As blink alternates, a gained achievement
    // switches between its description and the completed text.
    if (blink && profile.mAchievements[index])
        description = mGameApp->GetString("ACH_COMPLETE");
    DrawCentredBlock(g, description, x - 107 + 35 + mOriginX, y + mOriginY + 18, spacing);
}

} // namespace Tesk
