#pragma once
// What the crash handler hands to the crash windows and the upload.

#include <cstdint>
#include <map>
#include <string>

namespace Tesk
{

class HTTPTransfer;
class TeskAppBase;

extern std::string gCrashErrorTitle;
extern std::string gCrashErrorText;
extern std::string gCrashUserText;
// Host of the crash-report server ("host" or "host:port"); sending is offered only when it is set.
extern std::string gCrashReportHost;
extern bool gAllowCrashUpload;
extern std::string gCrashDemoFilePath;
extern bool gCrashHasDemoFile;
extern bool gShowCrashWindow;
extern std::wstring gCrashHeaderText;
extern std::wstring gCrashSubmitPromptText;
extern std::wstring gCrashConnectFailedText;

// Everything the clean report process needs of the crashed one.
struct CrashHandOver
{
    std::string title;
    std::string report;
    std::string demoPath;
    bool hasDemo = false;
    bool hasApp = false;
    // The crash-report server the crashed process was set up with; empty offers no sending.
    std::string host;
    std::string product;
    std::string version;
    std::map<std::string, std::string> fields;
};

// Writes the hand-over file beside the report's file `crashFile` and returns its path; the report
// is read back from that file.
std::string MakeCrashHandOver(const std::string& title, TeskAppBase* app, const std::string& crashFile);
bool ReadCrashHandOver(const std::string& path, CrashHandOver& out);
// The report's file that belongs to a hand-over file: "crash.txt" in the same folder.
std::string CrashFileBeside(const std::string& handOverPath);
// The whole file; false when it cannot be read, is no regular file or is longer than maxBytes.
bool ReadCrashFile(const std::string& path, std::string& out, std::uint64_t maxBytes);

// The upload: the multipart body of the report and the whole request for `host`. The boundary is
// the fixed one unless a part holds it, in which case it is lengthened until no part does.
std::string ChooseCrashBoundary(const CrashHandOver& handOver, const std::string& userText,
                                const std::string& demoBytes);
std::string BuildCrashUploadRequest(const CrashHandOver& handOver, const std::string& userText,
                                    const std::string* demoBytes, const std::string& host);

} // namespace Tesk
