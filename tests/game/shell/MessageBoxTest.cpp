/*
 * Checks the game's message box in two ways. Some tests call ShowMessageBox, which blocks in its
 * modal loop, so they queue the mouse and key events first and then read the returned answer.
 * Others build a BigMessage directly and step it with Update, which makes fades and timings exact
 * and lets them look into its objects. In both, a choice is first held as a pending result and
 * becomes the result when the box has faded out. The global gBigMessage marks the open box and
 * must be null again when a test ends.
 */
#include "BigMessage.h"
#include "Board.h"
#include "Font.h"
#include "Graphics.h"
#include "HeadlessWindowSystem.h"
#include "MemoryImage.h"
#include "ModalHook.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "ShellFixture.h"
#include "TitleScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The demo's message box layout, shown over the Board of an initialised game; the window system
// runs on the real clock, so that the box's modal loop moves on by itself.
class MessageBoxTest : public ::testing::Test
{
protected:
    MessageBoxTest()
    {
        mTree.WriteManifest();
        mTree.WriteLanguage("<string name=\"OK\" val=\"OK\"/><string name=\"YES\" val=\"Yes\"/>"
                            "<string name=\"NO\" val=\"No\"/><string name=\"CANCEL\" val=\"Cancel\"/>"
                            "<string name=\"EXTRAMENU_2\" val=\"Second\"/>"
                            "<string name=\"EXTRAMENU_3\" val=\"Third\"/>");
        // The layout and the texts are laid out before the game is made from this tree.
        EXPECT_TRUE(mTree.CompileDemoScene("MessageBox"));
        mGame = std::make_unique<ShellTest::HeadlessGame>(mTree);
        // Installed before Init, so that the game already starts on this window system; Click
        // later injects its events into the same object.
        Platform::SetWindowSystem(&mRealTime);
        mGame->app->mNoMusic = true;
        mGame->app->Init();
        mGame->app->mTitleScreen->Close();
    }

    ~MessageBoxTest() override
    {
        // The game is destroyed while its window system is still installed, and only then is the
        // global pointer cleared, before mRealTime itself goes.
        mGame.reset();
        Platform::SetWindowSystem(nullptr);
    }

    // Only queues the events. The modal loop takes them later, so a test calls this before
    // ShowMessageBox; afterwards would be too late, as that call does not return without an
    // answer.
    void Click(int x, int y)
    {
        HWND window = mGame->app->mHWnd;
        mRealTime.InjectMouseMove(window, x, y);
        mRealTime.InjectMouseButton(window, WM_LBUTTONDOWN, x, y);
        mRealTime.InjectMouseButton(window, WM_LBUTTONUP, x, y);
    }

    ShellTest::GameTree mTree;
    Platform::HeadlessWindowSystem mRealTime;
    std::unique_ptr<ShellTest::HeadlessGame> mGame;
};

TEST_F(MessageBoxTest, TheFirstButtonGivesOne)
{
    ASSERT_NE(mGame->app->mBoard, nullptr);
    // One button: centred on the screen.
    Click(640, 450);
    EXPECT_EQ(Tesk::ShowMessageBox("Saved.", "Game", false, false, false, false), 1);
    // A pointer left behind would make the next call give -1, as if a box were still open.
    EXPECT_EQ(Tesk::gBigMessage, nullptr);
}

TEST_F(MessageBoxTest, NoGivesZeroAndAReleaseElsewhereNothing)
{
    // Pressed on "No", released away from it: the box stays; then "No" properly.
    HWND window = mGame->app->mHWnd;
    // With two buttons "No" sits right of the middle: 730 against the 640 of a single button on
    // the 1280 wide screen.
    mRealTime.InjectMouseMove(window, 730, 450);
    mRealTime.InjectMouseButton(window, WM_LBUTTONDOWN, 730, 450);
    mRealTime.InjectMouseMove(window, 100, 100);
    mRealTime.InjectMouseButton(window, WM_LBUTTONUP, 100, 100);
    Click(730, 450);
    EXPECT_EQ(Tesk::ShowMessageBox("Quit?", "Velmoor", true, false, true, false), 0);
}

TEST_F(MessageBoxTest, AListChoiceGivesOneHundredAndItsLine)
{
    // "EXTRAMENU_1" is empty: the lines move up and the first one shown answers 101.
    Tesk::BigMessage probe(mGame->app.get(), "", "", false, false, false, true);
    // The click points are worked out from the font, so they follow its line height instead of
    // fixed pixels.
    const int F = Tesk::FONT_CORVANEMEDIUM->GetHeight();
    // No image is needed, because this object only measures text.
    Tesk::Graphics measure(nullptr);
    measure.SetFont(Tesk::FONT_CORVANEMEDIUM);
    const int h = measure.GetWrappedStringHeight(540, "", F);
    // The top of the box depends on the height of its text. With h = 20 it is 320 - 10 - 30 = 280.
    const int boxTop = 320 - h / 2 - 30;
    // Half a line above the top: with F = 20 and the top at 280 that is 270. The second click
    // below falls at 280 + 20 + 10 = 310, two line heights further down.
    Click(640, boxTop - F / 2);
    EXPECT_EQ(Tesk::ShowMessageBox("", "Extras", false, false, false, true), 101);
    // Hit rows do not move up with the lines: the third row answers for the third line.
    Click(640, boxTop + F + F / 2);
    EXPECT_EQ(Tesk::ShowMessageBox("", "Extras", false, false, false, true), 102);
}

TEST_F(MessageBoxTest, OnlyOneBoxAtATimeAndShutdownGivesZero)
{
    Tesk::BigMessage open(mGame->app.get(), "", "", false, false, false, false);
    // Set by hand to stand for a box already on screen; the next call must return -1 at once
    // instead of waiting for input.
    Tesk::gBigMessage = &open;
    EXPECT_EQ(Tesk::ShowMessageBox("Again", "", false, false, false, false), -1);
    // Cleared before the last call, which would otherwise give -1 again and not the 0 of a game
    // that has shut down.
    Tesk::gBigMessage = nullptr;
    mGame->app->Shutdown();
    // No click is queued: after Shutdown the call has to return by itself.
    EXPECT_EQ(Tesk::ShowMessageBox("Late", "", false, false, false, false), 0);
}

TEST_F(MessageBoxTest, KeysDoNothingWhileTheBoxIsOpen)
{
    HWND window = mGame->app->mHWnd;
    // Return and Escape are queued ahead of the click, so the box meets them first and must stay
    // open for the click to answer it.
    mRealTime.InjectKeyDown(window, 13);
    mRealTime.InjectChar(window, 13);
    mRealTime.InjectKeyDown(window, 27);
    Click(640, 450);
    EXPECT_EQ(Tesk::ShowMessageBox("Keys", "", false, false, false, false), 1);
}

TEST_F(MessageBoxTest, ATestHookAnswersInsteadOfTheBox)
{
    std::string asked;
    // No input is queued here, since the hook replaces the modal loop. It holds a reference to the
    // local string and is therefore removed before the test ends.
    Tesk::SetModalHook([&](const std::string& kind, const std::string& text) {
        asked = kind + ":" + text;
        return 101;
    });
    EXPECT_EQ(Tesk::ShowMessageBox("Which?", "", false, false, false, true), 101);
    Tesk::SetModalHook(nullptr);
    EXPECT_EQ(asked, "MessageBox:Which?");
}

TEST_F(MessageBoxTest, ALayoutWithoutItsObjectsStillWorks)
{
    Tesk::KivFileWriter empty;
    empty.AddFrameRect({0, 0, 4, 4});
    empty.AddName("OTHER", {0});
    empty.AddObject({.x = 5, .y = 5, .nameId = 0});
    // Replaces the compiled layout while the game is running; the box made next works with this
    // one.
    mTree.WriteScene("MessageBox", empty);
    Tesk::BigMessage box(mGame->app.get(), "Text", "Head", true, true, true, true);
    Tesk::MemoryImage screen;
    screen.Create(1280, 800);
    Tesk::Graphics g(&screen);
    box.Update(1);
    box.Draw(&g);
    box.MouseMove(600, 400);
    box.MouseDown(600, 400, 1);
    box.MouseUp(600, 400, 1);
    // -1 means no answer yet: a full click on a box without button objects chooses nothing.
    EXPECT_EQ(box.mResult, -1);
}

TEST_F(MessageBoxTest, WithOneButtonNothingButThePanelLiesUnderOrOverItsOkButton)
{
    // The credits box has one button: its OK button moves to the middle of the box.
    Tesk::BigMessage box(mGame->app.get(), "", "", false, true, false, false);
    const int ok = box.FindObjectIndex("OK_Unpressed copy");
    // The index is used to read the object list below, so the test stops here if the name is not
    // found.
    ASSERT_GE(ok, 0);
    struct Box
    {
        float left, top, right, bottom;
    };
    // An object's position is its centre, so each edge lies half the width or height away: a
    // centre of 640 and a width of 80 give 600 to 680.
    auto boxOf = [&box](int i) {
        const Tesk::SceneObject& object = *box.mObjects[static_cast<std::size_t>(i)];
        const float w = static_cast<float>(box.GetObjectWidth(static_cast<unsigned>(i)));
        const float h = static_cast<float>(box.GetObjectHeight(static_cast<unsigned>(i)));
        return Box{object.mX - w / 2, object.mY - h / 2, object.mX + w / 2, object.mY + h / 2};
    };
    const Box button = boxOf(ok);
    for (int i = 0; i < static_cast<int>(box.mObjects.size()); ++i)
    {
        const std::string name = box.GetObjectName(static_cast<unsigned>(i));
        // Skips the button itself, hidden objects and names that begin with "OK_", the button's
        // other pictures; rfind from position 0 tests the start of the name only.
        if (i == ok || box.mObjects[static_cast<std::size_t>(i)]->mHidden != 0 || name.rfind("OK_", 0) == 0)
            continue;
        const Box other = boxOf(i);
        // Edges that just touch count as apart: an object ending at 600 clears a button that
        // starts at 600. An overlapping object passes only if it encloses the button completely
        // and has a lower index.
        const bool apart = other.right <= button.left || other.left >= button.right ||
                           other.bottom <= button.top || other.top >= button.bottom;
        // The panel and its rim lie wholly round the button, under it.
        const bool around = i < ok && other.left <= button.left && other.right >= button.right &&
                            other.top <= button.top && other.bottom >= button.bottom;
        EXPECT_TRUE(apart || around) << name << " lies partly under or over the OK button";
    }
}

TEST_F(MessageBoxTest, TheFadeTakesHalfASecondEachWay)
{
    Tesk::BigMessage box(mGame->app.get(), "", "", false, false, false, false);
    // Fifty steps of 10 ms, the half second, bring the fade in to its end at 0.
    box.Update(50);
    EXPECT_EQ(box.mFade, 0);
    // A pending result starts the fade out. After 49 steps the result is still -1, and the
    // fiftieth hands over the 2.
    box.mPendingResult = 2;
    box.Update(49);
    EXPECT_EQ(box.mResult, -1);
    box.Update(1);
    EXPECT_EQ(box.mResult, 2);
}

TEST_F(MessageBoxTest, CreditsCloseAfterThirtyFiveSeconds)
{
    // The texts are set before the box is made, because it gathers its credit lines from them.
    mGame->app->SetString("CREDITS_0", L"Story");
    mGame->app->SetString("CREDITS_1", L"A. Writer");
    Tesk::BigMessage box(mGame->app.get(), "", "", false, true, false, false);
    EXPECT_EQ(box.CreditRollHeight(), 818);
    // Two texts give three lines, with the heading at index 1. The size is asserted because that
    // index is read next.
    ASSERT_EQ(box.mCreditLines.size(), 3u);
    EXPECT_EQ(box.mCreditLines[1].mHeading, "Story");
    // At 10 ms a step 35 seconds are 3500 steps, so after 3499 the box must still be open.
    for (int i = 0; i < 3499; ++i)
        box.Update(1);
    EXPECT_EQ(box.mPendingResult, -1);
    // Two more steps make 3501, just past the limit, and the box then answers 1 without a click.
    box.Update(1);
    box.Update(1);
    EXPECT_EQ(box.mPendingResult, 1);
}

} // namespace
