/*
 * Lets the player scroll, select, create, delete and accept profiles. The list belongs to the main
 * menu; the dialog keeps only the selected index and the first visible row, which must be brought
 * back into range after a deletion. A press swaps a button to its pressed look, and the release
 * acts only on the button whose look was swapped. New, accept and cancel set the results 1, 3 and
 * 4.
 */
#include "Profile.h"

#include "BigMessage.h"
#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "MainMenu.h"
#include "PlatformFiles.h"
#include "ProfileFiles.h"
#include "ResourceIds.h"
#include "SceneRoster.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// The layout's names of each button's looks, in the order of Profile::Button.
const char* const kUnpressedNames[] = {"Arrow_UP__Unpressed", "Arrow_DOWN__Unpressed", "CANCEL_Unpressed",
                                       "DELETE_Unpressed",    "ACCEPT_Unpressed",      "NEW_Unpressed"};
// Same order as the unpressed names, because one index picks all three looks of a button.
const char* const kPressedNames[] = {"Arrow_UP_Pressed", "Arrow_DOWN_Pressed", "CANCEL_Pressed",
                                     "DELETE_Pressed",   "ACCEPT_Pressed",     "NEW_Pressed"};
const char* const kHighlightNames[] = {"Arrow_UP__MouseOn", "Arrow_DOWN__MouseOn", "CANCEL_MouseOn",
                                       "DELETE_MouseOn",    "ACCEPT_MouseOn",      "NEW_MouseOn"};

// The list box, from the layout's origin.
constexpr int kListLeft = 351;
constexpr int kListHitRight = 630;
constexpr int kListDrawWidth = 285;
// The lower bound of a press on the list is counted from the screen's top, not from the origin.
constexpr int kListHitBottom = 419;
// Used for scrolling only; the drawing is limited by the clip rectangle.
constexpr int kRowsShown = 4;
constexpr int kMaxProfiles = 10;

} // namespace

Profile::Profile(GameApp* app, MainMenu* owner) : MenuDialog(app, 2, kProfileScene), mMainMenu(owner)
{
    app->RequireScene(*this);
    for (int i = 0; i < kButtonCount; ++i)
    {
        mUnpressed[i] = FindObject(kUnpressedNames[i]);
        mPressedLook[i] = FindObject(kPressedNames[i]);
        mHighlight[i] = FindObject(kHighlightNames[i]);
    }
    mPanel = FindObject("PROFILE_BG");
    ResetButtons();
    mSelected = FindProfile(mMainMenu->mProfiles, mMainMenu->mPlayerName);
    // Puts the current profile on the last of the four rows: index 5 gives top row 2, which shows
    // 2 to 5. An index below 3, or -1 for not found, gives 0.
    mTopRow = std::max(mSelected - 3, 0);
}

void Profile::ResetButtons()
{
    for (int i = 0; i < kButtonCount; ++i)
    {
        SetShown(mUnpressed[i], true);
        SetShown(mPressedLook[i], false);
        SetShown(mHighlight[i], false);
    }
}

// Counted afresh on each call, since a rescan can change the list.
int Profile::ProfileCount() const
{
    return static_cast<int>(mMainMenu->mProfiles.size());
}

void Profile::Draw(Graphics* g)
{
    if (!DrawSceneAndBeginText(g, Color(245, 245, 255)))
        return;
    const int a = SceneAlpha();
    const int h = FONT_CORVANEMEDIUM->GetHeight();
    const int cx = ScreenX(mPanel) + 5;
    const int top = ScreenTop(mPanel);
    const std::string title = mGameApp->GetString("PROFILES");
    const int w = g->GetStringWidth(title);
    DrawCentred(g, title, cx, static_cast<int>(top + 0.9 * h + 10 + 15));
    g->FillRect(cx - w / 2, static_cast<int>(top + 0.9 * h + 10 + 3 + 15), w, 1);

    // The list's edges move with the origin and are cut at the screen's top: an origin of -200
    // leaves 0 to 224. If nothing is left, the rows are skipped.
    const int clipTop = std::max(mOriginY + 190, 0);
    const int clipBottom = std::max(mOriginY + 424, 0);
    if (clipTop < clipBottom)
    {
        g->SetClipRect(mOriginX + kListLeft, clipTop, kListDrawWidth, clipBottom - clipTop);
        // Runs to the end of the list; rows below the box are cut off by the clip rectangle.
        for (int i = mTopRow; i < ProfileCount(); ++i)
        {
            g->SetColor(i == mSelected ? Color(180, 180, 255, a) : Color(245, 245, 255, a));
            DrawCentred(g, mMainMenu->mProfiles[static_cast<std::size_t>(i)].mName, ScreenX(mPanel) - 25,
                        (i - mTopRow + 1) * (h - 1) + mOriginY + 195);
        }
        // Must come before the button labels, which lie outside the list and would be clipped
        // away.
        g->ClearClipRect();
    }

    g->SetFont(FONT_CORVANESMALL);
    g->SetColor(Color(245, 245, 255, a));
    const int hs = FONT_CORVANESMALL->GetHeight();
    const std::pair<Button, const char*> labels[] = {
        {kNew, "NEW"}, {kDelete, "DELETE"}, {kCancel, "CANCEL"}, {kAccept, "ACCEPT"}};
    for (const auto& [button, text] : labels)
    {
        if (mUnpressed[button] == nullptr)
            continue;
        const int d = IsShown(mPressedLook[button]) ? 2 : 0;
        DrawCentred(g, mGameApp->GetString(text), ScreenX(mUnpressed[button]),
                    static_cast<int>(ScreenY(mUnpressed[button]) + 0.3 * hs + d - 1));
    }
}

void Profile::MouseMove(int x, int y)
{
    // The hover is kept while the button is held, so MouseUp still sees what was pressed.
    if (!mPressed)
        mHover = HoverAt(x, y);
}

void Profile::KeyDown(int keyCode)
{
    // Escape gives the same result as the cancel button.
    if (keyCode == 27)
        mResult = 4;
}

void Profile::MouseDown(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1)
        return;
    mPressed = true;
    if (mHover != -1)
        for (int i = 0; i < kButtonCount; ++i)
            if (mUnpressed[i] != nullptr && HoverIs(kUnpressedNames[i]))
            {
                PlayButtonSound();
                SetShown(mUnpressed[i], false);
                SetShown(mPressedLook[i], true);
                break;
            }
    if (FONT_CORVANEMEDIUM == nullptr)
        return;
    const int h = FONT_CORVANEMEDIUM->GetHeight();
    if (x >= mOriginX + kListLeft && x <= mOriginX + kListHitRight && y > mOriginY + 188 &&
        y < kListHitBottom && h > 0)
    {
        // With an origin of 0, a height of 40 and top row 3, a press at y 250 gives 47 / 40 = 1,
        // so row 4. The few pixels above 203 give a small negative number that truncates to 0, so
        // they still count as the first visible row.
        const int row = (y - mOriginY - 203) / h + mTopRow;
        // A press below the last profile leaves the selection as it was.
        if (row >= 0 && row < ProfileCount())
            mSelected = row;
    }
}

void Profile::MouseUp(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1)
        return;
    mPressed = false;
    // True when the press began on this button, which hid its unpressed look, and the pointer is
    // still over it.
    auto released = [&](Button button) {
        return mUnpressed[button] != nullptr && !IsShown(mUnpressed[button]) &&
               Hits(mUnpressed[button], x, y);
    };
    if (mHover != -1)
    {
        // Stops when the last four profiles are in view: with 6 the top row goes up to 2. With
        // fewer than four the limit is negative, and the outer max makes it 0.
        if (released(kDown))
            mTopRow = std::max(std::min(mTopRow + 1, ProfileCount() - kRowsShown), 0);
        if (released(kUp))
            mTopRow = std::max(mTopRow - 1, 0);
        if (released(kNew))
        {
            // At ten profiles the player gets a message instead, and the dialog stays open.
            if (ProfileCount() < kMaxProfiles)
                mPendingResult = 1;
            else
                ShowMessageBox(mGameApp->GetString("TOOMANYGAMES"),
                               mGameApp->GetString("TOOMANYGAMES_HEADER"), false, false, false, false);
        }
        if (released(kDelete))
            DeleteSelected();
        if (released(kAccept))
            mPendingResult = 3;
        if (released(kCancel))
            mPendingResult = 4;
    }
    // Must follow the tests above, which read the pressed state from the looks.
    ResetButtons();
    MouseMove(x, y);
}

void Profile::DeleteSelected()
{
    // With no row selected there is nothing to delete: the question is not even asked.
    if (mSelected < 0 || mSelected >= ProfileCount())
        return;
    if (ShowMessageBox(mGameApp->GetString("DELETEPROFILE_TEXT"), mGameApp->GetString("DELETEPROFILE_HEADER"),
                       true, false, false, false) != 1)
        return;
    // The file goes first, so that the rescan builds the list without it. The index is used before
    // the scan because it refers to the old list.
    Platform::DeleteFile(mMainMenu->mProfiles[static_cast<std::size_t>(mSelected)].mPath);
    mMainMenu->ScanProfiles(false);
    const int n = ProfileCount();
    // After the last profile is deleted the new last one is selected; an empty list gives -1,
    // meaning no selection.
    if (mSelected >= n)
        mSelected = n - 1;
    // Keeps the four rows filled: with 6 profiles and top row 2, a deletion leaves 5, and the top
    // row moves to 1.
    if (n >= kRowsShown && mTopRow > n - kRowsShown)
        mTopRow = n - kRowsShown;
    mTopRow = std::max(mTopRow, 0);
}

} // namespace Tesk
