#pragma once
// A developer's leak tracker: allocation hooks record each live allocation with its size and
// source place; at exit, when anything was ever recorded, the allocations still live are written
// to "mem_leaks.txt" in the working folder and to the debug output.

#include <cstdint>
#include <map>
#include <mutex>

namespace Tesk
{

struct LeakRecord
{
    int mSize = 0;
    char mFile[260] = {};
    int mLine = 0;
};

class LeakTracker
{
public:
    LeakTracker();
    ~LeakTracker();
    LeakTracker(const LeakTracker&) = delete;
    LeakTracker& operator=(const LeakTracker&) = delete;

    // Addresses are kept whole, so no two live allocations share a key.
    std::map<uintptr_t, LeakRecord> gLeakAllocations;
    std::recursive_mutex gLeakAllocationsLock;
};

void LeakTrackerAdd(void* address, int size, const char* file, int line);
void LeakTrackerRemove(void* address);
void WriteLeakReport();

extern LeakTracker gLeakTracker;
extern bool gLeakTrackerEnabled;
extern bool gLeakReportEnabled;

} // namespace Tesk
