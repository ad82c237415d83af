/*
 * Drives the application's widgets and dialogs with window messages on a headless window. A
 * message passes through the window procedure into a queue, and processing the queue brings it to
 * the widget manager, which picks the widget; button events end up in the application's list. The
 * tests then compare that list, the mouse capture and the focus. Dialogs are found by id, and
 * replaced ones leave the manager at once but are deleted later, at the process depth where they
 * were queued.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonWidget.h"
#include "Dialog.h"
#include "DialogButton.h"
#include "HeadlessApp.h"
#include "WidgetManager.h"

namespace
{

// None of these handlers calls the base class, so a press with a count is not passed on to
// ButtonPress. The prefix of an event therefore tells which handler was called.
class ButtonApp : public Tesk::TeskAppBase
{
public:
    void ButtonPressWithCount(int id, int) override { mEvents.push_back("count" + std::to_string(id)); }
    void ButtonPress(int id) override { mEvents.push_back("press" + std::to_string(id)); }
    void ButtonClick(int id) override { mEvents.push_back("click" + std::to_string(id)); }
    std::vector<std::string> mEvents;
};

// A button that records its releases and its deletion.
class Probe : public Tesk::ButtonWidget
{
public:
    Probe(int id, Tesk::ButtonListener* listener, bool* deleted)
        : ButtonWidget(id, listener), mDeleted(deleted)
    {
    }
    // The flag is written during destruction, so the bool behind it has to outlive the button.
    // Buttons made on the stack pass null instead.
    ~Probe() override
    {
        if (mDeleted != nullptr)
            *mDeleted = true;
    }
    // Notes the button before the base class runs, so releases that cause no click are seen as
    // well.
    void MouseButtonUp(int x, int y, int button, int count) override
    {
        mUps.push_back(button);
        ButtonWidget::MouseButtonUp(x, y, button, count);
    }
    bool* mDeleted;
    std::vector<int> mUps;
};

class WidgetAppTest : public ::testing::Test
{
protected:
    // The window procedure finds the application through the window's user data. The two view
    // rectangles are equal, so the mouse positions in the tests are widget positions without
    // scaling.
    WidgetAppTest()
    {
        window = backend.windows.CreateAppWindow("MainWindow", 0, 0, 640, 480, true,
                                                 &Tesk::TeskAppBase::WindowProc);
        backend.windows.SetUserData(window, &app);
        app.mHWnd = window;
        app.mWidgetManager->SetViewRects(Tesk::Rect(0, 0, 640, 480), Tesk::Rect(0, 0, 640, 480));
    }
    ~WidgetAppTest() override { app.mWidgetManager->RemoveAllWidgets(false, false); }

    // The window procedure just queues the event; without processing the queue right after, the
    // checks would run before any widget has seen it.
    void Mouse(UINT message, int x, int y)
    {
        Tesk::TeskAppBase::WindowProc(window, message, 0, MAKELPARAM(x, y));
        app.ProcessQueuedMessages(false);
    }

    TeskTest::HeadlessBackend backend;
    ButtonApp app;
    HWND window = nullptr;
};

TEST_F(WidgetAppTest, LeftReleaseWhileRightIsHeldKeepsTheCaptureAndTheWidget)
{
    Probe a(1, &app, nullptr);
    Probe b(2, &app, nullptr);
    a.Resize(10, 10, 50, 30);
    b.Resize(100, 10, 50, 30);
    app.mWidgetManager->AddWidget(&a);
    app.mWidgetManager->AddWidget(&b);

    Mouse(WM_LBUTTONDOWN, 20, 20);
    // This point lies over b, but a holds the capture from the left press, so a gets the right
    // press too and count1 is recorded twice.
    Mouse(WM_RBUTTONDOWN, 120, 20);
    EXPECT_EQ(app.mWidgetManager->mCapturedWidget, &a);
    // The left button is released outside a, which spans x from 10 to 59, so there is no click;
    // the right button is still down and keeps the capture.
    Mouse(WM_LBUTTONUP, 120, 20);
    EXPECT_EQ(backend.windows.CaptureWindow(), window);
    EXPECT_EQ(app.mWidgetManager->mCapturedWidget, &a);
    // The last button goes up over a, which gives the one click and ends the capture. The releases
    // arrive as 0 for left and 1 for right.
    Mouse(WM_RBUTTONUP, 20, 20);
    EXPECT_EQ(backend.windows.CaptureWindow(), nullptr);
    EXPECT_EQ(app.mWidgetManager->mCapturedWidget, nullptr);
    EXPECT_EQ(a.mUps, (std::vector<int>{0, 1}));
    EXPECT_TRUE(b.mUps.empty());
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"count1", "count1", "click1"}));
}

TEST_F(WidgetAppTest, LosingFocusReleasesTheCaptureOfAWidget)
{
    Probe a(1, &app, nullptr);
    a.Resize(10, 10, 50, 30);
    app.mWidgetManager->AddWidget(&a);
    // The application has to count as active and focused first, so that the message below is a
    // real change.
    app.mActive = true;
    app.mHasFocus = true;
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 25, 25);
    Tesk::TeskAppBase::WindowProc(window, WM_ACTIVATEAPP, 0, 0);
    app.ProcessQueuedMessages(false);
    EXPECT_FALSE(app.mWidgetManager->mAppHasFocus);
    // No button-up message was sent: the widget is given the release because the focus was lost.
    // The pointer was still over it at 25, 25, yet no click may follow.
    EXPECT_EQ(a.mUps, (std::vector<int>{0}));
    EXPECT_EQ(app.mWidgetManager->mCapturedWidget, nullptr);
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"count1"}));
}

TEST_F(WidgetAppTest, ClicksOnDialogButtonsBecomeApplicationIds)
{
    Tesk::Dialog* dialog = app.DoDialog(7, true, "Header", "", "", 2);
    ASSERT_NE(dialog, nullptr);
    Tesk::Rect cancel = dialog->mNoButton->GetRect();
    Tesk::Rect ok = dialog->mYesButton->GetRect();
    Mouse(WM_LBUTTONDOWN, ok.mX + 2, ok.mY + 2);
    // Released far below the button, so the press of Yes is recorded but no click follows.
    Mouse(WM_LBUTTONUP, ok.mX + 60, ok.mY + 200);
    Mouse(WM_LBUTTONDOWN, cancel.mX + 2, cancel.mY + 2);
    Mouse(WM_LBUTTONUP, cancel.mX + 3, cancel.mY + 3);
    // The application sees 2000 plus the dialog's id for Yes and 3000 plus it for No, here 2007
    // and 3007. The result 1001 comes from the click on No.
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"press2007", "press3007", "click3007"}));
    EXPECT_EQ(dialog->mResult, 1001);
}

TEST_F(WidgetAppTest, UnsizedDialogIsPlacedByTheApplication)
{
    app.mWidth = 1024;
    app.mHeight = 768;
    Tesk::Dialog* dialog = app.NewDialog(3, false, "Header", "", "", 0);
    int preferred = dialog->GetPreferredHeight(512);
    app.AddDialog(3, dialog);
    // The dialog gets half the width, 1024 / 2 = 512, and is centred at (1024 - 512) / 2 = 256.
    // Its top, 153, is a fifth of 768 rounded down, and its height is the preferred one for that
    // width.
    EXPECT_EQ(dialog->GetRect(), Tesk::Rect(256, 153, 512, preferred));
    EXPECT_EQ(dialog->mManager, app.mWidgetManager);

    Tesk::Dialog* sized = app.NewDialog(4, false, "Header", "", "", 0);
    // A dialog that already has a size keeps its rectangle when it is added.
    sized->Resize(5, 6, 70, 80);
    app.AddDialog(4, sized);
    EXPECT_EQ(sized->GetRect(), Tesk::Rect(5, 6, 70, 80));
    EXPECT_EQ(app.GetDialogCount(), 2);
}

TEST_F(WidgetAppTest, DoDialogTwiceLeavesOneDialogAndDeletesTheFirstAfterTheStep)
{
    Tesk::Dialog* first = app.DoDialog(5, false, "One", "", "", 1);
    Tesk::Dialog* second = app.DoDialog(5, false, "Two", "", "", 1);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.GetDialog(5), second);
    // The first dialog has left the manager but still exists, so it may be looked at until
    // ProcessDeferredDeletes runs, and not after.
    EXPECT_EQ(first->mManager, nullptr);
    EXPECT_EQ(app.mDeferredDeletes.size(), 1u);
    EXPECT_EQ(app.mDeferredDeletes.front().second, first);
    app.ProcessDeferredDeletes();
    EXPECT_TRUE(app.mDeferredDeletes.empty());
    // Both buttons of the second dialog and the dialog itself are in the manager.
    EXPECT_EQ(app.mWidgetManager->mChildren.size(), 3u);
}

TEST_F(WidgetAppTest, ModalDialogTakesMouseAndFocusAndGivesThemBack)
{
    Probe a(1, &app, nullptr);
    // Covers the whole view, so a click at 5, 5 gives it the focus, and later a null from
    // GetWidgetAt can only mean that the modal dialog blocks it.
    a.Resize(0, 0, 640, 480);
    a.mWantsFocus = true;
    app.mWidgetManager->AddWidget(&a);
    Mouse(WM_LBUTTONDOWN, 5, 5);
    Mouse(WM_LBUTTONUP, 5, 5);
    ASSERT_EQ(app.mWidgetManager->mFocusWidget, &a);

    app.DoDialog(9, true, "Modal", "", "", 3);
    EXPECT_EQ(app.mWidgetManager->mFocusWidget, nullptr);
    EXPECT_EQ(app.mWidgetManager->GetWidgetAt(5, 5, nullptr, nullptr), nullptr);
    app.KillDialog(9);
    EXPECT_EQ(app.mWidgetManager->mFocusWidget, &a);
    EXPECT_EQ(app.mWidgetManager->GetWidgetAt(5, 5, nullptr, nullptr), &a);
    EXPECT_EQ(app.mWidgetManager->mModalWidget, nullptr);
}

TEST_F(WidgetAppTest, AddingTheOpenDialogAgainKeepsIt)
{
    Tesk::Dialog* dialog = app.DoDialog(6, false, "Again", "", "", 1);
    // Adding under a used id replaces the old dialog, but here old and new are the same object;
    // treating it as a replacement would queue the open dialog for deletion.
    app.AddDialog(6, dialog);
    EXPECT_TRUE(app.mDeferredDeletes.empty());
    EXPECT_EQ(app.GetDialog(6), dialog);
    EXPECT_EQ(dialog->mManager, app.mWidgetManager);
}

TEST_F(WidgetAppTest, DeferredDeletionDeletesRealWidgetsAtTheirLevel)
{
    bool shallowDeleted = false;
    bool deepDeleted = false;
    auto* shallow = new Probe(1, &app, &shallowDeleted);
    auto* deep = new Probe(2, &app, &deepDeleted);
    app.mWidgetManager->AddWidget(shallow);
    // Taken out of the manager before it is queued, so the manager holds no pointer to it once it
    // is deleted.
    app.mWidgetManager->RemoveWidget(shallow);
    app.SafeDeleteWidget(shallow);
    // Plays a nested processing loop. The second button is queued at depth 2, so a pass at that
    // depth deletes it, while the first, queued further out, may still be in use there and waits
    // until the depth is back at 0.
    app.mProcessDepth = 2;
    app.SafeDeleteWidget(deep);
    app.ProcessDeferredDeletes();
    EXPECT_TRUE(deepDeleted);
    EXPECT_FALSE(shallowDeleted);
    app.mProcessDepth = 0;
    app.ProcessDeferredDeletes();
    EXPECT_TRUE(shallowDeleted);
}

TEST_F(WidgetAppTest, DestroyingTheApplicationDeletesItsDialogsAndPendingWidgets)
{
    // Lives outside the block because the button sets it while the application is destroyed at the
    // block's end. No deletion pass runs in between, so the application itself has to empty its
    // queue.
    bool deleted = false;
    {
        TeskTest::HeadlessBackend own;
        Tesk::TeskAppBase other;
        other.DoDialog(1, true, "Open", "", "", 2);
        other.SafeDeleteWidget(new Probe(3, &other, &deleted));
    }
    EXPECT_TRUE(deleted);
}

} // namespace
