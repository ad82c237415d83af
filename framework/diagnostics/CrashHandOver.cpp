/*
 * Carries what the crashed process knows to the process that shows the report, as a file of named
 * values beside the report. MakeCrashHandOver writes it, and ReadCrashHandOver takes it apart
 * again and loads the report text from its own file. Each value follows its length, so it may hold
 * line feeds and '=' itself. The demo's path and flag come from shared crash state and must be set
 * before the hand-over is made.
 */
#include "CrashReportState.h"

#include "CrashCatcher.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "TeskAppBase.h"

#include <cstdio>
#include <sstream>

namespace Tesk
{

bool gAllowCrashUpload = true;
bool gCrashHasDemoFile = false;
bool gShowCrashWindow = true;

namespace
{

const char kHandOverFile[] = "crashreport.dat";
// Bounds what the reader accepts of a damaged file.
constexpr size_t kMaxValue = 64 * 1024 * 1024;
// The hand-over and the report: a few values, none longer than the longest accepted.
constexpr std::uint64_t kMaxHandOverBytes = 2 * kMaxValue;

// Each entry: key, '=', the value's length in decimal, '\n', the value, '\n'.
void Put(std::string& out, const std::string& key, const std::string& value)
{
    // The title "Oops" becomes "title=4", a line feed, "Oops" and a line feed. A key must not
    // contain '=', as the reader ends it at the first one.
    out += key + "=" + std::to_string(value.size()) + "\n" + value + "\n";
}

} // namespace

bool ReadCrashFile(const std::string& path, std::string& out, std::uint64_t maxBytes)
{
    return Platform::ReadWholeFile(path, &out, maxBytes);
}

std::string CrashFileBeside(const std::string& handOverPath)
{
    return ExtractFileDir(handOverPath, true) + kCrashFileName;
}

std::string MakeCrashHandOver(const std::string& title, TeskAppBase* app, const std::string& crashFile)
{
    std::string bytes;
    Put(bytes, "title", title);
    Put(bytes, "demo", gCrashDemoFilePath);
    Put(bytes, "hasdemo", gCrashHasDemoFile ? "1" : "0");
    Put(bytes, "app", app != nullptr ? "1" : "0");
    Put(bytes, "host", gCrashReportHost);
    if (app != nullptr)
    {
        Put(bytes, "product", app->mProductName);
        Put(bytes, "version", app->mProductVersion);
        std::map<std::string, std::string> fields;
        app->AddCrashReportFields(fields);
        // The prefix keeps the application's own names from clashing with the fixed keys.
        for (const auto& [name, value] : fields)
            Put(bytes, "field:" + name, value);
    }
    std::string path = ExtractFileDir(crashFile, true) + kHandOverFile;
    // Binary mode keeps each line feed one byte, so the written lengths stay true.
    FILE* file = fopen(path.c_str(), "wb");
    if (file != nullptr)
    {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}

// When this gives false, out may already be partly filled.
bool ReadCrashHandOver(const std::string& path, CrashHandOver& out)
{
    std::string bytes;
    if (!ReadCrashFile(path, bytes, kMaxHandOverBytes) ||
        !ReadCrashFile(CrashFileBeside(path), out.report, kMaxHandOverBytes))
        return false;
    // "crash.txt" ends with one line feed after the report.
    if (!out.report.empty() && out.report.back() == '\n')
        out.report.pop_back();
    size_t at = 0;
    while (at < bytes.size())
    {
        size_t equals = bytes.find('=', at);
        size_t newline = equals == std::string::npos ? equals : bytes.find('\n', equals);
        if (newline == std::string::npos)
            return false;
        std::string key = bytes.substr(at, equals - at);
        std::string lengthText = bytes.substr(equals + 1, newline - equals - 1);
        // At most nine digits, so the conversion below can neither throw nor overflow.
        if (lengthText.empty() || lengthText.size() > 9 ||
            lengthText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        size_t length = std::stoul(lengthText);
        // The length is compared with what is left before it is subtracted, as the unsigned
        // difference would otherwise wrap round.
        if (length > kMaxValue || length > bytes.size() - newline - 1 ||
            bytes.size() - newline - 1 - length < 1 || bytes[newline + 1 + length] != '\n')
            return false;
        std::string value = bytes.substr(newline + 1, length);
        // For "app=1", a line feed, "1" and a line feed, the first line feed is at 5, the value at
        // 6 and the next entry at 8.
        at = newline + 1 + length + 1;
        // Unknown keys are passed over, and a repeated key keeps its last value.
        if (key == "title")
            out.title = value;
        else if (key == "demo")
            out.demoPath = value;
        else if (key == "hasdemo")
            out.hasDemo = value == "1";
        else if (key == "app")
            out.hasApp = value == "1";
        else if (key == "host")
            out.host = value;
        else if (key == "product")
            out.product = value;
        else if (key == "version")
            out.version = value;
        else if (key.compare(0, 6, "field:") == 0)
            out.fields[key.substr(6)] = value;
    }
    return true;
}

} // namespace Tesk
