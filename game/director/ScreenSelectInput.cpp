/*
 * Turns mouse events into actions on the active screen, the HUD, the diary or an open box.
 * MouseDown first passes a chain of states that can swallow the press, then PressScene hands it to
 * the puzzle, the HUD or the scene. Several presses only raise a flag, such as mLeaveRequested or
 * mOkPressed, and MouseUp acts on it, so a press and its release belong together. Hover flags set
 * by UpdateHover are also read by the press code.
 */
#include "Diary.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace Tesk
{

namespace
{

// The task pages count the flags TASK1 .. TASK200.
constexpr int kMaxTasks = 200;
// A strip item is picked up within this distance (squared) of its picture's centre.
constexpr float kPickUpReach = 1600;
// The width of the strip the inventory arrows scroll.
constexpr int kStripWidth = 620;

// The right and bottom edges are outside: a rectangle at 10 with width 5 holds x from 10 to 14.
bool Inside(const Rect& rect, int x, int y)
{
    return x >= rect.mX && x < rect.mX + rect.mWidth && y >= rect.mY && y < rect.mY + rect.mHeight;
}

} // namespace

// Samples the object's picture under a screen point, and gives 0 for a null object. The point is
// first moved into the scene's coordinates; the layer offset applies to x alone, so x 300 with
// origin 100 and offset 20 samples at 180. A scene's sheet takes precedence over the object's own
// picture.
int ScreenSelect::PanelAlpha(SceneObject* object, int x, int y) const
{
    if (object == nullptr)
        return 0;
    KivFile* scene = object->mScene;
    Image* picture = scene->mSheet != nullptr ? scene->mSheet.get() : scene->OwnPicture(*object);
    int sx = x - scene->mOriginX - static_cast<int>(scene->GetLayerOffset(object->mLayer));
    return object->SamplePixel(sx, y - scene->mOriginY, picture, scene, false);
}

bool ScreenSelect::IsBoardFading() const
{
    return mServices != nullptr && mServices->IsBoardFading();
}

std::string ScreenSelect::GetText(const std::string& id) const
{
    return mServices != nullptr ? mServices->GetString(id) : std::string();
}

bool ScreenSelect::IsOverHud(int x, int y)
{
    int width = ScreenWidth();
    int height = ScreenHeight();
    // The two bottom corners count as HUD whatever their pictures show: on a 1024 by 640 screen, y
    // above 512 with x below 128 or above 896.
    if (y > height - 128 && (x < 128 || x > width - 128))
        return true;
    bool hard = mServices != nullptr && mServices->IsHardMode();
    if (!hard && IsPanelHit(mTasks, x, y))
        return true;
    if (IsPanelHit(mGuide, x, y))
        return true;
    ScreenRecord* screen = GetActiveScreen();
    // On a hidden-object screen the panel picture is left out here; PressScene tests it there
    // through IsOverPanel.
    return !(screen != nullptr && screen->mIsHoScene) && IsPanelHit(mPanelObject, x, y);
}

// The meaning of the panel depends on the screen: its picture on a hidden-object screen, the
// puzzle's own bottom area in a puzzle, and otherwise the lowest 130 pixels at any x.
bool ScreenSelect::IsOverPanel(int x, int y)
{
    ScreenRecord* screen = GetActiveScreen();
    if (screen == nullptr)
        return false;
    if (screen->mIsHoScene)
        return IsPanelHit(mPanelObject, x, y);
    if (screen->mPuzzle == nullptr)
        return y > ScreenHeight() - 130;
    return screen->mPuzzle->IsInBottomPanel(y);
}

void ScreenSelect::UpdateHover(int x, int y)
{
    if (mGuiVisible)
    {
        mOverLeftArrow = IsPanelHit(mLeftArrow, x, y);
        mOverRightArrow = IsPanelHit(mRightArrow, x, y);
        mOverHintButton = IsPanelHit(mHintButton, x, y);
        mOverGuide = IsPanelHit(mGuide, x, y);
        mOverDiaryButton = IsPanelHit(mDiaryFrames[0], x, y);
        if (mServices == nullptr || !mServices->IsHardMode())
        {
            mOverTasks = IsPanelHit(mTasks, x, y) && y < ScreenHeight() - 90;
            mOverTaskRight = mTasksOpen && IsPanelHit(mRightTaskActive, x, y);
            mOverTaskLeft = mTasksOpen && IsPanelHit(mLeftTaskActive, x, y);
        }
        if (mOk != nullptr && mBoxAlpha > 0)
        {
            mOk->mScene->Draw(nullptr, 0);
            mOverOkButton = IsPanelHit(mOk, x, y);
        }
    }
    // Tested last and outside the visibility check, so the menu button takes the hover from the
    // diary button where both are hit.
    if (IsPanelHit(mMenu, x, y))
    {
        mOverDiaryButton = 0;
        mOverMenuButton = 1;
        mTipTime = std::min(mTipTime, 1.0f);
    }
    else
    {
        mOverMenuButton = 0;
    }
}

void ScreenSelect::MouseMove(int x, int y)
{
    ScreenRecord* screen = GetActiveScreen();
    if (screen == nullptr)
        return;
    if (mDiaryOpen)
    {
        mDiary->MouseMove(x, y);
        return;
    }
    // The scroll target follows only when the pointer is more than 100 pixels away from it: from
    // 500, a move to 590 changes nothing, while 601 becomes the new target.
    if (!IsOverHud(x, y) && !mBoxUp && std::abs(mScrollX - static_cast<float>(x)) > 100)
        mScrollX = static_cast<float>(x);
    mMouseX = x;
    mMouseY = y;
    if (screen->mPuzzle != nullptr)
        screen->mPuzzle->MouseMove(x, y);
    UpdateHover(x, y);
}

void ScreenSelect::MouseDrag(int x, int y)
{
    MouseMove(x, y);
}

// The game takes no keys.
void ScreenSelect::KeyChar(char) {}

void ScreenSelect::KeyDown(int) {}

void ScreenSelect::KeyUp(int) {}

// Handles a press while the task pages are open: an arrow turns the page, and a press elsewhere
// closes them. Pages count from 0, one for each task set, so with three tasks the right arrow
// stops at page 2.
void ScreenSelect::PressTaskPages(int x, int y)
{
    int page = mTaskPage;
    if (IsPanelHit(mRightTaskActive, x, y))
    {
        int tasks = 0;
        for (int i = 1; i <= kMaxTasks; ++i)
            tasks += mPlayer->ExecuteStep(IFSET, FormatString("TASK%d", i).c_str(), nullptr, nullptr, nullptr,
                                          true);
        // Without a task set the first page stays: there is no page -1.
        mTaskPage = std::max(std::min(mTaskPage + 1, tasks - 1), 0);
    }
    else if (IsPanelHit(mLeftTaskActive, x, y))
    {
        mTaskPage = std::max(mTaskPage - 1, 0);
    }
    else
    {
        mTasksOpen = 0;
        PlaySound("PAPER");
    }
    // At the first or last page the number does not change, so the arrow stays silent.
    if (mTaskPage != page)
        PlaySound("PAPER");
}

// Asks to leave a close-up when the press falls outside its picture. The frame adds 3 pixels on
// each side and is centred on y 320: on a screen 1024 wide, a 600 by 400 background gives a frame
// at 209, 117 of 606 by 406. With an item held the press does not leave.
void ScreenSelect::PressCloseUpFrame(ScreenRecord& screen, int x, int y)
{
    KivFile* scene = screen.mScene;
    if (scene == nullptr)
        return;
    scene->Draw(nullptr, 0);
    const Image* background = scene->mBackground.get();
    if (background == nullptr)
        return;
    int w = background->GetWidth();
    int h = background->GetHeight();
    // A background that covers the screen has no outside to press.
    if (w >= ScreenWidth() && h >= ScreenHeight())
        return;
    Rect frame(ScreenWidth() / 2 - (w + 6) / 2, 320 - (h + 6) / 2, w + 6, h + 6);
    if (!Inside(frame, x, y) && mHeldItem == nullptr)
        mLeaveRequested = 1;
}

// Only raises flags; MouseUp takes the box down. A close request is checked against the pointer
// again on release, whereas an OK press is not.
void ScreenSelect::PressBox(int x, int y)
{
    if (mClose != nullptr && IsPanelHit(mClose, x, y))
    {
        PlaySound("BUTTON");
        mBoxCloseRequested = 1;
    }
    if (!Inside(mBoxClickRect, x, y))
    {
        PlaySound("BUTTON");
        mOkPressed = 1;
        mOverOkButton = 1;
    }
    // The button's hit comes from the last UpdateHover, not from the press position.
    if (mOverOkButton)
    {
        PlaySound("BUTTON");
        mOkPressed = 1;
    }
}

// The order of the tests is the order of precedence: a zoom comes before the task pages, those
// before the diary, and all three before a held item. A state that returns here keeps the press
// from the scene below.
void ScreenSelect::MouseDown(int x, int y, int clickCount)
{
    ScreenRecord* screen = GetActiveScreen();
    if (screen == nullptr)
        return;
    if (mZoomImage != nullptr)
    {
        // The zoom takes no press, but the diary asked for now opens once it is over.
        if (mGuiVisible && mPlayer->fShowHelp <= 0 && !mDiaryOpen && !mDiaryPressed && !mDiaryLocked &&
            IsPanelHit(mDiaryFrames[0], x, y))
        {
            PlaySound("DIARY_OPEN");
            mDiaryRequested = 1;
        }
        return;
    }
    if (mTasksOpen)
    {
        PressTaskPages(x, y);
        return;
    }
    if (mDiaryOpen)
    {
        mDiary->MouseDown(x, y, clickCount);
        return;
    }
    // A click count of -1 puts the held item back and does nothing else.
    if (mHeldItem != nullptr && clickCount == -1)
    {
        ReleaseHeldItem();
        return;
    }
    // This press is spent on clearing the pending flag, so the next one is the first to reach the
    // scene.
    if (mClueClickPending)
    {
        mClueClickPending = 0;
        return;
    }
    if (mSuspectClickPending)
    {
        mSuspectClickPending = 0;
        return;
    }
    // Presses are dropped, not queued, while these effects run.
    if (mClueFlight > 0 || mSuspectFlip > 0 || mMissPenalty > 0 || mItemsFlying || mBlackAlpha > 0 ||
        IsBoardFading() || mZoomLeaving || mHeldDelay > 0)
        return;
    bool locked = screen->mScene != nullptr && screen->mScene->mLocked;
    // The press that closes the help goes no further. With a box up or a locked scene the help is
    // left alone and the press goes on.
    if (!mBoxUp && !locked && IsHelpShown())
    {
        CloseHelp(true);
        return;
    }
    StopBursts(true, true);
    bool closeUp = !screen->mParent.empty();
    if (closeUp && !IsOverHud(x, y))
        PressCloseUpFrame(*screen, x, y);
    if (mBoxUp)
    {
        PressBox(x, y);
        return;
    }
    if (mPlayer->mFadeDark != 0 || IsBoardFading())
        return;
    PressScene(*screen, x, y, clickCount);
}

// The puzzle sees the press first but does not consume it: the close button, the hidden-object
// search and the HUD are still tested for the same point.
void ScreenSelect::PressScene(ScreenRecord& screen, int x, int y, int clickCount)
{
    if (screen.mPuzzle != nullptr)
        screen.mPuzzle->MouseDown(x, y, clickCount);
    if (!screen.mParent.empty() && mClose != nullptr && IsPanelHit(mClose, x, y))
    {
        PlaySound("BUTTON");
        mLeaveRequested = 1;
    }
    if (screen.mIsHoScene)
        ClickHiddenObject(screen, x, y);
    else
        mMissPenalty = 0;
    // The panel's pictures and corners (on a hidden-object screen its whole PANEL picture) go to
    // the panel; the rest of a location's bottom band stays the scene's, for its NAV_BACK record.
    if (screen.mScene == nullptr || IsOverHud(x, y) || (screen.mIsHoScene && IsOverPanel(x, y)))
    {
        // With an item in hand, a press on the HUD puts the item back instead of working a button.
        if (mHeldItem != nullptr)
            ReleaseHeldItem();
        else
            ClickHud(x, y);
        return;
    }
    bool drop = true;
    ClickScene(screen, x, y, drop);
}

// Carries out what the press asked for. While a zoom picture is up or one of the effects below
// runs, it returns early and leaves the press flags as they are.
void ScreenSelect::MouseUp(int x, int y, int clickCount)
{
    ScreenRecord* screen = GetActiveScreen();
    if (screen == nullptr || mZoomImage != nullptr)
        return;
    if (mDiaryOpen)
    {
        mDiary->MouseUp(x, y, clickCount);
        return;
    }
    if (mClueFlight > 0 || mMissPenalty > 0 || mItemsFlying || mBlackAlpha > 0 || IsBoardFading())
        return;
    if (mBoxUp)
    {
        if (mBoxCloseRequested &&
            ((mClose != nullptr && IsPanelHit(mClose, x, y)) || !Inside(mBoxClickRect, x, y)))
            mBoxUp = 0;
        if (mOkPressed)
            mBoxUp = 0;
        mBoxCloseRequested = 0;
        mOkPressed = 0;
        return;
    }
    if (screen->mPuzzle != nullptr)
        screen->mPuzzle->MouseUp(x, y, clickCount);
    // Leaving starts here as an outward zoom, and only for a screen with a parent to return to.
    if (!screen->mParent.empty() && mLeaveRequested)
    {
        mZoomLeaving = 1;
        mZoomingOut = 1;
    }
    // Runs before the flags below are cleared, so mLeaveRequested and mMenuPressed still hold
    // their values during the call.
    UseHint();
    mLeaveRequested = 0;
    mMenuPressed = 0;
}

// The first picture hit takes the click, so the order of the branches settles overlaps. A click
// that hits none of them tries the inventory strip.
void ScreenSelect::ClickHud(int x, int y)
{
    if (!mGuiVisible || mPlayer->fShowHelp > 0)
        return;
    if (IsPanelHit(mMenu, x, y))
    {
        PlaySound("BUTTON");
        mMenuPressed = 1;
    }
    else if (IsPanelHit(mLeftArrow, x, y))
    {
        PlaySound("BUTTON");
        mInventoryPos = std::max(mInventoryPos - 1, 0);
    }
    // The hint button is drawn over the task note resting in the corner, so it takes the click
    // where both lie.
    else if (IsPanelHit(mHintButton, x, y))
    {
        PlaySound("BUTTON");
        mHintPressed = 1;
    }
    // In expert mode the task note is neither drawn nor pressed.
    else if ((mServices == nullptr || !mServices->IsHardMode()) && IsPanelHit(mTasks, x, y))
    {
        PlaySound("PAPER");
        mTaskPage = 0;
        mTasksOpen = 1;
        PickUpItem(x, y);
    }
    else if (IsPanelHit(mRightArrow, x, y))
    {
        PlaySound("BUTTON");
        int slots = mPlayer->CountInventorySlots();
        // With slots 80 wide, 620 / 80 shows 7, so 10 slots can scroll to position 3 at most. A
        // zero width gives 0 here and avoids dividing by it.
        int visible = mSlotWidth > 0 ? kStripWidth / mSlotWidth : 0;
        if (slots > visible)
            mInventoryPos = std::min(mInventoryPos + 1, slots - visible);
    }
    else if (IsPanelHit(mGuide, x, y))
    {
        PlaySound("BUTTON");
        mGuidePressed = 1;
    }
    else if (IsPanelHit(mDiaryFrames[0], x, y))
    {
        // A new request is refused while an entry animation holds the lock, since both advance the
        // same mDiaryBadge counter.
        if (!mDiaryPressed && !mDiaryLocked)
        {
            PlaySound("DIARY_OPEN");
            mDiaryRequested = 1;
        }
    }
    else
    {
        PickUpItem(x, y);
    }
}

// Drops the held item first, even on screens where the checks below then forbid picking up
// another. The search runs from the newest end of the list, so the later item wins where two are
// in reach.
void ScreenSelect::PickUpItem(int x, int y)
{
    ReleaseHeldItem();
    ScreenRecord* screen = GetActiveScreen();
    if (screen == nullptr || screen->mIsHoScene ||
        (screen->mPuzzle != nullptr && !screen->mPuzzle->GetInstructions().empty()))
        return;
    for (auto it = mPlayer->mItems.rbegin(); it != mPlayer->mItems.rend(); ++it)
    {
        ScriptRecord& item = **it;
        float dx = static_cast<float>(x) - item.mFlyX;
        float dy = static_cast<float>(y) - item.mFlyY;
        // Reach is 40 pixels: offsets of 30 and 26 give 1576 and pick up, 30 and 27 give 1629 and
        // do not. An item still on its way to its target place is skipped.
        if (!item.mInStrip || dx * dx + dy * dy >= kPickUpReach || &item == mHeldItem ||
            item.mFlyX != item.mTargetX || item.mFlyY != item.mTargetY)
            continue;
        StopBursts(true, false);
        mShowItemLabel = 1;
        PlaySound("ITEM_PICKUP");
        // Lamps are switched on or off in place and do not become the held item.
        if (SceneText::EqualsNoCase(item.mName, "FLASHLIGHT") ||
            SceneText::EqualsNoCase(item.mName, "UV_LAMP"))
            SwitchLamp(item);
        else
            mHeldItem = &item;
        mNothingTips = 1;
        return;
    }
}

// Flips the lamp in the scene of every screen that has one, so the light carries over between
// screens. Each flag is inverted on its own, so the scenes agree only as long as they agreed
// before.
void ScreenSelect::SwitchLamp(const ScriptRecord& item)
{
    bool flashlight = SceneText::EqualsNoCase(item.mName, "FLASHLIGHT");
    const char* lamp = flashlight ? "FLASHLIGHT" : "UV_LAMP";
    for (ScreenRecord& screen : mScreens)
        if (screen.mScene != nullptr)
        {
            std::uint8_t& on = flashlight ? screen.mScene->mFlashlightOn : screen.mScene->mUvLampOn;
            on = !on;
        }
    if (flashlight)
        mPlayer->ExecuteStep(CLEAR, lamp, nullptr, nullptr, nullptr, true);
    PlaySound("FLASHLIGHT");
    ScreenRecord* active = GetActiveScreen();
    // The active scene decides what the player's flag and the handler name say; without one the
    // lamp counts as off.
    bool lit = active != nullptr && active->mScene != nullptr &&
               (flashlight ? active->mScene->mFlashlightOn : active->mScene->mUvLampOn);
    mPlayer->ExecuteStep(lit ? SET : CLEAR, lamp, nullptr, nullptr, nullptr, true);
    // The flag is updated first, so the handler, for example FLASHLIGHT_ON or UV_LAMP_OFF, runs
    // with the new state.
    RunInitHandler(active, FormatString("%s_%s", lamp, lit ? "ON" : "OFF").c_str(), true);
}

} // namespace Tesk
