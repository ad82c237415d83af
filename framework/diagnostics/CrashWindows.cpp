/*
 * Shows a crash report in up to three successive windows: the report, a form for the user's own
 * text, and the progress of sending. ShowCrashWindow runs the message loop for all of them, and
 * the window procedures open the next window or set the shared done flag that ends the loop.
 * Sending runs on a detached thread, which shares its abort state with the windows under a lock,
 * while the progress window polls the transfer from a timer. The upload source must be set before
 * the first window is shown.
 */
#include "CrashWindows.h"

#include "CrashForm.h"
#include "CrashReportState.h"
#include "DemoFile.h"
#include "HTTPResult.h"
#include "HTTPTransfer.h"
#include "WindowSystem.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tesk
{

// Ends the loop in ShowCrashWindow, whichever window sets it. It is cleared at the start of that
// call, so the windows can be shown again.
bool gCrashWindowDone = false;

namespace
{

constexpr CrashFontSpec kHeadlineFont = {"Arial", 9, true};
constexpr CrashFontSpec kReportFont = {"Courier New", 8, false};
constexpr CrashFontSpec kNormalFont = {"Tahoma", 8, false};
constexpr CrashFontSpec kBoldFont = {"Tahoma", 10, true};
constexpr std::uint32_t kProgressTickMs = 20;
constexpr std::uint32_t kDotsTickMs = 1000;
constexpr std::uint32_t kIdleWaitMs = 5;

// A handle and the form drawn into it. The slot owns the form; the handle has to be destroyed
// separately through the window system.
struct ShownWindow
{
    HWND window = nullptr;
    std::unique_ptr<CrashForm> form;
};

ShownWindow gWindows[kWindowCount];
// A copy, so the caller's hand-over need not outlive SetCrashUploadSource.
CrashHandOver gUploadSource;
std::function<void()> gIdle;
int gDotsCounter = 0;
std::uint32_t gLastDotsTick = 0;

Platform::WindowSystem& Windows()
{
    return Platform::GetWindowSystem();
}

// Unused slots hold a null handle, so a null window is ruled out to keep it from matching one of
// them.
CrashForm* FormOf(HWND window)
{
    for (ShownWindow& shown : gWindows)
        if (shown.window == window && window != nullptr)
            return shown.form.get();
    return nullptr;
}

CrashControl TextBox(int id, const std::string& text, int x, int y, int width, int height, CrashFontSpec font)
{
    CrashControl control;
    control.id = id;
    control.text = text;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.font = font;
    return control;
}

CrashControl Button(int id, const std::string& text, int x, int y, int width, int height, CrashFontSpec font,
                    bool disabled)
{
    CrashControl control = TextBox(id, text, x, y, width, height, font);
    control.kind = CrashControl::Kind::Button;
    control.disabled = disabled;
    return control;
}

// The scroll bar goes with the border: the report and typing boxes have both, the headlines
// neither.
CrashControl MultiLine(CrashControl control, bool readOnly, bool bordered)
{
    control.multiLine = true;
    control.readOnly = readOnly;
    control.border = bordered;
    control.scrollBar = bordered;
    return control;
}

// The sending buttons need the crashed application's product and version.
bool SendingEnabled()
{
    return gUploadSource.hasApp;
}

// Reuses the slot, destroying a window still in it. The handle is stored once creation returns, so
// until then FormOf finds no form for the new window. Returns null on failure, which callers must
// test before filling the form.
HWND MakeWindow(CrashWindowWhich which, const std::string& title, int x, int y, int width, int height,
                Platform::WindowProcedure procedure)
{
    ShownWindow& shown = gWindows[which];
    if (shown.window != nullptr)
        Windows().DestroyAppWindow(shown.window);
    shown.form = std::make_unique<CrashForm>(width, height);
    shown.window = Windows().CreateAppWindow(title, x, y, width, height, false, procedure);
    return shown.window;
}

// Draws a form again when it has changed. The last argument is the row length in bytes: 4 per
// pixel, so 1600 for a form 400 wide.
void Present(ShownWindow& shown)
{
    if (shown.window == nullptr || !shown.form->IsDirty())
        return;
    const std::vector<std::uint32_t>& pixels = shown.form->Paint();
    Windows().PresentFrame(shown.window, pixels.data(), shown.form->Width(), shown.form->Height(),
                           shown.form->Width() * 4);
}

// The input every form takes alike; a clicked button reaches the window as WM_COMMAND with its id.
bool HandleFormInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window without a form reports its input as unhandled, and the caller goes on to its own
    // cases.
    CrashForm* form = FormOf(window);
    if (form == nullptr)
        return false;
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        form->MouseDown(x, y);
        return true;
    case WM_MOUSEMOVE:
        form->MouseMove(x, y);
        return true;
    case WM_LBUTTONUP:
        // MouseUp gives the id of the clicked button, or 0 for none, so 0 cannot be used as a
        // button id.
        if (int clicked = form->MouseUp(x, y); clicked != 0)
            Windows().PostMessage(window, WM_COMMAND, static_cast<WPARAM>(clicked), 0);
        return true;
    case WM_MOUSEWHEEL: {
        // Wheel positions come in screen coordinates.
        int originX = 0;
        int originY = 0;
        // The form works in client coordinates, so the window's origin is taken off: a wheel at
        // screen x 100 in a window whose client area starts at 64 lands at 36.
        Windows().ClientOrigin(window, originX, originY);
        form->Wheel(x - originX, y - originY, GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    }
    case WM_CHAR:
        form->Char(static_cast<int>(wParam));
        return true;
    default:
        return false;
    }
}

// The request is handed to the transfer under this lock, so an abort that comes before the upload
// thread gets that far keeps the request from leaving (the transfer's own start would clear it).
std::mutex gUploadLock;
// Read and written under gUploadLock, like the flag below, because the window thread and the
// upload thread both use them.
bool gUploadAborted = false;
// The upload thread saw the abort and sent nothing.
bool gUploadDropped = false;

// The flags are cleared before the thread starts, so a retry is not dropped because of an earlier
// abort. The thread is detached; its outcome comes back through the transfer's result code or the
// dropped flag.
void StartUpload()
{
    {
        std::lock_guard<std::mutex> guard(gUploadLock);
        gUploadAborted = false;
        gUploadDropped = false;
    }
    std::thread(UploadCrashReport).detach();
}

// Covers both sides of the hand-over. If the request has not been passed on, the flag stops it; if
// it has, the transfer itself is told to abort.
void AbortUpload()
{
    std::lock_guard<std::mutex> guard(gUploadLock);
    gUploadAborted = true;
    gCrashReportTransfer.Abort();
}

bool UploadDropped()
{
    std::lock_guard<std::mutex> guard(gUploadLock);
    return gUploadDropped;
}

// Shows 0 to 9 dots and starts over: a counter of 12 gives two.
std::string DotsText()
{
    std::string text = "Please Wait";
    for (int i = 0; i < gDotsCounter % 10; ++i)
        text += " .";
    return text;
}

// The user sees what leaves the machine before agreeing to it.
std::string SubmitPrompt()
{
    std::string prompt = Platform::WideToUtf8(gCrashSubmitPromptText) + "\r\n\r\nSent to " +
                         gCrashReportHost + ": your text, the report shown before, " + gUploadSource.product +
                         " " + gUploadSource.version;
    if (gCrashHasDemoFile)
        prompt += " and the recording " + gCrashDemoFilePath;
    return prompt + ".";
}

} // namespace

void SetCrashUploadSource(const CrashHandOver& handOver)
{
    gUploadSource = handOver;
}

// The hook replaces the short sleep of an idle loop pass, so it should return soon. An empty
// function brings the sleep back.
void SetCrashWindowIdle(std::function<void()> idle)
{
    gIdle = std::move(idle);
}

HWND GetCrashWindow(int which)
{
    return which >= 0 && which < kWindowCount ? gWindows[which].window : nullptr;
}

// The slot keeps ownership, so the pointer is good until the window is made anew or
// ShowCrashWindow cleans up. Null for an index out of range or a slot without a form.
CrashForm* GetCrashForm(int which)
{
    return which >= 0 && which < kWindowCount ? gWindows[which].form.get() : nullptr;
}

// Blocks until the done flag is set. The title and report are kept in the shared state because the
// upload later sends these texts, not those of the hand-over. If the window cannot be made, both
// go to the error stream.
void ShowCrashWindow(const std::string& title, const std::string& report)
{
    gCrashErrorTitle = title;
    gCrashErrorText = report;
    gCrashWindowDone = false;
    Windows().SetCursor(Windows().LoadSystemCursor(IDC_ARROW));
    HWND window = MakeWindow(kCrashWindow, "Fatal Error!", 64, 64, 400, 300, CrashWindowProc);
    if (window == nullptr)
    {
        fprintf(stderr, "%s\n%s\n", title.c_str(), report.c_str());
        return;
    }
    CrashForm& form = *gWindows[kCrashWindow].form;
    form.Add(
        MultiLine(TextBox(kHeadline, Platform::WideToUtf8(gCrashHeaderText), 8, 8, 384, 84, kHeadlineFont),
                  true, false));
    form.Add(MultiLine(TextBox(kReportBox, report, 8, 92, 384, 168, kReportFont), true, true));
    // Two buttons share the row: each is 376 / 2 = 188 wide, so the first spans 8 to 196 and the
    // second 204 to 392, leaving margins of 8 in a width of 400. Without sending, one button takes
    // all 384.
    if (gAllowCrashUpload && !gCrashReportHost.empty())
    {
        form.Add(
            Button(kSendingButton, "Send Report", 8, 268, 376 / 2, 24, kHeadlineFont, !SendingEnabled()));
        form.Add(Button(kClosingButton, "Close Now", 204, 268, 376 / 2, 24, kHeadlineFont, false));
    }
    else
        form.Add(Button(kClosingButton, "Close Now", 8, 268, 384, 24, kHeadlineFont, false));
    Windows().ShowAppWindow(window, SW_SHOWNORMAL);

    while (!gCrashWindowDone)
    {
        MSG message{};
        // Waiting messages are handled first, and painting happens when the queue is empty, so a
        // burst of input leads to one redraw.
        if (Windows().PeekMessage(message))
        {
            Windows().DispatchMessage(message);
            continue;
        }
        for (ShownWindow& shown : gWindows)
            Present(shown);
        if (gIdle)
            gIdle();
        else
            Windows().Clock().Sleep(kIdleWaitMs);
    }
    // All three go now, not at the process end: their fonts must close while the font library lives.
    for (ShownWindow& shown : gWindows)
    {
        if (shown.window != nullptr)
            Windows().DestroyAppWindow(shown.window);
        shown = ShownWindow();
    }
}

LRESULT CrashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleFormInput(window, message, wParam, lParam))
        return 0;
    if (message == WM_CLOSE || message == WM_ENDSESSION)
    {
        gCrashWindowDone = true;
        return 0;
    }
    if (message == WM_COMMAND && wParam == kSendingButton)
    {
        // The window is hidden, not destroyed; it goes with the others when the loop ends.
        Windows().ShowAppWindow(window, SW_HIDE);
        ShowSubmitInfoWindow();
    }
    else if (message == WM_COMMAND && wParam == kClosingButton)
        gCrashWindowDone = true;
    return Windows().DefWindowProc(window, message, wParam, lParam);
}

void ShowSubmitInfoWindow()
{
    HWND window = MakeWindow(kSubmitInfoWindow, "Error Details", 80, 80, 400, 300, SubmitInfoWindowProc);
    if (window == nullptr)
    {
        // The crash window is already hidden at this point, so without ending the loop the process
        // would run on with nothing to click.
        gCrashWindowDone = true;
        return;
    }
    CrashForm& form = *gWindows[kSubmitInfoWindow].form;
    form.Add(MultiLine(TextBox(kHeadline, SubmitPrompt(), 8, 8, 384, 84, kHeadlineFont), true, false));
    form.Add(MultiLine(TextBox(kUserTextBox, "", 8, 92, 384, 168, kReportFont), false, true));
    form.Add(Button(kSendingButton, "Continue", 8, 268, 188, 24, kHeadlineFont, !SendingEnabled()));
    form.Add(Button(kClosingButton, "Abort", 204, 268, 188, 24, kHeadlineFont, false));
    form.SetFocus(kUserTextBox);
    Windows().ShowAppWindow(window, SW_SHOWNORMAL);
}

LRESULT SubmitInfoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleFormInput(window, message, wParam, lParam))
        return 0;
    if (message == WM_CLOSE || message == WM_ENDSESSION)
    {
        gCrashWindowDone = true;
        return 0;
    }
    if (message == WM_COMMAND && wParam == kSendingButton)
    {
        Windows().ShowAppWindow(window, SW_HIDE);
        const CrashControl* box = FormOf(window)->Find(kUserTextBox);
        // Has to be stored before StartUpload, since the upload thread reads it when building the
        // request. The text is cut to the form's typing limit.
        gCrashUserText = box->text.substr(0, CrashForm::kMaxTypedChars);
        ShowSubmitProgressWindow();
        StartUpload();
        return 0;
    }
    if (message == WM_COMMAND && wParam == kClosingButton)
    {
        gCrashWindowDone = true;
        return 0;
    }
    return Windows().DefWindowProc(window, message, wParam, lParam);
}

void ShowSubmitProgressWindow()
{
    HWND window = MakeWindow(kProgressWindow, "Submitting Report", 64, 64, 240, 64, SubmitProgressWindowProc);
    if (window == nullptr)
    {
        gCrashWindowDone = true;
        return;
    }
    // One timer serves both clocks: the result is polled each tick, the dots grow each second.
    gDotsCounter = 0;
    // Set before the timer starts, so the first tick measures from the moment the window opened.
    gLastDotsTick = Windows().Clock().NowMs();
    Windows().SetTimer(window, kProgressTickMs);
    CrashForm& form = *gWindows[kProgressWindow].form;
    form.Add(TextBox(kProgressBox, "Please Wait", 24, 10, 224, 24, kBoldFont));
    form.Add(Button(kClosingButton, "Abort", 72, 36, 96, 22, kNormalFont, false));
    Windows().ShowAppWindow(window, SW_SHOWNORMAL);
}

LRESULT SubmitProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleFormInput(window, message, wParam, lParam))
        return 0;
    if (message == WM_CLOSE || message == WM_ENDSESSION)
    {
        // Closing asks for an abort but leaves the window open. A later timer tick sees the upload
        // dropped or aborted and ends the loop.
        AbortUpload();
        return 0;
    }
    if (message == WM_COMMAND && wParam == kClosingButton)
        AbortUpload();
    if (message != WM_TIMER)
        return Windows().DefWindowProc(window, message, wParam, lParam);

    std::uint32_t now = Windows().Clock().NowMs();
    // Late ticks are caught up: with the last at 1000 and now 3500, two dots are added and the
    // mark moves to 3000. The unsigned difference stays right when the millisecond clock wraps.
    while (now - gLastDotsTick >= kDotsTickMs)
    {
        gLastDotsTick += kDotsTickMs;
        ++gDotsCounter;
        FormOf(window)->SetText(kProgressBox, DotsText());
    }
    int result = gCrashReportTransfer.GetResultCode();
    // "Not started" alone may mean the thread is still preparing the request. Together with the
    // dropped flag it means nothing will be sent, and waiting for a result would have no end.
    if (result == HTTP_NOT_STARTED && UploadDropped())
    {
        gCrashWindowDone = true;
        return 0;
    }
    if (result == HTTP_NOT_STARTED || result == HTTP_NOT_COMPLETED)
        return 0;
    if (result == HTTP_DONE || result == HTTP_ABORTED)
    {
        gCrashWindowDone = true;
        return 0;
    }
    // Any other code is treated as a failed connection. The transfer is reset before a retry hands
    // it the request again.
    gCrashReportTransfer.Reset();
    if (Windows().ShowMessageBox(window, gCrashConnectFailedText, L"Connection Failed", MB_RETRYCANCEL) ==
        IDRETRY)
    {
        StartUpload();
        return 0;
    }
    gCrashWindowDone = true;
    return 0;
}

// Runs on the upload thread. The recording is read and the request built without the lock, so an
// abort from the window does not have to wait for that work.
void UploadCrashReport()
{
    std::string demoBytes;
    bool hasDemo = gCrashHasDemoFile;
    // An unreadable recording still sends its part, empty.
    if (hasDemo && !ReadCrashFile(gCrashDemoFilePath, demoBytes, MAX_DEMO_FILE_BYTES))
        demoBytes.clear();
    CrashHandOver source = gUploadSource;
    // Replaces the plain report of the hand-over with the text the window showed, so what is sent
    // matches what the user saw.
    source.title = gCrashErrorTitle;
    source.report = gCrashErrorText;
    std::string request =
        BuildCrashUploadRequest(source, gCrashUserText, hasDemo ? &demoBytes : nullptr, gCrashReportHost);
    // The abort check and the hand-over happen under one lock, so AbortUpload cannot slip in
    // between them.
    std::lock_guard<std::mutex> guard(gUploadLock);
    if (gUploadAborted)
    {
        gUploadDropped = true;
        return;
    }
    gCrashReportTransfer.SendRequest(gCrashReportHost, request);
}

} // namespace Tesk
