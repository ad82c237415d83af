#include "CrashCatcher.h"

#include "CrashReportState.h"
#include "CrashSignals.h"
#include "CrashStackTrace.h"
#include "PlatformFiles.h"
#include "TeskAppBase.h"

namespace Tesk
{

bool gCrashStartsReportProcess = false;

namespace
{

// A handler stuck in a damaged heap or a held lock must still end.
constexpr unsigned kHandlerTimeLimitSeconds = 10;

void CloseCrashDemo(TeskAppBase* app)
{
    bool wasRecording = app->mRecordingDemo;
    if (wasRecording)
    {
        app->DemoWriteUpdateDelta();
        // The end record.
        app->mDemoBuffer.WriteBits(0, 1);
        app->mDemoBuffer.WriteBits(31, 5);
        app->WriteDemoFile();
        gCrashDemoFilePath = app->mDemoFileName;
    }
    gCrashHasDemoFile = wasRecording;
    std::string uploadFile = app->GetCrashUploadFile();
    if (!uploadFile.empty())
    {
        gCrashDemoFilePath = uploadFile;
        gCrashHasDemoFile = true;
    }
    app->mRecordingDemo = false;
    app->mPlayingDemo = false;
}

void OnCrash(const Platform::CrashEvent& event)
{
    if (gCrashApp != nullptr)
        gCrashApp->CrashOccurred();
    HandleCrash(event);
}

} // namespace

CrashCatcher::CrashCatcher()
{
    Platform::InstallCrashHandler(OnCrash);
}

CrashCatcher::~CrashCatcher()
{
    Platform::RemoveCrashHandler();
}

void HandleCrash(const Platform::CrashEvent& event)
{
    Platform::ArmCrashTimeLimit(kHandlerTimeLimitSeconds);
    std::string report;
    std::string title;
    BuildCrashReport(event, report, title);
    WriteCrashFile(report);
    if (gCrashApp != nullptr)
        CloseCrashDemo(gCrashApp);
    if (gCrashStartsReportProcess)
    {
        // The clean process copies the report to the clipboard, decorates it from a map file,
        // writes the decorated "crash.txt" and shows the crash windows.
        std::string handOver = MakeCrashHandOver(title, gCrashApp);
        Platform::RunReportProcess(handOver.c_str());
    }
    FreeImageHelp();
}

} // namespace Tesk
