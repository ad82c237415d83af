// The process-wide objects several modules share, built before main in the order of this file
// (one translation unit fixes it) and destroyed at exit in the reverse order. The crash catcher
// comes early; the pak interface is the last object built and is never torn down; the leak
// tracker reports after everything built after it is already gone, so none of that is listed.

#include "StaticSetup.h"
#include "Color.h"
#include "CrashCatcher.h"
#include "CrashReportState.h"
#include "D3DInterface.h"
#include "Dialog.h"
#include "Graphics.h"
#include "HTTPTransfer.h"
#include "Image.h"
#include "ImageFont.h"
#include "LeakTracker.h"
#include "MersenneTwister.h"
#include "ModVal.h"
#include "PakInterface.h"
#include "Paths.h"
#include "PerfTimer.h"
#include "SectionProfiler.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Tesk
{

const Color Color::Black(0, 0, 0, 255);
const Color Color::White(255, 255, 255, 255);
std::string gLastD3DError;
Image gEmptyImage;
std::recursive_mutex gImageFontLock;
RenderCommand gImageFontCommandPool[ImageFont::kMaxRenderCommands];
std::map<std::string, std::string> gUnusedStringMap;
CrashCatcher gCrashCatcher;
PerfTimer gPerfTimer;
std::string gDialogYesLabel = "YES";
std::string gDialogNoLabel = "NO";
std::string gDialogOkLabel = "OK";
std::string gDialogCancelLabel = "CANCEL";
std::string gCrashErrorTitle;
std::string gCrashErrorText;
std::string gCrashUserText;
std::string gCrashDemoFilePath;
HTTPTransfer gCrashReportTransfer;
std::wstring gCrashHeaderText = L"An unexpected error has occured!";
std::string gCrashReportHost;
std::wstring gCrashSubmitPromptText =
    L"Please help out by providing as much information as you can about this crash.";
std::wstring gCrashConnectFailedText = L"Failed to connect to server.";
std::map<const char*, ProfilerSection, ProfilerSectionNameLess> gProfilerSections;
std::vector<ProfilerSample> gProfilerSamples;
LeakTracker gLeakTracker;
MersenneTwister gRandom;
std::string gAppDataFolder;
std::map<std::string, int> gModValConstants;
PakInterface* gPakInterface = new PakInterface();

} // namespace Tesk
