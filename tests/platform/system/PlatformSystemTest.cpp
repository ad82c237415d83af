/*
 * Checks the clock, the recursive lock, threads and the program's own path against the running
 * process. The thread tests hand results back through atomics that start at the value that would
 * fail the check, so a body that never ran is noticed.
 */
#include "PlatformSystem.h"
#include "Clock.h"
#include "CriticalSection.h"
#include "PlatformThreads.h"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST(ClockTest, MonotonicMillisecondsAdvance)
{
    uint64_t start = Platform::MonotonicMilliseconds();
    Platform::SleepMilliseconds(20);
    uint64_t later = Platform::MonotonicMilliseconds();
    EXPECT_GE(later - start, 20u);
    // Loose enough for a busy machine, yet a clock counting microseconds would show about 20000
    // here.
    EXPECT_LT(later - start, 5000u);
    EXPECT_GT(UnixFromFileTime(Platform::CurrentFileTime()), 1500000000);
}

TEST(ThreadsTest, RecursiveLockNestsAndExcludesOtherThreads)
{
    Tesk::CriticalSection section;
    section.Enter();
    section.Enter();
    std::atomic<bool> otherGotIn{true};
    Platform::Thread thread;
    ASSERT_TRUE(thread.Start([&] { otherGotIn = section.TryEnter(); }));
    // A second start is refused until Join, even if the first body has already ended.
    EXPECT_FALSE(thread.Start([] {}));
    thread.Join();
    EXPECT_FALSE(otherGotIn);
    // One Leave for each Enter; with one missing, the second thread below could not get in.
    section.Leave();
    section.Leave();
    ASSERT_TRUE(thread.Start([&] {
        otherGotIn = section.TryEnter();
        if (otherGotIn)
            section.Leave();
    }));
    thread.Join();
    EXPECT_TRUE(otherGotIn);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadsTest, ThreadIds)
{
    uint64_t mine = Platform::CurrentThreadId();
    std::atomic<uint64_t> other{mine};
    {
        // The test relies on the end of this block waiting for the body, as "other" is read right
        // after it.
        Platform::Thread thread;
        thread.Start([&] { other = Platform::CurrentThreadId(); });
    }
    EXPECT_NE(other.load(), mine);
}

TEST(SystemTest, ProcessId)
{
    EXPECT_EQ(Platform::GetProcessId(), static_cast<int>(getpid()));
}

} // namespace

namespace
{

TEST(ProgramFolderTest, IsTheFolderOfThisTestBinary)
{
    std::string folder = Platform::GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(access((folder + "test_platform_system").c_str(), X_OK), 0) << folder;
}

} // namespace

namespace
{

TEST(ProgramFolderTest, ThePathIsTheFolderAndTheBinaryName)
{
    EXPECT_EQ(Platform::GetProgramPath(), Platform::GetProgramFolder() + "test_platform_system");
}

} // namespace
