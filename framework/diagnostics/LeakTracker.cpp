/*
 * Keeps a map of live allocations keyed by address and reports what is left when the tracker is
 * destroyed. LeakTrackerAdd and LeakTrackerRemove keep the map up to date under its lock. The
 * constructor and destructor of LeakTracker switch gLeakTrackerEnabled, and outside that span the
 * functions return without touching the map.
 */
#include "LeakTracker.h"

#include "PlatformFiles.h"
#include "PlatformSystem.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace Tesk
{

// Constant-initialized, so it is already false for allocations made before the tracker's
// constructor runs.
bool gLeakTrackerEnabled = false;
bool gLeakReportEnabled = false;

namespace
{

std::string WithCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

LeakTracker::LeakTracker()
{
    gLeakTrackerEnabled = true;
}

LeakTracker::~LeakTracker()
{
    // The report comes before the flag falls, as WriteLeakReport does nothing without it. Frees
    // that come later then stay away from the destroyed map.
    if (gLeakReportEnabled)
        WriteLeakReport();
    gLeakTrackerEnabled = false;
}

void LeakTrackerAdd(void* address, int size, const char* file, int line)
{
    if (!gLeakTrackerEnabled)
        return;
    std::lock_guard<std::recursive_mutex> hold(gLeakTracker.gLeakAllocationsLock);
    gLeakReportEnabled = true;
    // A reused address overwrites its old record. File names longer than 259 characters are cut.
    LeakRecord& record = gLeakTracker.gLeakAllocations[reinterpret_cast<uintptr_t>(address)];
    std::snprintf(record.mFile, sizeof(record.mFile), "%s", file);
    record.mLine = line;
    record.mSize = size;
}

void LeakTrackerRemove(void* address)
{
    if (!gLeakTrackerEnabled)
        return;
    std::lock_guard<std::recursive_mutex> hold(gLeakTracker.gLeakAllocationsLock);
    gLeakTracker.gLeakAllocations.erase(reinterpret_cast<uintptr_t>(address));
}

void WriteLeakReport()
{
    if (!gLeakTrackerEnabled)
        return;
    std::lock_guard<std::recursive_mutex> hold(gLeakTracker.gLeakAllocationsLock);
    std::time_t now = std::time(nullptr);
    std::string report = "Memory Leak Report for ";
    // asctime ends its text with a newline, so the next one adds an empty line.
    report += std::asctime(std::localtime(&now));
    report += "\n";
    char line[400];
    long long total = 0;
    for (const auto& entry : gLeakTracker.gLeakAllocations)
    {
        const LeakRecord& record = entry.second;
        std::snprintf(line, sizeof(line), "%s(%d) : Leak %d byte%s\n", record.mFile, record.mLine,
                      record.mSize, record.mSize > 1 ? "s" : "");
        report += line;
        total += record.mSize;
    }
    report += "-----------------------------------------------------------\n";
    // Whole kilobytes, rounded down: 1536 bytes show as 1KB.
    std::snprintf(line, sizeof(line), "Total Unfreed: %lld bytes (%lldKB)\n\n", total, total / 1024);
    report += line;
    if (!Platform::WriteWholeFile("mem_leaks.txt", WithCarriageReturns(report)))
        return;
    Platform::DebugOutput("\n" + report);
}

} // namespace Tesk
