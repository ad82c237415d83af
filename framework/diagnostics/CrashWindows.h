#pragma once
// The crash windows of the report process: the report with "Close Now" (and "Send Report" when a
// crash-report server is set up), the user's description, and the upload's progress with retry.

#include "WindowTypes.h"

#include <functional>
#include <string>

namespace Tesk
{

class HTTPTransfer;
struct CrashHandOver;

// The controls of the three windows.
enum CrashControlId
{
    kHeadline = 1,
    kReportBox,
    // "Send Report", later "Continue".
    kSendingButton,
    // "Close Now", later "Abort".
    kClosingButton,
    kUserTextBox,
    kProgressBox
};

enum CrashWindowWhich
{
    kCrashWindow,
    kSubmitInfoWindow,
    kProgressWindow,
    kWindowCount
};

extern bool gCrashWindowDone;
extern HTTPTransfer gCrashReportTransfer;

// Shows the crash window and runs the windows' messages until the user is done.
void ShowCrashWindow(const std::string& title, const std::string& report);
void ShowSubmitInfoWindow();
void ShowSubmitProgressWindow();
LRESULT CrashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SubmitInfoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SubmitProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Builds the request from the crash globals and the hand-over and starts it on
// gCrashReportTransfer; runs on a thread of its own.
void UploadCrashReport();

// What the upload sends besides the globals: product, version, extra fields.
void SetCrashUploadSource(const CrashHandOver& handOver);
// Called whenever no message waits (the default waits a few milliseconds); tests drive the windows
// from it.
void SetCrashWindowIdle(std::function<void()> idle);
class CrashForm;
// For tests: a window and its controls; null when it was not made.
HWND GetCrashWindow(int which);
CrashForm* GetCrashForm(int which);

} // namespace Tesk
