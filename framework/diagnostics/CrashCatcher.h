#pragma once
// One place for every fatal fault of the process, on any thread: the report ("crash.txt"), the
// demo being recorded, and the crash windows, shown by a clean copy of the program started in
// report mode, since a crashed process can no longer safely draw or talk to the network.

#include <cstdint>
#include <string>

namespace Platform
{
struct CrashEvent;
}

namespace Tesk
{

// Installs the crash handler for the life of the object; one static instance exists.
class CrashCatcher
{
public:
    CrashCatcher();
    ~CrashCatcher();
};

struct ExceptionName
{
    uint32_t code;
    const char* name;
};
// Searched in order; code 0xFFFFFFFF ends it.
extern const ExceptionName gExceptionNames[];

// The name of an exception code, or null.
const char* FindExceptionName(uint32_t code);

// Builds the report of a crash (undecorated) and the crash window's title.
void BuildCrashReport(const Platform::CrashEvent& event, std::string& report, std::string& title);
// Everything the handler does for one crash.
void HandleCrash(const Platform::CrashEvent& event);
// The text after the last '/' or '\'; the whole path when it has neither.
std::string GetPathFileName(const std::string& path);
std::string GetSystemInfoText();
// Replaces "SSSS:OOOOOOOO" addresses with names and lines from the first "*.map" file of the
// working folder.
void ApplyMapFileSymbols(std::string& report);
// The report's file, "crash.txt".
extern const char kCrashFileName[];
// Writes the report and a line feed to the file; false when it could not be written.
bool WriteCrashFile(const std::string& path, const std::string& report);
// Where the crash files go when the working folder cannot be written (an installed game's folder):
// the application's folder in the user's data folder, where its settings and profiles are; the
// user's data folder itself without an application.
std::string GetCrashFallbackFolder();
// Writes "crash.txt" in the working folder, else in the fallback folder (made when missing);
// the path written, empty when neither could be written.
std::string StoreCrashFile(const std::string& report);

// Whether a crash starts this program again in report mode ("-crashreport <hand-over file>"):
// only a program that handles that argument turns it on.
extern bool gCrashStartsReportProcess;

} // namespace Tesk
