#pragma once
// A section profiler: named sections report start and end as time-stamp samples into a reused
// buffer; whenever the outermost section closes the samples are folded into per-name statistics.
// Names are stored as pointers, so they must live for the whole run (string literals do).
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tesk
{

struct ProfilerSample
{
    ProfilerSample(const char* name, bool isStart);

    const char* mName;
    uint64_t mTicks;
    bool mIsStart;
};

struct ProfilerSection
{
    explicit ProfilerSection(const char* name) : mName(name) {}

    const char* mName;
    uint64_t mStartTicks = 0;
    uint64_t mTotalTicks = 0;
    double mTotalTime = 0.0;
    // Ticks while running, milliseconds after ProfilerStop.
    double mLongest = 0.0;
    int mDepth = 0;
    int mCalls = 0;
};

struct ProfilerSectionNameLess
{
    bool operator()(const char* a, const char* b) const;
};

void ProfilerStart(bool paused);
void ProfilerStop();
bool IsProfilerRunning();
std::string ProfilerGetReport();
void ProfilerSectionStart(const char* name);
void ProfilerSectionEnd(const char* name);
void AdjustSectionDepth(bool leaving);

extern std::vector<ProfilerSample> gProfilerSamples;
extern int gProfilerSampleCount;
extern std::map<const char*, ProfilerSection, ProfilerSectionNameLess> gProfilerSections;
extern bool gProfilerRunning;
extern int gProfilerOpenSections;
extern uint64_t gProfilerStartTicks;
extern uint64_t gProfilerOverheadTicks;
extern double gProfilerTotalTime;
extern int gProfilerSectionDepth;

} // namespace Tesk
