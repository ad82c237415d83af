#include "CrashCatcher.h"

#include "CrashReportState.h"
#include "CrashSignals.h"
#include "CrashStackTrace.h"
#include "PlatformFiles.h"
#include "TeskAppBase.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace Tesk
{

bool gCrashStartsReportProcess = false;

namespace
{

// A handler stuck in a damaged heap or a held lock must still end.
constexpr unsigned kHandlerTimeLimitSeconds = 10;
// The application's own crash step silences the music and hides the window; it may wait for a
// lock the crashed code holds (the music's, the window system's), and the report must not wait
// with it.
constexpr auto kCrashOccurredWait = std::chrono::seconds(2);
constexpr auto kCrashOccurredPoll = std::chrono::milliseconds(2);

void CloseCrashDemo(TeskAppBase* app)
{
    bool wasRecording = app->mRecordingDemo;
    if (wasRecording)
    {
        // The file ends with its end record at the crash's update.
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

// Runs the application's crash step on a thread of its own and waits for it a short while only.
void TellApplication(TeskAppBase* app)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    try
    {
        std::thread([app, done] {
            app->CrashOccurred();
            *done = true;
        }).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the time limit still ends a step that never returns.
        app->CrashOccurred();
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + kCrashOccurredWait;
    while (!*done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kCrashOccurredPoll);
}

void OnCrash(const Platform::CrashEvent& event)
{
    Platform::ArmCrashTimeLimit(kHandlerTimeLimitSeconds);
    if (gCrashApp != nullptr)
        TellApplication(gCrashApp);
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
    std::string report;
    std::string title;
    BuildCrashReport(event, report, title);
    std::string crashFile = StoreCrashFile(report);
    if (gCrashApp != nullptr)
        CloseCrashDemo(gCrashApp);
    // With nowhere to write there is no file for the report process or the decoration to work on.
    if (!crashFile.empty() && gCrashStartsReportProcess)
    {
        // The clean process copies the report to the clipboard, decorates it from a map file,
        // writes the decorated "crash.txt" and shows the crash windows.
        std::string handOver = MakeCrashHandOver(title, gCrashApp, crashFile);
        Platform::RunReportProcess(handOver.c_str());
    }
    else if (!crashFile.empty())
    {
        // With no report process the decoration is done here, last, as it reads a file of its own.
        ApplyMapFileSymbols(report);
        WriteCrashFile(crashFile, report);
    }
    FreeImageHelp();
}

} // namespace Tesk
