#pragma once
// The clean process a crash starts ("-crashreport <hand-over file>"): it puts the plain report on
// the clipboard, decorates it from a map file, rewrites "crash.txt" and shows the crash windows.

#include <string>

namespace Tesk
{

// Shows the crash windows and returns when the user is done with them.
class CrashWindows
{
public:
    virtual ~CrashWindows() = default;
    virtual void Show(const std::string& title, const std::string& report) = 0;
};

// The windows report mode shows (not owned); without any the report goes to the error stream.
void SetCrashWindows(CrashWindows* windows);

// Stores the title and report for the windows and the upload, then shows the windows.
void ShowCrashWindow(const std::string& title, const std::string& report);

// 0 when the hand-over was read and the report shown; 1 otherwise.
int RunCrashReportMode(const std::string& handOverPath);

} // namespace Tesk
