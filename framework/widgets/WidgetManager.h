#pragma once
// The root of the widget tree. It routes every mouse, wheel and key event of the application to a
// widget (the one under the mouse, subject to modal barriers; the one holding the mouse while
// buttons are down; the focus widget for keys and the wheel), keeps the modal stack and the key
// table, and draws the dirty top-level widgets and the deferred overlays.

#include <climits>
#include <vector>

#include "WidgetContainer.h"

namespace Tesk
{

class Graphics;
class Image;
class TeskAppBase;

class DeferredOverlay
{
public:
    Widget* mWidget = nullptr;
    int mPriority = 0;
};

class ModalStackEntry
{
public:
    Widget* mWidget = nullptr;
    Widget* mPrevModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsChange mPrevBelowChange;
};

class WidgetManager : public WidgetContainer
{
public:
    Widget* mDefaultKeyWidget = nullptr;
    Graphics* mCurrentGraphics = nullptr;
    TeskAppBase* mApp;
    Image* mScreenImage = nullptr;
    Widget* mPopupWidget = nullptr;
    std::vector<DeferredOverlay> mDeferredOverlays;
    int mLowestOverlayPriority = INT_MAX;
    bool mAppHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCapturedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mModalWidget = nullptr;
    FlagsChange mLostFocusChange;
    FlagsChange mBelowModalChange;
    FlagsChange mDefaultBelowModalChange{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
    std::vector<ModalStackEntry> mModalStack;
    Rect mGameRect;
    Rect mWindowRect;
    bool mMouseInWindow = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mCapturedButtons = 0;
    int mButtonsDown = 0;
    int mLastInputUpdateCount = 0;
    bool mKeyDown[255] = {};
    int mDefaultWidgetFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP |
                              WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS;

    explicit WidgetManager(TeskAppBase* app);
    // Widgets still in the tree are detached (not deleted), so none keeps a pointer to the manager.
    ~WidgetManager() override;

    void ForgetWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    void SetViewRects(const Rect& gameRect, const Rect& windowRect);
    void MapMouseToGame(int* x, int* y);
    // The inverse: a game point to the client point the pointer must be put at.
    void MapGameToMouse(int* x, int* y);
    bool MouseMove(int x, int y);
    bool MouseDrag(int x, int y);
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    bool MouseExit(int x, int y);
    void MouseWheel(int delta);
    bool KeyChar(char ch);
    bool KeyDown(int keyCode);
    bool KeyUp(int keyCode);
    void AppGotFocus();
    void AppLostFocus();
    void ReleaseMouseCapture();
    int GetWidgetFlags();
    void InitModalFlagState(ModalFlagState* out);
    Widget* GetAnyWidgetAt(int x, int y, int* relX, int* relY);
    Widget* GetWidgetAt(int x, int y, int* relX, int* relY);
    void BroadcastMouseMove(int x, int y);
    void RecheckMouse();
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void SendMouseUps(Widget* widget, int buttonMask);
    void PushModal(Widget* widget, const FlagsChange& belowChange);
    void PushModalDefault(Widget* widget);
    void PopModal(Widget* widget);
    void SetModalWidget(Widget* widget, const FlagsChange& belowChange);
    void ShowPopup(Widget* widget);
    void ClosePopup();
    bool IsLeftButtonDown() const { return (mButtonsDown & 1) != 0; }
    bool IsRightButtonDown() const { return (mButtonsDown & 2) != 0; }
    bool IsMiddleButtonDown() const { return (mButtonsDown & 4) != 0; }

    // Frame updates, drawing and overlays (WidgetManagerDraw.cpp).
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    bool DrawScreen();
    void DrawWidgetsTo(Graphics* g);
    void DeferOverlay(Widget* widget, int priority);
    // Forgets the pending overlays of a widget that leaves the manager.
    void DropDeferredOverlays(const Widget* widget);
    void FlushOverlays(int maxPriority);

private:
    // The button mask a signed click count stands for.
    static int ButtonBit(int clickCount);
    // The size the game is shown at on the client area; false before the view rectangles are set.
    bool PresentedSize(int* w, int* h);
    void EndCaptureOf(Widget* widget);
};

} // namespace Tesk
