/*
 * Checks where the app's popups and message boxes end up: shown by the window system, written to a
 * log in screen saver mode, or printed to the terminal when it is too late to show them. The
 * headless window system answers each box at once with its default button and keeps a record that
 * the tests read. Boxes asked for on another thread wait until the main thread takes a step or
 * opens a box of its own. The remaining tests cover the state reset after a popup and the ids of
 * dialog buttons.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Folders.h"
#include "HeadlessApp.h"
#include "PlatformFiles.h"
#include "PlatformThreads.h"
#include "TempDir.h"

namespace
{

// Records button ids in the order they arrive, with presses and clicks apart, so that a test can
// also see which ones were dropped.
class PopupButtonApp : public Tesk::TeskAppBase
{
public:
    void ButtonPress(int id) override { mPresses.push_back(id); }
    void ButtonClick(int id) override { mClicks.push_back(id); }
    std::vector<int> mPresses;
    std::vector<int> mClicks;
};

class PopupTest : public ::testing::Test
{
protected:
    const std::vector<Platform::HeadlessWindowSystem::MessageBoxRecord>& Boxes() const
    {
        return backend.windows.MessageBoxes();
    }

    TeskTest::HeadlessBackend backend;
    PopupButtonApp app;
};

// Runs the body with the working folder in a fresh temporary folder.
class WorkingFolder
{
public:
    // The old folder is read in the initialiser list, before the body changes it.
    WorkingFolder() : mOld(Platform::GetCurrentFolder()) { Platform::SetCurrentFolder(mDir.Path()); }
    // The destructor body runs before mDir is destroyed, so the process has already left the
    // temporary folder by then.
    ~WorkingFolder() { Platform::SetCurrentFolder(mOld); }
    std::string File(const std::string& name) const { return mDir.File(name); }

private:
    TeskTest::TempDir mDir;
    std::string mOld;
};

} // namespace

TEST_F(PopupTest, APopupIsRecordedWithTheErrorCaptionAndAnswersItsDefault)
{
    app.PopupA("Something failed");
    app.PopupW(L"Wide failure");
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, L"Something failed");
    EXPECT_EQ(Boxes()[0].caption, L"FATAL ERROR");
    EXPECT_EQ(Boxes()[0].type, MB_ICONERROR);
    EXPECT_EQ(Boxes()[0].answer, IDOK);
    EXPECT_EQ(Boxes()[1].text, L"Wide failure");
}

TEST_F(PopupTest, MessageBoxesGiveTheAnswerOfTheirDefaultButton)
{
    EXPECT_EQ(app.MsgBoxA("Keep 3D?", "Question", MB_YESNO | MB_ICONQUESTION), IDYES);
    // MB_DEFBUTTON2 makes the second button the default, which turns the answer from Yes to No.
    EXPECT_EQ(app.MsgBoxW(L"Really?", L"Question", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].caption, L"Question");
}

TEST_F(PopupTest, NoPopupIsShownOnceShutdownBegan)
{
    app.Shutdown();
    app.PopupA("late");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PopupTest, InScreenSaverModeTextsGoToTheErrorLogInstead)
{
    WorkingFolder folder;
    std::string old = std::string("stale line\n");
    ASSERT_TRUE(Platform::WriteWholeFile(folder.File("ScrError.txt"), old));
    app.mIsScreenSaver = true;
    app.PopupA("first problem");
    // Nothing is shown, so the default button does not count: the answer is IDOK even though the
    // box offers only Yes and No.
    EXPECT_EQ(app.MsgBoxA("second problem", "caption", MB_YESNO | MB_DEFBUTTON2), IDOK);
    app.PopupW(L"third problem");
    EXPECT_TRUE(Boxes().empty());

    std::string log = TeskTest::ReadFileBytes(folder.File("ScrError.txt"));
    // The first report replaces a log left from before, and the later ones are added to it.
    EXPECT_EQ(log.find("stale"), std::string::npos);
    // Finding the text at position 0 means that the log begins with it. The searches below include
    // the newline before the text, which proves that each report starts a line of its own.
    EXPECT_EQ(log.rfind("first problem ", 0), 0u);
    EXPECT_NE(log.find("\nsecond problem "), std::string::npos);
    EXPECT_NE(log.find("\nthird problem "), std::string::npos);
    size_t lines = 0;
    for (char c : log)
        lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 3u);
}

TEST_F(PopupTest, EndPopupForgetsTheTimeAndKeysOfThePopup)
{
    app.mElapsedAcc = 150;
    app.mCtrlDown = true;
    app.mAltDown = true;
    app.BeginPopup();
    EXPECT_FALSE(app.mNoDraw);
    app.EndPopup();
    // Clearing the accumulated time and moving the time stamp to now keeps the time spent in the
    // popup from being counted as elapsed time in the app.
    EXPECT_EQ(app.mElapsedAcc, 0.0);
    EXPECT_EQ(app.mLastTimeStamp, backend.clock.NowMs());
    EXPECT_FALSE(app.mCtrlDown);
    EXPECT_FALSE(app.mAltDown);
}

TEST_F(PopupTest, DialogButtonsBecomeApplicationButtonIds)
{
    app.DialogButtonClick(7, 1001);
    app.DialogButtonPress(7, 1000);
    app.DialogButtonClick(5, 1000);
    app.DialogButtonClick(5, 1002);
    app.DialogButtonPress(5, 999);
    // Button 1000 maps to 2000 plus the dialog's id and button 1001 to 3000 plus it, so a click on
    // 1001 in dialog 7 arrives as 3007. The ids 999 and 1002 lie outside that pair and are
    // dropped.
    EXPECT_EQ(app.mClicks, (std::vector<int>{3007, 2005}));
    EXPECT_EQ(app.mPresses, (std::vector<int>{2007}));
}

TEST_F(PopupTest, UnknownDialogIdsAreReportedAsMissing)
{
    EXPECT_EQ(app.GetDialog(3), nullptr);
    EXPECT_FALSE(app.RemoveDialog(3, true, true));
    // Killing an unknown id must simply return; the count below stays at 0.
    app.KillDialog(3);
    EXPECT_EQ(app.GetDialogCount(), 0);
}

namespace
{

// Notes the thread each box is shown on.
class BoxThreadWindows : public Platform::HeadlessWindowSystem
{
public:
    using HeadlessWindowSystem::HeadlessWindowSystem;
    // Notes the calling thread, then leaves the record and the answer to the base class.
    int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, int type) override
    {
        mThreads.push_back(std::this_thread::get_id());
        return HeadlessWindowSystem::ShowMessageBox(owner, text, caption, type);
    }
    std::vector<std::thread::id> mThreads;
};

// Installs its window system globally for as long as it lives and takes it out again before the
// members are destroyed. Copying is barred because a copy's destructor would remove the window
// system while the first object still needs it.
class BoxThreadBackend
{
public:
    BoxThreadBackend() { Platform::SetWindowSystem(&windows); }
    ~BoxThreadBackend() { Platform::SetWindowSystem(nullptr); }
    BoxThreadBackend(const BoxThreadBackend&) = delete;
    BoxThreadBackend& operator=(const BoxThreadBackend&) = delete;

    // Declared before windows, which is given its address and so must be destroyed first.
    Platform::SteppedClock clock;
    BoxThreadWindows windows{&clock};
};

} // namespace

// The window system's boxes are the main thread's: one asked for on another thread comes up at the
// main loop's next step, before a box the main thread asks for itself.
TEST(PopupFromAnotherThread, IsShownOnTheMainThreadAtItsNextStepInTheOrderAskedFor)
{
    BoxThreadBackend backend;
    PopupButtonApp app;
    // Marks the test's own thread as the main one, so that calls from the loader thread count as
    // foreign.
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    std::thread loader([&] {
        app.PopupA("first");
        app.PopupW(L"second");
    });
    // After the join both requests have certainly been made, so an empty record means that they
    // are waiting and not merely late.
    loader.join();
    EXPECT_TRUE(backend.windows.MessageBoxes().empty()) << "shown on the thread that asked";

    app.ProcessStep(nullptr);
    app.PopupA("third");
    // A further step must not bring up any box again; the count of three below would show it.
    app.ProcessStep(nullptr);
    const auto& boxes = backend.windows.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, L"first");
    EXPECT_EQ(boxes[1].text, L"second");
    EXPECT_EQ(boxes[2].text, L"third");
    EXPECT_EQ(boxes[0].caption, L"FATAL ERROR");
    const std::thread::id main = std::this_thread::get_id();
    EXPECT_EQ(backend.windows.mThreads, (std::vector<std::thread::id>{main, main, main}));
}

TEST(PopupFromAnotherThread, AskedForBeforeTheMainLoopsNextStepComesUpBeforeTheMainThreadsOwnBox)
{
    BoxThreadBackend backend;
    PopupButtonApp app;
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    std::thread loader([&] { app.PopupA("the loader's"); });
    loader.join();
    // No step has run since the loader asked, so this call itself must first show the waiting box
    // and then its own.
    app.PopupA("the main thread's");
    const auto& boxes = backend.windows.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"the loader's");
    EXPECT_EQ(boxes[1].text, L"the main thread's");
    const std::thread::id main = std::this_thread::get_id();
    EXPECT_EQ(backend.windows.mThreads, (std::vector<std::thread::id>{main, main}));
}

// A box asked for too late to come up (on another thread after the main thread's last step, or on
// the main thread once the end began) is written to the terminal once, by the application's end at
// the latest.
TEST(PopupTooLate, IsWrittenToTheTerminalAtTheEndInsteadOfLost)
{
    struct Case
    {
        const char* what;
        bool otherThread;
    };
    for (const Case c :
         {Case{"another thread's", true}, Case{"the main thread's after the end began", false}})
    {
        SCOPED_TRACE(c.what);
        BoxThreadBackend backend;
        auto app = std::make_unique<PopupButtonApp>();
        app->mPrimaryThreadId = Platform::CurrentThreadId();
        ::testing::internal::CaptureStderr();
        if (c.otherThread)
        {
            std::thread loader([&] { app->PopupA("the late one"); });
            loader.join();
        }
        else
        {
            app->Shutdown();
            app->PopupA("the late one");
        }
        // Destroying the app is the last chance for a waiting box to be written, so it has to
        // happen before the captured output is read.
        app.reset();
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(backend.windows.MessageBoxes().empty());
        const std::string line = "[FATAL ERROR] the late one\n";
        const std::size_t at = written.find(line);
        ASSERT_NE(at, std::string::npos) << written;
        // Searching on from just past the first match would find a second copy of the line.
        EXPECT_EQ(written.find(line, at + 1), std::string::npos) << "written once: " << written;
    }
}
