/*
 * Checks the layout, dragging, stacking, modal waiting and painting of dialogs on a 640 by 480
 * application without a real window. The fixture supplies the application and font, and MakeDialog
 * builds a dialog on the heap that the test deletes or hands to the application. WaitForResult
 * runs application steps until something ends the wait, so StepApp replaces the step with a script
 * that can kill the dialog, click a button or stop the application from inside the loop.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "../app/HeadlessApp.h"
#include "Dialog.h"
#include "DialogButton.h"
#include "MemoryImage.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"
#include "WidgetTestSupport.h"

namespace
{

// An application whose step runs a scripted action instead of the main loop's work.
class StepApp : public Tesk::TeskAppBase
{
public:
    // The counter rises before the script runs, so the first call sees step 1. The return value is
    // read after the script, which lets a script that sets mStopped end the loop in the same step.
    bool ProcessStep(bool*) override
    {
        ++mSteps;
        if (mOnStep)
            mOnStep(mSteps);
        return !mStopped;
    }
    std::function<void(int)> mOnStep;
    int mSteps = 0;
    bool mStopped = false;
};

class DialogTest : public ::testing::Test
{
protected:
    // The view matches the application size; the drag limits below are worked out from these 640
    // by 480 pixels.
    DialogTest()
    {
        app.mWidth = 640;
        app.mHeight = 480;
        app.mWidgetManager->SetViewRects(Tesk::Rect(0, 0, 640, 480), Tesk::Rect(0, 0, 640, 480));
    }

    // The caller owns the returned dialog. The number 5 given here is also the one under which the
    // waiting tests register it with AddDialog, so the two must stay the same.
    Tesk::Dialog* MakeDialog(int mode, const std::string& header, const std::string& footer,
                             Tesk::Image* buttons)
    {
        auto* dialog = new Tesk::Dialog(nullptr, buttons, 5, false, header, "", footer, mode);
        dialog->SetHeaderFont(&font);
        dialog->SetLinesFont(&font);
        return dialog;
    }

    TeskTest::HeadlessBackend backend;
    StepApp app;
    TeskTest::TestFont font;
};

TEST_F(DialogTest, TwoButtonsShareTheWidthBelowTheContent)
{
    Tesk::Dialog* dialog = MakeDialog(1, "Title", "", nullptr);
    dialog->Resize(100, 50, 400, 200);
    // The buttons sit 24 pixels in from both sides, with 8 between them: (400 - 48 - 8) / 2 = 172
    // wide. Their top is 50 + 200 - 24 - 24 = 202.
    EXPECT_EQ(dialog->mYesButton->GetRect(), Tesk::Rect(124, 50 + 200 - 24 - 24, 172, 24));
    EXPECT_EQ(dialog->mNoButton->GetRect(), Tesk::Rect(124 + 172 + 8, 202, 172, 24));
    EXPECT_EQ(dialog->mYesButton->mLabel, "YES");
    EXPECT_EQ(dialog->mNoButton->mLabel, "NO");
    delete dialog;
}

TEST_F(DialogTest, OneButtonModeUsesTheFooterAsItsCaption)
{
    Tesk::Dialog* dialog = MakeDialog(3, "", "Continue", nullptr);
    EXPECT_EQ(dialog->mNoButton, nullptr);
    EXPECT_EQ(dialog->mYesButton->mLabel, "Continue");
    // An empty dialog takes 48, the button 24 and the gap 8, giving 80.
    EXPECT_EQ(dialog->GetPreferredHeight(400), 48 + 24 + 8);
    dialog->Resize(0, 0, 400, 100);
    EXPECT_EQ(dialog->mYesButton->GetRect(), Tesk::Rect(24, 52, 352, 24));
    delete dialog;
}

TEST_F(DialogTest, PreferredHeights)
{
    // The sums are left open to show their parts. A header adds 12 to the bare 48, a footer 15 + 8
    // = 23 and a button row 24 + 8 = 32, so the third row is 48 + 23 + 32 = 103.
    const struct
    {
        int mode;
        const char* header;
        const char* footer;
        int expected;
    } cases[] = {
        {0, "Header", "", 48 + 14 - 2},
        {0, "Header", "Footer", 48 + 12 + 8 + 15},
        {2, "", "Footer", 48 + 15 + 8 + 24 + 8},
        {0, "", "", 48},
    };
    for (const auto& test : cases)
    {
        Tesk::Dialog* dialog = MakeDialog(test.mode, test.header, test.footer, nullptr);
        EXPECT_EQ(dialog->GetPreferredHeight(300), test.expected) << test.header << "/" << test.footer;
        delete dialog;
    }
}

TEST_F(DialogTest, DragIsClampedToEightPixelsBeyondEachEdge)
{
    Tesk::Dialog* dialog = MakeDialog(0, "Title", "", nullptr);
    dialog->Resize(100, 100, 200, 100);
    app.mWidgetManager->AddWidget(dialog);
    Tesk::WidgetManager& manager = *app.mWidgetManager;
    // The press grabs the dialog 50 pixels right of and 20 below its corner. Moving to x -500
    // would put it at -550, and the limit stops it at -8.
    manager.MouseDown(150, 120, 1);
    manager.MouseMove(-500, 120);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mY, 100);
    // After hitting the limit the grab offset changes from 50 to 8 instead of the true -492, so it
    // stays inside the dialog. At the far end it stops at the size minus 9, here 91.
    EXPECT_EQ(dialog->mDragMouseX, 8);
    manager.MouseMove(5000, 5000);
    EXPECT_EQ(dialog->mX, 640 - 200 + 8);
    EXPECT_EQ(dialog->mY, 480 - 100 + 8);
    EXPECT_EQ(dialog->mDragMouseY, 100 - 9);
    manager.MouseUp(5000, 5000, 1);
    EXPECT_FALSE(dialog->mDragging);
    delete dialog;
}

TEST_F(DialogTest, ButtonsStayDirectlyAboveTheDialog)
{
    Tesk::Dialog* dialog = MakeDialog(2, "Title", "", nullptr);
    TeskTest::EventLog log;
    TeskTest::LogWidget other(&log, "O", 0, 0, 10, 10);
    Tesk::WidgetManager& manager = *app.mWidgetManager;
    manager.AddWidget(dialog);
    manager.AddWidget(&other);
    // The other widget was added last and so lay on top. Raising the dialog must carry both
    // buttons along, or they would end up behind its body; mChildren runs from back to front.
    manager.BringToFront(dialog);
    std::vector<Tesk::Widget*> order(manager.mChildren.begin(), manager.mChildren.end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &other);
    EXPECT_EQ(order[1], dialog);
    EXPECT_EQ(order[2], dialog->mYesButton);
    EXPECT_EQ(order[3], dialog->mNoButton);
    // Removing the dialog takes its two buttons out as well, leaving one child. The dialog object
    // survives and is deleted by the test.
    manager.RemoveWidget(dialog);
    EXPECT_EQ(manager.mChildren.size(), 1u);
    delete dialog;
}

TEST_F(DialogTest, WaitForResultGivesIntMaxWhenTheDialogIsRemoved)
{
    Tesk::Dialog* dialog = MakeDialog(2, "Title", "", nullptr);
    app.AddDialog(5, dialog);
    // The script runs inside WaitForResult, which has no clicked button to return when the dialog
    // goes away in step 3 and gives INT_MAX.
    app.mOnStep = [&](int step) {
        if (step == 3)
            app.KillDialog(5);
    };
    EXPECT_EQ(dialog->WaitForResult(false), INT_MAX);
    EXPECT_EQ(app.mSteps, 3);
    // Killing just queues the dialog, so its memory is still there while WaitForResult returns;
    // this call frees it.
    app.ProcessDeferredDeletes();
}

TEST_F(DialogTest, WaitForResultSurvivesTheDeletionOfItsDialogInsideAStep)
{
    Tesk::Dialog* dialog = MakeDialog(2, "Title", "", nullptr);
    app.AddDialog(5, dialog);
    app.mOnStep = [&](int step) {
        if (step == 2)
        {
            // Here the object is freed while its own WaitForResult is still on the stack. After a
            // step the wait must therefore find out whether the dialog still exists before
            // touching a member, even with the argument true that asks for a kill at the end.
            app.KillDialog(5);
            app.ProcessDeferredDeletes();
        }
    };
    EXPECT_EQ(dialog->WaitForResult(true), INT_MAX);
    EXPECT_EQ(app.mSteps, 2);
}

TEST_F(DialogTest, WaitForResultGivesTheClickedButtonAndKills)
{
    Tesk::Dialog* dialog = MakeDialog(2, "Title", "", nullptr);
    app.AddDialog(5, dialog);
    app.mOnStep = [&](int step) {
        // The id passed to ButtonClick becomes the result of the wait, and the argument true then
        // takes the dialog out of the application.
        if (step == 2)
            dialog->ButtonClick(1001);
    };
    EXPECT_EQ(dialog->WaitForResult(true), 1001);
    EXPECT_EQ(app.GetDialog(5), nullptr);
    app.ProcessDeferredDeletes();
}

TEST_F(DialogTest, WaitForResultRunsAtLeastOneStepAndStopsWithTheApplication)
{
    Tesk::Dialog* dialog = MakeDialog(2, "Title", "", nullptr);
    // The application is stopped beforehand, yet one step runs because the stop is noticed from
    // the return value of the step. With false the dialog isn't killed, so the test deletes it.
    app.mStopped = true;
    EXPECT_EQ(dialog->WaitForResult(false), INT_MAX);
    EXPECT_EQ(app.mSteps, 1);
    delete dialog;
}

TEST_F(DialogTest, DialogWithoutButtonImageBlackensOnlyItsOwnLabels)
{
    Tesk::MemoryImage buttons;
    buttons.Create(30, 20);
    Tesk::Dialog* plain = MakeDialog(2, "Title", "", nullptr);
    Tesk::Dialog* pictured = MakeDialog(2, "Title", "", &buttons);
    EXPECT_EQ(plain->GetColor(3), Tesk::Color(0, 0, 0));
    EXPECT_EQ(plain->mYesButton->GetColor(0), Tesk::Color(0, 0, 0));
    EXPECT_EQ(pictured->GetColor(3), Tesk::Color(255, 255, 255));
    EXPECT_EQ(pictured->mNoButton->GetColor(1), Tesk::Color(255, 255, 255));
    EXPECT_EQ(pictured->mButtonHeight, 20);
    // The plain dialog turns its labels black in its own colours; the shared default table must
    // keep its white, or dialogs made later would change too.
    EXPECT_EQ(Tesk::gDialogColors[3][0], 255);
    delete plain;
    delete pictured;
}

TEST_F(DialogTest, PlainDialogDrawsItsFrameAndBody)
{
    Tesk::MemoryImage screen;
    screen.Create(640, 480);
    Tesk::Dialog* dialog = MakeDialog(0, "Title", "", nullptr);
    dialog->Resize(0, 0, 100, 80);
    Tesk::Graphics g(&screen);
    dialog->Draw(&g);
    const std::uint32_t* bits = screen.GetBits();
    // The index is y * 640 + x: (12, 12) is on the white frame, (20, 40) in the grey body, and (5,
    // 5) outside the frame, where the image stays untouched.
    EXPECT_EQ(bits[12 * 640 + 12], 0xFFFFFFFFu);
    EXPECT_EQ(bits[40 * 640 + 20], Tesk::Color(80, 80, 80).ToARGB());
    EXPECT_EQ(bits[5 * 640 + 5], 0u);
    delete dialog;
}

TEST_F(DialogTest, DialogButtonShiftsWhilePressed)
{
    Tesk::MemoryImage picture;
    picture.Create(3, 3);
    std::uint32_t* bits = picture.GetBits();
    for (int i = 0; i < 9; ++i)
        bits[i] = 0xFF00FF00;
    // One red corner in a green picture marks where the button's top left pixel lands on the
    // screen.
    bits[0] = 0xFFFF0000;
    picture.NotifyBitsChanged();
    Tesk::MemoryImage screen;
    screen.Create(20, 20);

    Tesk::DialogButton button(&picture, 1000, nullptr);
    button.Resize(0, 0, 10, 10);
    Tesk::Graphics up(&screen);
    button.Draw(&up);
    EXPECT_TRUE(TeskTest::NearColor(screen.GetBits()[0], 0xFFFF0000u));

    // Pressed and hovered together move the picture by one pixel both ways, so the red corner
    // appears at (1, 1).
    button.mIsDown = button.mIsOver = true;
    Tesk::Graphics down(&screen);
    button.Draw(&down);
    EXPECT_TRUE(TeskTest::NearColor(screen.GetBits()[1 * 20 + 1], 0xFFFF0000u));
    // The shift must be taken back after drawing, or whatever is painted next with the same
    // Graphics would move too.
    EXPECT_EQ(down.mTransX, 0.0f);
}

} // namespace
