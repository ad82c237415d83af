// The test main's guard and the runner CTest starts it with: a case that ends its process or hangs
// fails the run, named, and so does a process that ends with status 0 where none of its code
// runs; cases that end a child process on purpose still pass.

#include "ChildProgram.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{

struct ProbeRun
{
    const char* filter;
    const char* caseSeconds;
    bool passes;
    const char* report;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CaseGuardTest, ACaseThatEndsOrHoldsItsProcessFailsTheRunNamingIt)
{
    const ProbeRun runs[] = {
        {"CaseGuardProbe.Passes:CaseGuardProbe.ExitsWithStatusZero", "600", false,
         "CaseGuardProbe.ExitsWithStatusZero ended the process before the case finished"},
        {"CaseGuardProbe.QuickExitsWithStatusZero", "600", false,
         "CaseGuardProbe.QuickExitsWithStatusZero ended the process before the case finished"},
        {"CaseGuardProbe.ExitsWithStatusZeroFromAnotherThread", "0", false,
         "CaseGuardProbe.ExitsWithStatusZeroFromAnotherThread ended the process before the case finished"},
        {"CaseGuardProbe.Passes:CaseGuardProbe.EndsAtOnceWithStatusZero", "600", false,
         "ended with status 0 before its run passed; its last case started: "
         "CaseGuardProbe.EndsAtOnceWithStatusZero"},
        {"CaseGuardProbe.FailsBeforeAStaticExitsWithStatusZero", "600", false,
         "ended with status 0 before its run passed; its last case started: "
         "CaseGuardProbe.FailsBeforeAStaticExitsWithStatusZero"},
        {"CaseGuardProbeSuiteExit.*", "600", false,
         "The process ended after CaseGuardProbeSuiteExit.Passes, before its run finished"},
        {"CaseGuardProbe.Hangs", "1", false, "CaseGuardProbe.Hangs did not end within its limit of 1 s"},
        {"CaseGuardProbe.Passes:CaseGuardProbe.Expects*:CaseGuardProbe.ForksAChildThatExits", "600", true,
         "[  PASSED  ] 4 tests."},
    };
    for (const ProbeRun& run : runs)
    {
        SCOPED_TRACE(run.filter);
        TeskTest::TempDir dir;
        const std::string output = dir.File("output.txt");
        const std::string records = dir.File("records");
        std::filesystem::create_directories(records);
        TeskTest::ChildProgram probe(
            TESK_CASE_RUNNER_DIR, "run_cases.sh",
            {TESK_CASE_GUARD_PROBE_DIR "/case_guard_probe", std::string("--gtest_filter=") + run.filter},
            {{"TESK_CASE_TIMEOUT", run.caseSeconds},
             {"GTEST_TOTAL_SHARDS", "1"},
             {"GTEST_SHARD_INDEX", "0"},
             {"TMPDIR", records}},
            output);
        // Only a backstop, well inside this case's own limit: the hanging case's limit is a second.
        ASSERT_TRUE(probe.Ended(std::chrono::seconds(60))) << ReadAll(output);
        const int status = probe.WaitStatus();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status) == 0, run.passes) << WEXITSTATUS(status);
        EXPECT_NE(ReadAll(output).find(run.report), std::string::npos) << ReadAll(output);
        EXPECT_TRUE(std::filesystem::is_empty(records)) << "the runner's record is left behind";
    }
}

} // namespace
