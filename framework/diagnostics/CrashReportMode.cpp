/*
 * Takes a crash from its hand-over file to the user: the values are copied into the shared crash
 * state, the report is decorated and saved, and then it is shown in windows or printed.
 */
#include "CrashReportMode.h"

#include "CrashCatcher.h"
#include "CrashReportState.h"
#include "CrashWindows.h"
#include "WindowSystem.h"

#include <cstdio>

namespace Tesk
{

int RunCrashReportMode(const std::string& handOverPath, bool withWindows)
{
    CrashHandOver handOver;
    if (!ReadCrashHandOver(handOverPath, handOver))
        return 1;
    gCrashDemoFilePath = handOver.demoPath;
    gCrashHasDemoFile = handOver.hasDemo;
    gCrashReportHost = handOver.host;
    // The clipboard gets the plain report; the file and the windows the decorated one.
    if (handOver.hasApp)
        Platform::GetWindowSystem().SetClipboardText(handOver.report);
    std::string report = handOver.report;
    ApplyMapFileSymbols(report);
    // Saved before the display checks, so the decorated file exists even when no window is wanted.
    WriteCrashFile(CrashFileBeside(handOverPath), report);
    if (!gShowCrashWindow)
        return 0;
    if (!withWindows)
    {
        fprintf(stderr, "%s\n%s\n", handOver.title.c_str(), report.c_str());
        return 0;
    }
    // Must precede ShowCrashWindow, which reads this source to decide whether the sending button
    // is enabled.
    SetCrashUploadSource(handOver);
    ShowCrashWindow(handOver.title, report);
    return 0;
}

} // namespace Tesk
