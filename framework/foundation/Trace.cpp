/*
 * Appends trace text to one of two files in turn, while DebugPrint hands its text to the
 * platform's debug output. TraceLine and TraceFormat meet in WriteTrace, which opens a file on
 * demand, publishes it after the write and commits it once past the limit. One mutex covers the
 * open file, its index and the running length.
 */
#include "Trace.h"

#include "PlatformFiles.h"
#include "PlatformSystem.h"
#include "TextHelpers.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace Tesk
{

namespace
{

constexpr int TRACE_FILE_LIMIT = 100000;

std::mutex gTraceMutex;
std::unique_ptr<Platform::SafeFileWriter> gTraceFile;
int gTraceFileIndex = 1;
int gTraceLength = 0;

int WriteTrace(const char* text, bool lineFeed)
{
    std::lock_guard<std::mutex> lock(gTraceMutex);
    if (!gTraceFile)
    {
        // From the initial 1 this gives 0, so "trace1.txt" comes first. A failed open has already
        // moved the index, so the next call tries the other name.
        gTraceFileIndex = (gTraceFileIndex + 1) % 2;
        auto file = std::make_unique<Platform::SafeFileWriter>();
        if (!file->Open(FormatString("trace%d.txt", gTraceFileIndex + 1)))
            return 0;
        gTraceFile = std::move(file);
    }
    size_t length = std::strlen(text);
    // Published after the first write, so the file is in place while the program runs.
    bool ok =
        gTraceFile->Write(text, length) && (!lineFeed || gTraceFile->Write("\n", 1)) && gTraceFile->Publish();
    gTraceLength += static_cast<int>(length);
    if (gTraceLength <= TRACE_FILE_LIMIT)
        return ok ? static_cast<int>(length) : -1;
    ok = gTraceFile->Commit() && ok;
    gTraceFile.reset();
    gTraceLength = 0;
    return ok ? 0 : -1;
}

} // namespace

int TraceLine(const char* text)
{
    return WriteTrace(text, true);
}

void TraceFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    WriteTrace(text.c_str(), false);
}

void DebugPrint(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    Platform::DebugOutput(text);
}

} // namespace Tesk
