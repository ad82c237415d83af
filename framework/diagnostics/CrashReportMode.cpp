#include "CrashReportMode.h"

#include "CrashCatcher.h"
#include "CrashReportState.h"
#include "WindowSystem.h"

#include <cstdio>

namespace Tesk
{

namespace
{

CrashWindows* gCrashWindows = nullptr;

} // namespace

void SetCrashWindows(CrashWindows* windows)
{
    gCrashWindows = windows;
}

void ShowCrashWindow(const std::string& title, const std::string& report)
{
    gCrashErrorTitle = title;
    gCrashErrorText = report;
    if (gCrashWindows != nullptr)
    {
        gCrashWindows->Show(title, report);
        return;
    }
    fprintf(stderr, "%s\n%s\n", title.c_str(), report.c_str());
}

int RunCrashReportMode(const std::string& handOverPath)
{
    CrashHandOver handOver;
    if (!ReadCrashHandOver(handOverPath, handOver))
        return 1;
    gCrashDemoFilePath = handOver.demoPath;
    gCrashHasDemoFile = handOver.hasDemo;
    // The clipboard gets the plain report; the file and the windows the decorated one.
    if (handOver.hasApp)
        Platform::GetWindowSystem().SetClipboardText(handOver.report);
    std::string report = handOver.report;
    ApplyMapFileSymbols(report);
    WriteCrashFile(report);
    if (gShowCrashWindow)
        ShowCrashWindow(handOver.title, report);
    return 0;
}

} // namespace Tesk
