// A program of the sanitizer build ends through its leak check whatever the libraries it loads keep
// per thread (a display driver's compiler library keeps a block the C library allocates on the
// heap), and what only such a block points to is no leak.
#include "ChildProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

namespace
{

TEST(LeakCheckAtExit, EndsCleanlyWithALoadedLibrarysThreadLocalBlockSixteenBytesIntoAPageAndNoLeak)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the sanitizer build checks for leaks at exit";
#endif
    // The sanitizers' runtime of this compiler takes a block there for one with the C library's
    // old header before it, scans the range read from that "header" and fails its check.
    TeskTest::TempDir dir;
    TeskTest::ChildProgram probe(TESK_THREAD_LOCAL_PROBE_DIR, "thread_local_probe",
                                 {TESK_THREAD_LOCAL_LIBRARY},
                                 {{"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"}}, dir.File("log.txt"));
    ASSERT_TRUE(probe.Ended(std::chrono::seconds(60)));
    const std::string log = TeskTest::ReadFileBytes(dir.File("log.txt"));
    ASSERT_NE(log.find("the thread-local block is 16 bytes into its page"), std::string::npos) << log;
    ASSERT_TRUE(WIFEXITED(probe.WaitStatus())) << log;
    EXPECT_EQ(WEXITSTATUS(probe.WaitStatus()), 0) << log;
}

} // namespace
