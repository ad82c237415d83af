/*
 * Turns mouse, key and focus events into calls on single widgets, and keeps the pointers that
 * decide who receives them: the widget under the mouse, the holder of the pressed buttons, the
 * focus widget and the modal barrier. A press sets the capture, drags and releases follow it, and
 * with no button captured a move is broadcast to the top-level widgets. Widget callbacks may
 * re-enter the manager, so a pointer is usually cleared before its widget is notified. Pushing a
 * modal widget saves the previous barrier and focus on a stack, from which popping restores them.
 */
#include "WidgetManager.h"

#include "TeskAppBase.h"
#include "Widget.h"
#include "WindowSystem.h"

namespace Tesk
{

WidgetManager::WidgetManager(TeskAppBase* app) : mApp(app)
{
    // The root is its own manager, so code that reads mManager finds one at the top of the tree
    // too.
    mManager = this;
}

WidgetManager::~WidgetManager()
{
    // Takes the front child afresh each round, because removal changes the list that an iterator
    // would be walking.
    while (!mChildren.empty())
        RemoveWidget(mChildren.front());
}

// The sign picks the button and the size counts the clicks: -2 gives the right button's bit 2,
// exactly 3 gives the middle button's bit 4, and the rest, such as 1 or 2, give the left button's
// bit 1.
int WidgetManager::ButtonBit(int clickCount)
{
    if (clickCount < 0)
        return 2;
    if (clickCount == 3)
        return 4;
    return 1;
}

void WidgetManager::SetViewRects(const Rect& gameRect, const Rect& windowRect)
{
    mGameRect = gameRect;
    mWindowRect = windowRect;
    // The rectangle's offset counts on both sides: a game width of 800 at mX 20 makes the root 840
    // wide.
    mWidth = gameRect.mWidth + 2 * gameRect.mX;
    mHeight = gameRect.mHeight + 2 * gameRect.mY;
}

bool WidgetManager::PresentedSize(int* w, int* h)
{
    *w = mWindowRect.mWidth;
    *h = mWindowRect.mHeight;
    // In a window the client area may differ from the presentation rectangle; its size counts.
    int clientWidth = 0;
    int clientHeight = 0;
    // A failed query or a zero client size leaves the presentation size in place.
    if (mApp != nullptr && mApp->mIsWindowed && mApp->mHWnd != nullptr &&
        Platform::GetWindowSystem().GetClientSize(mApp->mHWnd, clientWidth, clientHeight) &&
        clientWidth != 0 && clientHeight != 0)
    {
        *w = clientWidth;
        *h = clientHeight;
    }
    // Before the view rectangles are set there is no scale to apply.
    return *w != 0 && *h != 0;
}

// Multiplies before dividing, in 64 bits, so neither precision nor range is lost: with both
// origins 0 and a game 800 wide shown at 1600, client x 301 becomes 150. Without a presented size
// the point stays unchanged.
void WidgetManager::MapMouseToGame(int* x, int* y)
{
    int w = 0;
    int h = 0;
    if (!PresentedSize(&w, &h))
        return;
    *x = static_cast<int>(static_cast<long long>(*x - mWindowRect.mX) * mGameRect.mWidth / w) + mGameRect.mX;
    *y = static_cast<int>(static_cast<long long>(*y - mWindowRect.mY) * mGameRect.mHeight / h) + mGameRect.mY;
}

namespace
{

// The first client coordinate that MapMouseToGame takes to the game coordinate: the rounding up
// of its rounding down.
int GameToClient(int game, int gameOrigin, int gameSize, int clientOrigin, int clientSize)
{
    const long long scaled = static_cast<long long>(game - gameOrigin) * clientSize;
    // Division truncates toward zero, which already rounds a negative value up, so only a positive
    // remainder adds one. With game size 800 and client size 1000, game 3 scales to 3.75 and gives
    // client 4, which maps back to 3, while client 3 would map to 2.
    const long long quotient = scaled / gameSize + (scaled > 0 && scaled % gameSize != 0 ? 1 : 0);
    return static_cast<int>(quotient) + clientOrigin;
}

} // namespace

void WidgetManager::MapGameToMouse(int* x, int* y)
{
    int w = 0;
    int h = 0;
    // GameToClient divides by the game size, so an unset game rectangle must stop here.
    if (!PresentedSize(&w, &h) || mGameRect.mWidth == 0 || mGameRect.mHeight == 0)
        return;
    *x = GameToClient(*x, mGameRect.mX, mGameRect.mWidth, mWindowRect.mX, w);
    *y = GameToClient(*y, mGameRect.mY, mGameRect.mHeight, mWindowRect.mY, h);
}

bool WidgetManager::MouseMove(int x, int y)
{
    // Input handlers stamp the current update number, so its distance from mUpdateCount tells how
    // many updates have passed since the last input.
    mLastInputUpdateCount = mUpdateCount;
    if (mCapturedButtons != 0)
        return MouseDrag(x, y);
    mMouseInWindow = true;
    BroadcastMouseMove(x, y);
    return true;
}

bool WidgetManager::MouseDrag(int x, int y)
{
    mLastInputUpdateCount = mUpdateCount;
    mMouseInWindow = true;
    mLastMouseX = x;
    mLastMouseY = y;
    // A widget hovered before the drag loses its hover first, since only the captured widget may
    // be entered while buttons are held.
    if (mOverWidget != nullptr && mOverWidget != mCapturedWidget)
    {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    if (mCapturedWidget == nullptr)
        return true;
    Point abs = mCapturedWidget->GetAbsolutePos();
    mCapturedWidget->MouseDrag(x - abs.mX, y - abs.mY);
    // The drag handler may have ended the capture, so the pointer is read again before use.
    if (mCapturedWidget == nullptr)
        return true;
    // Hover now follows whether the mouse is still on the captured widget. Moving off it sends a
    // leave but keeps the capture, and coming back sends an enter.
    Widget* under = GetWidgetAt(x, y, nullptr, nullptr);
    if (under == mCapturedWidget)
    {
        if (mOverWidget == nullptr)
        {
            mOverWidget = mCapturedWidget;
            EnterWidget(mCapturedWidget);
        }
    }
    else if (mOverWidget != nullptr)
    {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    return true;
}

bool WidgetManager::MouseDown(int x, int y, int clickCount)
{
    mLastInputUpdateCount = mUpdateCount;
    int bit = ButtonBit(clickCount);
    mButtonsDown |= bit;
    // An outside press closes the popup before the hit test, so the same press can land on what
    // was beneath it.
    if (mPopupWidget != nullptr && !mPopupWidget->Contains(x, y))
        ClosePopup();
    int relX = 0;
    int relY = 0;
    Widget* target = GetWidgetAt(x, y, &relX, &relY);
    // A capture from an earlier button wins over the widget under the mouse, and the position is
    // recomputed relative to the holder.
    if (mCapturedWidget != nullptr)
    {
        target = mCapturedWidget;
        Point abs = target->GetAbsolutePos();
        relX = x - abs.mX;
        relY = y - abs.mY;
    }
    // The bit is recorded even when no widget was hit. Moves then count as drags without a
    // receiver until the release, instead of being broadcast.
    mCapturedButtons |= bit;
    mCapturedWidget = target;
    if (target == nullptr)
        return true;
    if (target->WantsFocus())
        SetFocus(target);
    target->mIsDown = true;
    target->MouseDown(relX, relY, clickCount);
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount)
{
    mLastInputUpdateCount = mUpdateCount;
    int bit = ButtonBit(clickCount);
    mButtonsDown &= ~bit;
    // A release whose capture has already ended only clears its bit, because SendMouseUps has told
    // the widget before.
    if (mCapturedWidget == nullptr || (mCapturedButtons & bit) == 0)
    {
        mCapturedButtons &= ~bit;
        return true;
    }
    mCapturedButtons &= ~bit;
    Widget* widget = mCapturedWidget;
    // The capture lasts until the last button is up: with left and right held the mask is 3, and
    // releasing left leaves 2 and the same holder.
    if (mCapturedButtons == 0)
        mCapturedWidget = nullptr;
    widget->mIsDown = false;
    Point abs = widget->GetAbsolutePos();
    widget->MouseUp(x - abs.mX, y - abs.mY, clickCount);
    return true;
}

bool WidgetManager::MouseExit(int, int)
{
    mLastInputUpdateCount = mUpdateCount;
    mMouseInWindow = false;
    if (mOverWidget != nullptr)
    {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    return true;
}

void WidgetManager::MouseWheel(int delta)
{
    mLastInputUpdateCount = mUpdateCount;
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheel(delta);
}

bool WidgetManager::KeyChar(char ch)
{
    mLastInputUpdateCount = mUpdateCount;
    // Character 9 typed while key 17 is held goes to mDefaultKeyWidget instead of the focus
    // widget, and KeyUp keeps the matching release from the focus widget too.
    if (ch == 9 && mKeyDown[17])
    {
        if (mDefaultKeyWidget != nullptr)
            mDefaultKeyWidget->KeyChar(9);
        return true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(ch);
    return true;
}

bool WidgetManager::KeyDown(int keyCode)
{
    mLastInputUpdateCount = mUpdateCount;
    // The check guards the 255-entry table only; a code outside it still reaches the focus widget.
    if (keyCode >= 0 && keyCode < 255)
        mKeyDown[keyCode] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(keyCode);
    return true;
}

bool WidgetManager::KeyUp(int keyCode)
{
    mLastInputUpdateCount = mUpdateCount;
    if (keyCode >= 0 && keyCode < 255)
        mKeyDown[keyCode] = false;
    if (keyCode == 9 && mKeyDown[17])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(keyCode);
    return true;
}

void WidgetManager::AppGotFocus()
{
    if (mAppHasFocus)
        return;
    mAppHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus()
{
    if (!mAppHasFocus)
        return;
    mButtonsDown = 0;
    // Held keys are released while the focus widget still has the focus, since their real releases
    // may go to another application. KeyUp clears each table entry as it goes.
    for (int code = 0; code < 255; ++code)
        if (mKeyDown[code])
            KeyUp(code);
    mAppHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

void WidgetManager::EndCaptureOf(Widget* widget)
{
    // The mask is saved because the capture is cleared before the widget hears of it; the widget
    // then gets one MouseUp for each button still held.
    int buttons = mCapturedButtons;
    mCapturedWidget = nullptr;
    mCapturedButtons = 0;
    SendMouseUps(widget, buttons);
}

void WidgetManager::ReleaseMouseCapture()
{
    if (mCapturedWidget != nullptr && mCapturedButtons != 0)
        EndCaptureOf(mCapturedWidget);
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
    // A null widget, or one that belongs to another manager, leaves no focus at all. While the
    // application is inactive the new widget is only recorded, and AppGotFocus notifies it later.
    if (widget != nullptr && widget->mManager == this)
    {
        mFocusWidget = widget;
        if (mAppHasFocus)
            widget->GotFocus();
    }
    else
        mFocusWidget = nullptr;
}

// Clears the hover, capture, focus and modal pointers to a widget, sending the matching leave,
// mouse up and lost focus calls while it can still receive them.
void WidgetManager::ForgetWidget(Widget* widget)
{
    if (mOverWidget == widget && widget != nullptr)
    {
        mOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (mCapturedWidget == widget && widget != nullptr)
        EndCaptureOf(widget);
    if (mFocusWidget == widget && widget != nullptr)
    {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (mModalWidget == widget)
        mModalWidget = nullptr;
}

int WidgetManager::GetWidgetFlags()
{
    return mAppHasFocus ? mDefaultWidgetFlags : mLostFocusChange.ApplyTo(mDefaultWidgetFlags);
}

void WidgetManager::InitModalFlagState(ModalFlagState* out)
{
    out->mAboveModalFlags = GetWidgetFlags();
    // With the default flags 61 and the default barrier change, which removes 16 and 32, widgets
    // below the barrier get 13: update, draw and clip, but no mouse or focus.
    out->mBelowModalFlags = mBelowModalChange.ApplyTo(out->mAboveModalFlags);
    // Without a modal widget the whole tree counts as above the barrier, so the below flags go
    // unused.
    out->mAtOrAboveModal = mModalWidget == nullptr;
}

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* relX, int* relY)
{
    bool found = false;
    return FindWidgetAt(x, y, GetWidgetFlags(), &found, relX, relY);
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* relX, int* relY)
{
    Widget* widget = GetAnyWidgetAt(x, y, relX, relY);
    // A disabled widget still blocks the ones beneath it: the result is null, not the next widget
    // down.
    if (widget != nullptr && widget->mDisabled)
        return nullptr;
    return widget;
}

// A receiver may add or remove top-level widgets; the walk goes over the widgets present when it
// began and skips those that left meanwhile.
void WidgetManager::BroadcastMouseMove(int x, int y)
{
    // The list runs bottom first, so the reversed copy lets the topmost widget hear the move
    // first.
    std::vector<Widget*> widgets(mChildren.rbegin(), mChildren.rend());
    for (Widget* widget : widgets)
        if (HasWidget(widget))
            widget->MouseMove(x, y);
}

void WidgetManager::RecheckMouse()
{
    // During a capture this can only end a hover; starting one again is left to MouseDrag.
    if (mCapturedWidget != nullptr)
    {
        if (mOverWidget != nullptr &&
            GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mCapturedWidget)
        {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(over);
        }
    }
    else if (mMouseInWindow)
        BroadcastMouseMove(mLastMouseX, mLastMouseY);
}

// Does not touch mOverWidget, which the caller sets beforehand.
void WidgetManager::EnterWidget(Widget* widget)
{
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mWantsHandCursor)
        widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mWantsHandCursor)
        widget->ShowHandCursor(false);
}

void WidgetManager::SendMouseUps(Widget* widget, int buttonMask)
{
    static const int kBits[3] = {1, 2, 4};
    // Undoes ButtonBit: bits 1, 2 and 4 become click counts 1, -1 and 3, so a mask of 3 sends a
    // left and then a right release.
    static const int kCounts[3] = {1, -1, 3};
    for (int i = 0; i < 3; ++i)
    {
        if ((buttonMask & kBits[i]) == 0)
            continue;
        widget->mIsDown = false;
        Point abs = widget->GetAbsolutePos();
        widget->MouseUp(mLastMouseX - abs.mX, mLastMouseY - abs.mY, kCounts[i]);
    }
}

void WidgetManager::PushModal(Widget* widget, const FlagsChange& belowChange)
{
    ModalStackEntry entry;
    entry.mWidget = widget;
    entry.mPrevModalWidget = mModalWidget;
    // The focus must be saved before SetModalWidget runs, as that may take it away from a widget
    // below the new barrier.
    entry.mPrevFocusWidget = mFocusWidget;
    entry.mPrevBelowChange = mBelowModalChange;
    mModalStack.push_back(entry);
    SetModalWidget(widget, belowChange);
}

void WidgetManager::PushModalDefault(Widget* widget)
{
    PushModal(widget, mDefaultBelowModalChange);
}

void WidgetManager::PopModal(Widget* widget)
{
    // Only the widget on top of the stack can be popped; a call for another one changes nothing.
    if (mModalStack.empty() || mModalStack.back().mWidget != widget)
        return;
    while (!mModalStack.empty())
    {
        ModalStackEntry entry = mModalStack.back();
        SetModalWidget(entry.mPrevModalWidget, entry.mPrevBelowChange);
        // The old focus comes back only if no widget holds it now.
        if (mFocusWidget == nullptr && entry.mPrevFocusWidget != nullptr)
        {
            mFocusWidget = entry.mPrevFocusWidget;
            mFocusWidget->GotFocus();
        }
        mModalStack.pop_back();
        // Unwinding stops once a real barrier is back in place. An entry pushed while there was no
        // modal widget restores null, so the loop goes on to the entries under it.
        if (entry.mPrevModalWidget != nullptr)
            break;
    }
}

void WidgetManager::SetModalWidget(Widget* widget, const FlagsChange& belowChange)
{
    mModalWidget = widget;
    mBelowModalChange = belowChange;
    // Without a barrier nothing lies below one.
    if (widget == nullptr)
        return;
    // Hover and capture are taken from widgets below the barrier only when the change really
    // removes the mouse flag; focus depends on its own flag in the same way.
    if ((belowChange.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE) != 0)
    {
        if (mOverWidget != nullptr && IsBelow(mOverWidget, widget))
        {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(over);
        }
        if (mCapturedWidget != nullptr && IsBelow(mCapturedWidget, widget))
            EndCaptureOf(mCapturedWidget);
    }
    if ((belowChange.mRemoveFlags & WIDGETFLAGS_ALLOW_FOCUS) != 0 && mFocusWidget != nullptr &&
        IsBelow(mFocusWidget, widget))
    {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::ShowPopup(Widget* widget)
{
    mPopupWidget = widget;
    AddWidget(widget);
}

void WidgetManager::ClosePopup()
{
    Widget* popup = mPopupWidget;
    // Cleared before the removal, so a nested ClosePopup finds nothing left to close.
    mPopupWidget = nullptr;
    if (popup != nullptr)
        RemoveWidget(popup);
}

} // namespace Tesk
