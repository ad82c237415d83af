/*
 * Drives the crash report's windows from the first report through the user's details to the
 * upload, without a real screen. Run installs a script as the windows' idle step and then shows
 * the first window; the script clicks, types and looks at forms by turn number while a stepped
 * clock moves on. Uploads go to a loopback server or a closed port, and the outcome is read from
 * the shared gCrash globals, the recorded message boxes and the request the server got. Because
 * those globals outlive a test, the fixture sets them up and clears them around it. Two further
 * tests work on a CrashForm alone, without any window.
 */
#include "CrashWindows.h"
#include "CrashForm.h"
#include "CrashReportState.h"
#include "HTTPResult.h"
#include "HTTPTransfer.h"
#include "HeadlessWindowSystem.h"
#include "LoopbackServer.h"
#include "SessionEnd.h"
#include "StoredPicture.h"
#include "TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace Tesk
{
namespace
{

const std::string kReport = "Exception: Access Violation\r\nLogical Address: 0001:00000150\r\n";

// The three crash windows on a headless window system whose clock the script steps; each idle
// turn of the windows' loop runs the next step of the script.
class CrashWindowsRun : public ::testing::Test
{
protected:
    // An empty gCrashReportHost means there is nowhere to send to, so a test that wants the
    // sending button must set the host itself before Run. The window system has to be in place
    // before any window is made.
    void SetUp() override
    {
        Platform::SetWindowSystem(&mWindows);
        CrashHandOver source;
        source.hasApp = true;
        source.product = "Game";
        source.version = "2.1";
        SetCrashUploadSource(source);
        gCrashHasDemoFile = false;
        gCrashReportHost.clear();
        gCrashUserText.clear();
    }

    // The idle step goes first because it refers to locals of a Run that has returned. The
    // transfer is aborted before it is waited for, since a server that never answers would
    // otherwise hold WaitFor, and is reset last so the next test starts with a fresh one.
    void TearDown() override
    {
        SetCrashWindowIdle(nullptr);
        gCrashReportTransfer.Abort();
        gCrashReportTransfer.WaitFor();
        gCrashReportTransfer.Reset();
        gCrashReportHost.clear();
        Platform::SetWindowSystem(nullptr);
    }

    // The press and the release go to the same point, in the window's own coordinates. The window
    // must be open at the time of the call.
    void Click(int which, int x, int y)
    {
        mWindows.InjectMouseButton(GetCrashWindow(which), WM_LBUTTONDOWN, x, y);
        mWindows.InjectMouseButton(GetCrashWindow(which), WM_LBUTTONUP, x, y);
    }

    void Type(int which, const std::string& text)
    {
        for (char c : text)
            mWindows.InjectChar(GetCrashWindow(which), static_cast<unsigned char>(c));
    }

    // The script gets the turn number; time goes on 20 ms a turn (and a little real time passes
    // for the upload's threads). A run that does not end within its turns fails.
    void Run(const std::function<void(int)>& script, int turns = 3000)
    {
        // Lives in Run's frame and is captured by reference, which holds because ShowCrashWindow
        // returns only when the windows are done.
        int turn = 0;
        SetCrashWindowIdle([&] {
            if (turn >= turns)
            {
                ADD_FAILURE() << "the crash windows did not finish";
                // Ends the windows' loop, so a script that never closes them gives a failed test
                // and not a hang. With the default 3000 turns of 20 ms this comes after 60 s on
                // the stepped clock.
                gCrashWindowDone = true;
                return;
            }
            // The script gets the number before it is raised, so the first turn is 0. The clock
            // moves after the script, so turn n sees n * 20 ms gone by.
            script(turn++);
            mClock.Advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        ShowCrashWindow("Exception at 0001:00000150", kReport);
    }

    // Pixels lie row by row: in a frame 400 wide, (200, 270) is entry 270 * 400 + 200 = 108200.
    // The point must lie inside the last drawn frame.
    std::uint32_t FramePixel(int x, int y) const
    {
        const auto& frame = mWindows.LastFrame();
        return frame.pixels[static_cast<size_t>(y * frame.width + x)];
    }

    void SaveFrame(const std::string& name) const
    {
        const auto& frame = mWindows.LastFrame();
        std::vector<std::uint32_t> argb(frame.pixels);
        // Sets the alpha byte on the copy so the picture comes out opaque; the frame itself stays
        // as drawn, and FramePixel compares colours without alpha.
        for (std::uint32_t& pixel : argb)
            pixel |= 0xFF000000u;
        TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/" + name, argb, frame.width,
                               frame.height);
    }

    // Declared before mWindows, which takes its address, so it is built first and destroyed last.
    Platform::SteppedClock mClock;
    Platform::HeadlessWindowSystem mWindows{&mClock};
};

TEST_F(CrashWindowsRun, WithoutAServerOnlyCloseNowShowsAcrossTheWholeWidth)
{
    bool sawWindow = false;
    Run([&](int turn) {
        if (turn > 0)
            return;
        // The form and its controls are looked at before the click at the end of this turn, which
        // closes the window they belong to.
        sawWindow = mWindows.IsVisible(GetCrashWindow(kCrashWindow));
        CrashForm* form = GetCrashForm(kCrashWindow);
        EXPECT_EQ(form->Find(kSendingButton), nullptr);
        const CrashControl* close = form->Find(kClosingButton);
        // A failed ASSERT leaves only this script step, not the test; the loop then goes on until
        // the turn limit ends it.
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->x, 8);
        EXPECT_EQ(close->width, 384);
        EXPECT_EQ(close->text, "Close Now");
        EXPECT_EQ(form->Find(kReportBox)->text, kReport);
        // The middle of the button row is button, not the gap between two buttons.
        EXPECT_NE(FramePixel(200, 270), 0xF0F0F0u);
        SaveFrame("crash_window_close_only.png");
        Click(kCrashWindow, 200, 280);
    });
    // Proves that the script ran at all; without a first turn the checks inside it would be
    // skipped unnoticed.
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(GetCrashWindow(kCrashWindow), nullptr);
    EXPECT_EQ(gCrashErrorText, kReport);
}

TEST_F(CrashWindowsRun, SendReportPostsWhatTheUserTypedAndEndsWhenTheServerAnswers)
{
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    gCrashReportHost = "127.0.0.1:" + std::to_string(server.GetPort());
    int progressShownAt = -1;
    Run([&](int turn) {
        if (turn == 0)
        {
            const CrashControl* send = GetCrashForm(kCrashWindow)->Find(kSendingButton);
            ASSERT_NE(send, nullptr);
            EXPECT_EQ(send->width, 188);
            // Two buttons of 188 in the 384 that the lone button fills leave a gap of 8 in the
            // middle, and x 200 falls into it, showing the background colour.
            EXPECT_EQ(FramePixel(200, 270), 0xF0F0F0u);
            SaveFrame("crash_window_with_sending.png");
            Click(kCrashWindow, 100, 280);
        }
        else if (turn == 1)
        {
            EXPECT_FALSE(mWindows.IsVisible(GetCrashWindow(kCrashWindow)));
            ASSERT_TRUE(mWindows.IsVisible(GetCrashWindow(kSubmitInfoWindow)));
            EXPECT_NE(GetCrashForm(kSubmitInfoWindow)->Find(kHeadline)->text.find(gCrashReportHost),
                      std::string::npos);
            // The lone return is stored as a "\r\n" pair, which is how it shows up in
            // gCrashUserText and in the posted form below.
            Type(kSubmitInfoWindow, "It broke\rtwice");
        }
        else if (turn == 2)
        {
            SaveFrame("crash_details_window.png");
            Click(kSubmitInfoWindow, 100, 280);
        }
        else if (progressShownAt < 0 && GetCrashWindow(kProgressWindow) != nullptr)
        {
            // Only the first turn with a progress window is kept. The click that opens it comes on
            // turn 2, so turn 3 is the earliest.
            progressShownAt = turn;
            EXPECT_FALSE(mWindows.IsVisible(GetCrashWindow(kSubmitInfoWindow)));
        }
    });
    EXPECT_GE(progressShownAt, 3);
    EXPECT_EQ(gCrashUserText, "It broke\r\ntwice");
    EXPECT_EQ(gCrashReportTransfer.GetResultCode(), 0);
    EXPECT_TRUE(mWindows.MessageBoxes().empty());
    std::string request = server.GetRequest();
    EXPECT_EQ(request.rfind("POST /tavrin_error.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("name=\"usertext\"\r\n\r\nIt broke\r\ntwice\r\n"), std::string::npos);
    EXPECT_NE(request.find("name=\"errortext\"\r\n\r\n" + kReport + "\r\n"), std::string::npos);
    EXPECT_NE(request.find("name=\"prod\"\r\n\r\nGame\r\n"), std::string::npos);
    // The first empty line ends the headers and the body begins 4 characters after its start. What
    // is left from there must be as long as the Content-Length sent, so a count that misses the
    // typed line break's extra character would show.
    size_t bodyAt = request.find("\r\n\r\n") + 4;
    EXPECT_NE(request.find("Content-Length: " + std::to_string(request.size() - bodyAt) + "\r\n"),
              std::string::npos);
}

TEST_F(CrashWindowsRun, AFailedUploadAsksToRetryUntilCancelled)
{
    gCrashReportHost = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    // Answers are used in order, one for each failed attempt: the first try and two retries make
    // three boxes, and the cancel ends the run.
    mWindows.QueueMessageBoxAnswer(IDRETRY);
    mWindows.QueueMessageBoxAnswer(IDRETRY);
    mWindows.QueueMessageBoxAnswer(IDCANCEL);
    Run([&](int turn) {
        if (turn == 0)
            Click(kCrashWindow, 100, 280);
        else if (turn == 1)
            Click(kSubmitInfoWindow, 100, 280);
    });
    ASSERT_EQ(mWindows.MessageBoxes().size(), 3u);
    for (const auto& box : mWindows.MessageBoxes())
    {
        EXPECT_EQ(box.caption, L"Connection Failed");
        EXPECT_EQ(box.text, L"Failed to connect to server.");
        EXPECT_EQ(box.type, MB_RETRYCANCEL);
    }
}

TEST_F(CrashWindowsRun, AbortWhileConnectingEndsOnTheNextTickAndTheDotsGrowEachSecond)
{
    // The server takes the request and never answers.
    LoopbackServer server({}, true);
    gCrashReportHost = "127.0.0.1:" + std::to_string(server.GetPort());
    std::string textAfterThreeSeconds;
    int abortedAt = -1;
    Run([&](int turn) {
        if (turn == 0)
            Click(kCrashWindow, 100, 280);
        else if (turn == 1)
            Click(kSubmitInfoWindow, 100, 280);
        else if (turn == 2 + 150)
        {
            // The upload begins with the click on turn 1. By turn 152 the clock has moved 151
            // times since, which is 3020 ms, just past the third second and so at three dots.
            textAfterThreeSeconds = GetCrashForm(kProgressWindow)->Find(kProgressBox)->text;
            SaveFrame("crash_progress_window.png");
            Click(kProgressWindow, 120, 47);
            abortedAt = turn;
        }
    });
    server.Stop();
    EXPECT_EQ(textAfterThreeSeconds, "Please Wait . . .");
    // Stays -1 when the run ends before turn 152, so an upload that gave up early is caught here.
    EXPECT_GT(abortedAt, 0);
    EXPECT_EQ(gCrashReportTransfer.GetResultCode(), 5);
    EXPECT_TRUE(mWindows.MessageBoxes().empty());
}

TEST_F(CrashWindowsRun, AnAbortBeforeTheUploadThreadHandsItsRequestOverIsKept)
{
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    gCrashReportHost = "127.0.0.1:" + std::to_string(server.GetPort());
    // A large recording keeps the upload thread reading while the abort comes.
    TeskTest::TempDir dir;
    // 2 << 20 is 2097152 characters, 2 MiB to read before the request can be put together.
    gCrashDemoFilePath = dir.Write("run.dmo", std::string(2 << 20, 'd'));
    gCrashHasDemoFile = true;
    Run(
        [&](int turn) {
            if (turn == 0)
                Click(kCrashWindow, 100, 280);
            else if (turn == 1)
            {
                // "Continue", and at once the progress window's "Abort".
                SubmitInfoWindowProc(GetCrashWindow(kSubmitInfoWindow), WM_COMMAND, kSendingButton, 0);
                // Both commands go straight to the window procedures within one turn, so no idle
                // turn, and no sleep, comes between the start of the upload and its abort.
                SubmitProgressWindowProc(GetCrashWindow(kProgressWindow), WM_COMMAND, kClosingButton, 0);
            }
        },
        // The window ends once the upload thread has seen the abort, on a loaded machine too.
        30000);
    gCrashHasDemoFile = false;
    server.Stop();
    EXPECT_EQ(server.GetRequest(), "");
    // The abort came before any request was handed over, so the transfer was never started and the
    // server has nothing to show.
    EXPECT_EQ(gCrashReportTransfer.GetResultCode(), HTTP_NOT_STARTED);
    EXPECT_TRUE(mWindows.MessageBoxes().empty());
}

TEST_F(CrashWindowsRun, TheSessionsEndClosesTheReportWhicheverWindowIsOpen)
{
    // The server takes the request and never answers.
    LoopbackServer server({}, true);
    gCrashReportHost = "127.0.0.1:" + std::to_string(server.GetPort());
    struct Case
    {
        const char* what;
        int clicks; // Send Report, then Continue
    };
    // The clicks decide how far the run gets before turn 20: none stays at the report, one opens
    // the details, two start an upload that is never answered.
    for (const Case& c : {Case{"the report", 0}, Case{"the details asked", 1}, Case{"the upload", 2}})
    {
        SCOPED_TRACE(c.what);
        int endedAt = -1;
        int lastTurn = -1;
        Run([&](int turn) {
            lastTurn = turn;
            if (turn == 0 && c.clicks > 0)
                Click(kCrashWindow, 100, 280);
            else if (turn == 1 && c.clicks > 1)
                Click(kSubmitInfoWindow, 100, 280);
            else if (turn == 20)
            {
                endedAt = turn;
                Platform::RequestSessionEnd();
            }
        });
        EXPECT_EQ(endedAt, 20);
        // One more idle turn is allowed after the request, so the last may be 21 at most.
        EXPECT_LE(lastTurn, endedAt + 1) << "the windows went at once";
        for (int which : {kCrashWindow, kSubmitInfoWindow, kProgressWindow})
            EXPECT_EQ(GetCrashWindow(which), nullptr);
        // TearDown comes only after the last case, so the upload is ended here to give the next
        // case an unused transfer.
        gCrashReportTransfer.Abort();
        gCrashReportTransfer.WaitFor();
        gCrashReportTransfer.Reset();
    }
    server.Stop();
}

TEST_F(CrashWindowsRun, WithoutTheCrashedApplicationSendingIsShownButDisabled)
{
    // Takes the place of the source from SetUp, which had an application. The host is still set,
    // and that is why the button is there at all.
    CrashHandOver source;
    SetCrashUploadSource(source);
    gCrashReportHost = "127.0.0.1:1";
    Run([&](int turn) {
        if (turn == 0)
        {
            ASSERT_NE(GetCrashForm(kCrashWindow)->Find(kSendingButton), nullptr);
            EXPECT_TRUE(GetCrashForm(kCrashWindow)->Find(kSendingButton)->disabled);
            Click(kCrashWindow, 100, 280);
        }
        else if (turn == 1)
        {
            EXPECT_EQ(GetCrashWindow(kSubmitInfoWindow), nullptr);
            // The click on the disabled button opened nothing, so the report is still up and the
            // right-hand button closes it.
            Click(kCrashWindow, 300, 280);
        }
    });
    EXPECT_EQ(GetCrashWindow(kCrashWindow), nullptr);
}

TEST(CrashForm, TypingKeepsLineBreaksAsPairsAndStopsAtTheLimit)
{
    CrashForm form(400, 300);
    CrashControl box;
    box.id = 1;
    box.width = 384;
    box.height = 168;
    box.readOnly = false;
    box.multiLine = true;
    form.Add(box);
    form.SetFocus(1);
    for (char c : std::string("ab\rc"))
        form.Char(c);
    EXPECT_EQ(form.Find(1)->text, "ab\r\nc");
    // The first backspace takes the "c", the second the whole "\r\n" pair, so half a line break is
    // never left behind.
    form.Char('\b');
    form.Char('\b');
    EXPECT_EQ(form.Find(1)->text, "ab");
    for (int i = 0; i < CrashForm::kMaxTypedChars + 10; ++i)
        form.Char('x');
    EXPECT_EQ(form.Find(1)->text.size(), static_cast<size_t>(CrashForm::kMaxTypedChars));
    // The text is full, so the break is refused as a whole and the length stays at the limit.
    form.Char('\r');
    EXPECT_EQ(form.Find(1)->text.size(), static_cast<size_t>(CrashForm::kMaxTypedChars));
}

TEST(CrashForm, LongReportsWrapAndScrollWithinTheirLines)
{
    CrashForm form(400, 300);
    CrashControl box;
    box.id = 2;
    box.y = 92;
    box.width = 384;
    box.height = 168;
    box.multiLine = true;
    box.border = true;
    box.scrollBar = true;
    box.font = {"Courier New", 8, false};
    for (int i = 0; i < 60; ++i)
        box.text += "line " + std::to_string(i) + " " + std::string(i == 5 ? 200 : 10, 'w') + "\r\n";
    form.Add(box);
    std::vector<std::string> lines = form.LinesOf(*form.Find(2));
    // 60 lines, the long one broken into several, and the empty line after the last break.
    EXPECT_GT(lines.size(), 62u);
    int visible = form.VisibleLines(*form.Find(2));
    EXPECT_GT(visible, 5);
    form.Wheel(10, 100, -120);
    // One wheel step of -120 moves three lines down.
    EXPECT_EQ(form.Find(2)->firstLine, 3);
    for (int i = 0; i < 100; ++i)
        form.Wheel(10, 100, -120);
    EXPECT_EQ(form.Find(2)->firstLine, static_cast<int>(lines.size()) - visible);
    form.Wheel(10, 100, 120);
    EXPECT_EQ(form.Find(2)->firstLine, static_cast<int>(lines.size()) - visible - 3);
}

} // namespace
} // namespace Tesk
