/*
 * Tests a stopwatch timer, the measured CPU tick rate with its tick timer, and a profiler of named
 * sections. Sleeps give durations a known lower bound, so real timings are checked by such bounds
 * or against each other, not by exact figures. The tick rate and the profiler keep their state in
 * globals, which tests plant and reset directly. A typical profiler test starts it, opens and
 * closes sections, stops it, and then looks at the section table or the report.
 */
#include "SectionProfiler.h"
#include "CpuTicks.h"
#include "PerfTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Tesk;

namespace
{

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(PerfTimerTest, RunningTimerKeepsRunningAndStopFreezes)
{
    PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Start();
    SleepMs(20);
    double soFar = timer.GetDuration();
    // One millisecond less than the sleep leaves room for a clock that reads slightly short.
    EXPECT_GE(soFar, 19.0);
    EXPECT_TRUE(timer.mRunning);
    SleepMs(10);
    timer.Stop();
    double stopped = timer.GetDuration();
    EXPECT_GT(stopped, soFar);
    SleepMs(10);
    // Exact equality is meant: a stopped timer must give the same stored value however late it is
    // asked.
    EXPECT_EQ(timer.GetDuration(), stopped);
}

TEST(CpuTicksTest, RateIsMeasuredOnceAndCached)
{
    gCpuTicksPerSecond = 0;
    // Zero means not measured yet. Asking for MHz does not start a measurement; it gives 0 until
    // the rate has been asked for.
    EXPECT_EQ(GetCpuMHz(), 0);
    int64_t rate = GetCpuTicksPerSecond();
    EXPECT_GT(rate, 1000000);
    EXPECT_EQ(GetCpuMHz(), rate / 1000000);
    // A planted rate comes back untouched, so a value that is not zero is never measured again.
    // Zero afterwards makes the next caller measure afresh.
    gCpuTicksPerSecond = 12345;
    EXPECT_EQ(GetCpuTicksPerSecond(), 12345);
    gCpuTicksPerSecond = 0;
}

TEST(CpuTicksTest, TickTimerGivesElapsedTicks)
{
    uint64_t ticks = 0;
    TickTimerStart(ticks);
    uint64_t start = ticks;
    SleepMs(2);
    // One variable holds the start reading and then the difference. A plain stop reading would be
    // above the start, so the second check tells the two apart.
    TickTimerStop(ticks);
    EXPECT_GT(ticks, 0u);
    EXPECT_LT(ticks, start);
}

class SectionProfilerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        gProfilerRunning = false;
        gProfilerSections.clear();
        gProfilerSampleCount = 0;
    }
};

TEST_F(SectionProfilerTest, StopWithoutSectionsReportsTotalOnly)
{
    ProfilerStart(false);
    EXPECT_TRUE(IsProfilerRunning());
    ProfilerStop();
    EXPECT_FALSE(IsProfilerRunning());
    std::string report = ProfilerGetReport();
    EXPECT_EQ(report.rfind("Total Time: ", 0), 0u);
    // The only line end is the last character, so there is no section line after the total.
    EXPECT_EQ(report.find('\n'), report.size() - 1);
}

TEST_F(SectionProfilerTest, NamesDifferingInCaseAreOneSection)
{
    ProfilerStart(false);
    ProfilerSectionStart("Draw");
    ProfilerSectionEnd("Draw");
    ProfilerSectionStart("draw");
    ProfilerSectionEnd("draw");
    ProfilerStop();
    ASSERT_EQ(gProfilerSections.size(), 1u);
    EXPECT_EQ(gProfilerSections.begin()->second.mCalls, 2);
}

TEST_F(SectionProfilerTest, NestedCallsCountButOnlyTheOutermostIsTimed)
{
    ProfilerStart(false);
    ProfilerSectionStart("Outer");
    SleepMs(5);
    ProfilerSectionStart("Outer");
    SleepMs(5);
    ProfilerSectionEnd("Outer");
    SleepMs(5);
    // Samples are folded only when the outermost section closes.
    EXPECT_TRUE(gProfilerSections.empty());
    ProfilerSectionEnd("Outer");
    ASSERT_EQ(gProfilerSections.size(), 1u);
    ProfilerStop();
    const ProfilerSection& outer = gProfilerSections.begin()->second;
    EXPECT_EQ(outer.mCalls, 2);
    // The outer call spans three sleeps, 15 ms together. Had the inner call been timed too, the
    // total would exceed the longest single span.
    EXPECT_GE(outer.mTotalTime, 14.0);
    EXPECT_DOUBLE_EQ(outer.mLongest, outer.mTotalTime);
    EXPECT_LE(outer.mTotalTime, gProfilerTotalTime);
}

TEST_F(SectionProfilerTest, UnmatchedEndIsIgnoredAndNothingIsSampledWhileStopped)
{
    // These calls come before the start and must leave no trace in the table.
    ProfilerSectionStart("Idle");
    ProfilerSectionEnd("Idle");
    ProfilerStart(false);
    ProfilerSectionEnd("Never");
    ProfilerStop();
    EXPECT_TRUE(gProfilerSections.empty());
    // With true the call itself leaves the profiler stopped.
    ProfilerStart(true);
    EXPECT_FALSE(IsProfilerRunning());
}

TEST_F(SectionProfilerTest, ReportListsSectionsAlphabeticallyWithShares)
{
    ProfilerSection zeta("zeta");
    zeta.mCalls = 4;
    zeta.mTotalTime = 50.0;
    zeta.mLongest = 20.0;
    ProfilerSection alpha("Alpha");
    alpha.mCalls = 1;
    alpha.mTotalTime = 25.0;
    alpha.mLongest = 25.0;
    // zeta goes in first but is listed second. Its share is 50 of 100, and its average is 50 / 4 =
    // 12.50.
    gProfilerSections.emplace("zeta", zeta);
    gProfilerSections.emplace("Alpha", alpha);
    gProfilerTotalTime = 100.0;
    EXPECT_EQ(ProfilerGetReport(), "Total Time: 100.00\n"
                                   "Alpha (1 calls, %25.00 time): 25.00 (25.00 avg, 25.00 longest)\n"
                                   "zeta (4 calls, %50.00 time): 50.00 (12.50 avg, 20.00 longest)\n");
}

TEST(SectionDepthTest, LeavingNeverGoesBelowZero)
{
    gProfilerSectionDepth = 0;
    // True leaves a section and false enters one. Leaving at 0 is absorbed and not owed, so two
    // entries and one exit end at 1.
    AdjustSectionDepth(true);
    EXPECT_EQ(gProfilerSectionDepth, 0);
    AdjustSectionDepth(false);
    AdjustSectionDepth(false);
    AdjustSectionDepth(true);
    EXPECT_EQ(gProfilerSectionDepth, 1);
    gProfilerSectionDepth = 0;
}

} // namespace
