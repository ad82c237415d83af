#pragma once
// The clean process a crash starts ("-crashreport <hand-over file>"): it puts the plain report on
// the clipboard, decorates it from a map file, rewrites "crash.txt" and shows the crash windows.

#include <string>

namespace Tesk
{

// 0 when the hand-over was read and the report shown; 1 otherwise. Without windows (no display)
// the report goes to the error stream.
int RunCrashReportMode(const std::string& handOverPath, bool withWindows);

} // namespace Tesk
