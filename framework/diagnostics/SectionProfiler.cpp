/*
 * Times named sections that may nest. While the profiler runs, section starts and ends only append
 * time-stamped samples; when the count of open sections returns to zero, the batch is folded into
 * per-name statistics and the ticks spent folding are added to an overhead sum. ProfilerStop folds
 * what is left, subtracts the overhead from the total and converts ticks to milliseconds for
 * ProfilerGetReport. The calls therefore go start, sections, stop, report, all working on the same
 * globals.
 */
#include "SectionProfiler.h"

#include "CpuTicks.h"
#include "HighResolutionCounters.h"

#include <cctype>
#include <cstdio>

namespace Tesk
{

int gProfilerSampleCount = 0;
bool gProfilerRunning = false;
int gProfilerOpenSections = 0;
uint64_t gProfilerStartTicks = 0;
uint64_t gProfilerOverheadTicks = 0;
double gProfilerTotalTime = 0.0;
int gProfilerSectionDepth = 0;

namespace
{

void ProfilerAddSample(const ProfilerSample& sample)
{
    // gProfilerSampleCount, not the vector's size, says how many samples are valid, so later
    // batches overwrite old entries without allocating.
    if (gProfilerSampleCount < static_cast<int>(gProfilerSamples.size()))
        gProfilerSamples[static_cast<size_t>(gProfilerSampleCount)] = sample;
    else
        gProfilerSamples.push_back(sample);
    ++gProfilerSampleCount;
}

void ProfilerProcessSample(const ProfilerSample& sample)
{
    if (sample.mIsStart)
    {
        ProfilerSection& section = gProfilerSections.try_emplace(sample.mName, sample.mName).first->second;
        ++section.mCalls;
        // Only the outermost start of a name sets the clock, so recursion is not timed twice.
        // Starts at 100 and 150 with ends at 180 and 200 add 100 ticks once, while mCalls rises by
        // 2.
        if (section.mDepth++ == 0)
            section.mStartTicks = sample.mTicks;
        return;
    }
    auto found = gProfilerSections.find(sample.mName);
    // An end without a known section, such as one whose start came while the profiler was off, is
    // ignored.
    if (found == gProfilerSections.end())
        return;
    ProfilerSection& section = found->second;
    if (section.mDepth-- == 1)
    {
        uint64_t elapsed = sample.mTicks - section.mStartTicks;
        section.mTotalTicks += elapsed;
        if (section.mLongest < static_cast<double>(elapsed))
            section.mLongest = static_cast<double>(elapsed);
    }
}

void ProfilerProcessSamples()
{
    uint64_t start = Platform::TimeStampCounter();
    for (int i = 0; i < gProfilerSampleCount; ++i)
        ProfilerProcessSample(gProfilerSamples[static_cast<size_t>(i)]);
    gProfilerSampleCount = 0;
    gProfilerOverheadTicks += Platform::TimeStampCounter() - start;
}

} // namespace

ProfilerSample::ProfilerSample(const char* name, bool isStart)
    : mName(name), mTicks(Platform::TimeStampCounter()), mIsStart(isStart)
{
}

bool ProfilerSectionNameLess::operator()(const char* a, const char* b) const
{
    for (;; ++a, ++b)
    {
        // The cast matters because tolower is undefined for negative values other than EOF. Equal
        // names reach the shared zero and give false, as a map's ordering needs, so names
        // differing only in case share one section.
        int left = std::tolower(static_cast<unsigned char>(*a));
        int right = std::tolower(static_cast<unsigned char>(*b));
        if (left != right || left == 0)
            return left < right;
    }
}

void ProfilerStart(bool paused)
{
    gProfilerSections.clear();
    gProfilerSampleCount = 0;
    gProfilerOpenSections = 0;
    gProfilerOverheadTicks = 0;
    if (!paused)
        gProfilerRunning = true;
    gProfilerStartTicks = Platform::TimeStampCounter();
}

void ProfilerStop()
{
    uint64_t stop = Platform::TimeStampCounter();
    ProfilerProcessSamples();
    gProfilerRunning = false;
    double ticksPerSecond = static_cast<double>(GetCpuTicksPerSecond());
    gProfilerTotalTime =
        static_cast<double>(stop - gProfilerOverheadTicks - gProfilerStartTicks) * 1000.0 / ticksPerSecond;
    for (auto& entry : gProfilerSections)
    {
        ProfilerSection& section = entry.second;
        section.mTotalTime = static_cast<double>(section.mTotalTicks) * 1000.0 / ticksPerSecond;
        // mLongest is overwritten in place, unlike mTotalTicks, so ProfilerStop must run once per
        // ProfilerStart.
        section.mLongest = section.mLongest * 1000.0 / ticksPerSecond;
    }
}

bool IsProfilerRunning()
{
    return gProfilerRunning;
}

std::string ProfilerGetReport()
{
    char line[512];
    std::snprintf(line, sizeof(line), "Total Time: %.2f\n", gProfilerTotalTime);
    std::string report = line;
    for (const auto& entry : gProfilerSections)
    {
        const ProfilerSection& section = entry.second;
        // A section is created only by a start sample, so mCalls is at least 1 and the average has
        // a valid divisor. The name is appended separately, so its length cannot cut the figures
        // off.
        std::snprintf(line, sizeof(line), " (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n",
                      section.mCalls, section.mTotalTime / gProfilerTotalTime * 100.0, section.mTotalTime,
                      section.mTotalTime / section.mCalls, section.mLongest);
        report += section.mName;
        report += line;
    }
    return report;
}

void ProfilerSectionStart(const char* name)
{
    if (!gProfilerRunning)
        return;
    ++gProfilerOpenSections;
    ProfilerAddSample(ProfilerSample(name, true));
}

void ProfilerSectionEnd(const char* name)
{
    if (!gProfilerRunning)
        return;
    ProfilerAddSample(ProfilerSample(name, false));
    // The value before the decrement is 1 when the outermost section closes. No section is open
    // then, so folding adds nothing to a section's own time.
    if (gProfilerOpenSections-- == 1)
        ProfilerProcessSamples();
}

void AdjustSectionDepth(bool leaving)
{
    // Leaving at depth 0 is ignored, which keeps the depth from going negative.
    if (leaving && gProfilerSectionDepth <= 0)
        return;
    gProfilerSectionDepth += leaving ? -1 : 1;
}

} // namespace Tesk
