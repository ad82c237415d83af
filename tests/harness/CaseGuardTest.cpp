// The test main's guard and the runner CTest starts it with: a case, a suite's set-up or tear-down
// or a global environment that ends its process or hangs fails the run, named, and so does a process
// that a signal ends or that ends with status 0 where none of its code runs; cases that end a child
// process on purpose still pass. A runner that is interrupted ends its run and then itself by the
// same signal, leaving nothing behind.

#include "ChildProgram.h"
#include "TempDir.h"
#include "Within.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

struct ProbeRun
{
    const char* filter;
    const char* limit;
    // The probe's CASE_GUARD_PROBE_ENVIRONMENT.
    const char* environment;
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

// The probe's run through the runner, its record in `records` (the probe's TMPDIR) and its output
// in `output`. It takes none of this test's own GoogleTest settings (a shuffle, colours, a filter).
int RunProbe(const std::string& filter, const std::string& limit,
             std::vector<std::pair<std::string, std::string>> environment, const std::string& records,
             const std::string& output)
{
    std::filesystem::create_directories(records);
    environment.insert(environment.end(), {{"TESK_CASE_TIMEOUT", limit}, {"TMPDIR", records}});
    TeskTest::ChildProgram probe(TESK_CASE_RUNNER_DIR, "run_cases.sh",
                                 {TESK_CASE_GUARD_PROBE_DIR "/case_guard_probe", "--gtest_filter=" + filter},
                                 environment, output, "GTEST_");
    // Only a backstop, well inside this case's own limit: a hang's limit is a second.
    if (!probe.Ended(std::chrono::seconds(60)))
    {
        ADD_FAILURE() << "the probe did not end: " << ReadAll(output);
        return -1;
    }
    return probe.WaitStatus();
}

TEST(CaseGuardTest, WhatEndsOrHoldsTheProcessFailsTheRunNamingIt)
{
    const ProbeRun runs[] = {
        {"CaseGuardProbe.Passes:CaseGuardProbe.ExitsWithStatusZero", "600", "", false,
         "CaseGuardProbe.ExitsWithStatusZero ended the process before it finished"},
        {"CaseGuardProbe.QuickExitsWithStatusZero", "600", "", false,
         "CaseGuardProbe.QuickExitsWithStatusZero ended the process before it finished"},
        {"CaseGuardProbe.ExitsWithStatusZeroFromAnotherThread", "0", "", false,
         "CaseGuardProbe.ExitsWithStatusZeroFromAnotherThread ended the process before it finished"},
        {"CaseGuardProbe.Passes:CaseGuardProbe.EndsAtOnceWithStatusZero", "600", "", false,
         "The process ended with status 0 in CaseGuardProbe.EndsAtOnceWithStatusZero, before its run passed"},
        // The case that failed is named, not the last one started.
        {"CaseGuardProbe.FailsBeforeAStaticExitsWithStatusZero:CaseGuardProbe.PassesLater", "600", "", false,
         "The process ended with status 0 after its run failed\n"
         "[  FAILED  ] Failed before it ended: CaseGuardProbe.FailsBeforeAStaticExitsWithStatusZero\n"},
        {"CaseGuardProbeSuiteExit.*", "600", "", false,
         "TearDownTestSuite of CaseGuardProbeSuiteExit ended the process before it finished"},
        {"CaseGuardProbe.Hangs", "1", "", false, "CaseGuardProbe.Hangs did not end within its limit of 1 s"},
        {"CaseGuardProbeSetUpHangs.*", "1", "", false,
         "SetUpTestSuite of CaseGuardProbeSetUpHangs did not end within its limit of 1 s"},
        {"CaseGuardProbeTearDownHangs.*", "1", "", false,
         "TearDownTestSuite of CaseGuardProbeTearDownHangs did not end within its limit of 1 s"},
        {"CaseGuardProbe.PassesBeforeAStaticHangs", "1", "", false,
         "The exit after the last case (static destructors, the leak check) did not end within its limit of "
         "1 s"},
        {"CaseGuardProbe.Passes", "1", "hangs", false,
         "SetUp of the global environments did not end within its limit of 1 s"},
        {"CaseGuardProbe.Fails:CaseGuardProbe.Aborts", "600", "", false,
         "The process was ended by signal 6 (SIGABRT) in CaseGuardProbe.Aborts\n"
         "[  FAILED  ] Failed before it ended: CaseGuardProbe.Fails\n"},
        {"CaseGuardProbe.Passes:CaseGuardProbe.CrashesUnhandled", "600", "", false,
         "The process was ended by signal 11 (SIGSEGV) in CaseGuardProbe.CrashesUnhandled\n"},
        {"CaseGuardProbe.IsKilled", "0", "", false,
         "The process was ended by signal 9 (SIGKILL) in CaseGuardProbe.IsKilled\n"},
        {"CaseGuardProbeSetUpAborts.*", "600", "", false,
         "The process was ended by signal 6 (SIGABRT) in SetUpTestSuite of CaseGuardProbeSetUpAborts\n"},
        {"CaseGuardProbe.Passes:CaseGuardProbe.Expects*:CaseGuardProbe.ForksAChildThatExits", "600", "", true,
         "[  PASSED  ] 4 tests."},
    };
    for (const ProbeRun& run : runs)
    {
        SCOPED_TRACE(run.filter);
        TeskTest::TempDir dir;
        const std::string output = dir.File("output.txt");
        const std::string records = dir.File("records");
        const int status = RunProbe(run.filter, run.limit,
                                    {{"CASE_GUARD_PROBE_ENVIRONMENT", run.environment}}, records, output);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status) == 0, run.passes) << WEXITSTATUS(status);
        EXPECT_NE(ReadAll(output).find(run.report), std::string::npos) << ReadAll(output);
        EXPECT_TRUE(std::filesystem::is_empty(records)) << "the runner's record is left behind";
    }
}

// A test binary writes only into folders of its own, gone once it has ended, never into the home,
// the per-user folders or the temporary folder of whoever runs it.
TEST(CaseGuardTest, TheRunGetsFreshUserFoldersOfItsOwn)
{
    TeskTest::TempDir dir;
    const std::string user = dir.File("user");
    const std::vector<std::pair<std::string, std::string>> userFolders = {
        {"HOME", user},
        {"XDG_DATA_HOME", user + "/.local/share"},
        {"XDG_CONFIG_HOME", user + "/.config"},
        {"XDG_CACHE_HOME", user + "/.cache"},
        {"XDG_STATE_HOME", user + "/.local/state"},
        {"XDG_RUNTIME_DIR", user + "/runtime"},
    };
    for (const auto& [name, folder] : userFolders)
        std::filesystem::create_directories(folder);
    const std::string output = dir.File("output.txt");
    const std::string records = dir.File("records");
    const int status = RunProbe("CaseGuardProbe.WritesInTheUserFolders", "600", userFolders, records, output);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(output);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was written in the user's folders";
    // The temporary folder of whoever runs the test.
    EXPECT_TRUE(std::filesystem::is_empty(records)) << "the run's folders are left behind";
}

struct InterruptedRun
{
    const char* runner;
    int signal;
    // The signal goes to the runner's whole process group, and ends whoever reads its output
    // through a pipe with it (Ctrl+C in a terminal, a CI's cancel of CTest); else it goes to the
    // runner alone, whose output goes to a file.
    bool toTheGroup;
    // What the runner tells of the run, if it tells anything.
    const char* report;
};

// A pipe for a runner's output, its reader held here until the reader is ended.
class OutputPipe
{
public:
    OutputPipe()
    {
        // Neither end is left open in the runner: only the output it is given writes here.
        if (pipe2(mEnds, O_CLOEXEC) != 0)
            mEnds[0] = mEnds[1] = -1;
    }
    ~OutputPipe()
    {
        CloseReader();
        CloseWriter();
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool Made() const { return mEnds[0] >= 0; }
    // The writing end as a file the runner's output is opened on.
    std::string Writer() const { return "/dev/fd/" + std::to_string(mEnds[1]); }
    void CloseReader() { Close(mEnds[0]); }
    // Once the runner holds its own: the pipe then breaks when the reader goes.
    void CloseWriter() { Close(mEnds[1]); }

private:
    static void Close(int& end)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }

    int mEnds[2];
};

// Whether a file under `folder` starts with `text`, as a run's record that says where it is.
bool RecordSays(const std::string& folder, const std::string& text)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && ReadAll(entry.path()).rfind(text, 0) == 0)
            return true;
    return false;
}

// An interrupt (Ctrl+C, a kill) of either runner while a case hangs: the probe is ended with it,
// and the home and the record it made are gone, also when the reader of its output is gone first.
TEST(CaseGuardTest, AnInterruptedRunnerEndsItsRunThenItselfByTheSignal)
{
    const InterruptedRun runs[] = {
        {"run_cases.sh", SIGTERM, false,
         "The process was ended by signal 15 (SIGTERM) in CaseGuardProbe.Hangs\n"},
        {"run_cases.sh", SIGINT, false,
         "The process was ended by signal 2 (SIGINT) in CaseGuardProbe.Hangs\n"},
        {"fresh_home.sh", SIGTERM, false, ""},
        {"fresh_home.sh", SIGINT, false, ""},
        {"run_cases.sh", SIGINT, true, ""},
        {"run_cases.sh", SIGTERM, true, ""},
        {"fresh_home.sh", SIGTERM, true, ""},
    };
    for (const InterruptedRun& run : runs)
    {
        SCOPED_TRACE(std::string(run.runner) + " " + sigabbrev_np(run.signal) +
                     (run.toTheGroup ? " to the group" : ""));
        TeskTest::TempDir dir;
        OutputPipe pipe;
        ASSERT_TRUE(pipe.Made()) << std::strerror(errno);
        const std::string output = run.toTheGroup ? pipe.Writer() : dir.File("output.txt");
        const std::string records = dir.File("records");
        std::filesystem::create_directories(records);
        // Alone, the home's runner is given the record that run_cases.sh would give.
        TeskTest::ChildProgram runner(
            TESK_CASE_RUNNER_DIR, run.runner,
            {TESK_CASE_GUARD_PROBE_DIR "/case_guard_probe", "--gtest_filter=CaseGuardProbe.Hangs"},
            {{"TESK_CASE_TIMEOUT", "0"},
             {"TMPDIR", records},
             {"TEST_PREMATURE_EXIT_FILE", dir.File("record")}},
            output, "GTEST_");
        pipe.CloseWriter();
        const auto hangs = [&] { return RecordSays(dir.Path(), "running\nin CaseGuardProbe.Hangs\n"); };
        ASSERT_TRUE(TeskTest::Within(hangs))
            << "the probe's case never ran: " << (run.toTheGroup ? "" : ReadAll(output));
        if (run.toTheGroup)
        {
            // The reader, in the group, goes with it: what the runners write then finds no reader.
            pipe.CloseReader();
            kill(-runner.Pid(), run.signal);
        }
        else
        {
            runner.Signal(run.signal);
        }
        // Only a backstop: the runner ends as soon as the probe has.
        ASSERT_TRUE(runner.Ended(std::chrono::seconds(60))) << "the runner did not end";
        const int status = runner.WaitStatus();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == run.signal) << status;
        EXPECT_TRUE(std::filesystem::is_empty(records)) << "the run's folders are left behind";
        // The probe stays in its runner's process group.
        const bool probeEnded =
            TeskTest::Within([&] { return kill(-runner.Pid(), 0) != 0 && errno == ESRCH; });
        if (!probeEnded)
            kill(-runner.Pid(), SIGKILL);
        EXPECT_TRUE(probeEnded) << "the probe outlived its runner";
        if (*run.report != '\0')
        {
            EXPECT_NE(ReadAll(output).find(run.report), std::string::npos) << ReadAll(output);
        }
    }
}

// Whether a process of `group` runs `command`.
bool GroupRuns(pid_t group, const std::string& command)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        // "pid (command) state ppid pgrp ..."
        const std::string stat = ReadAll(entry.path() / "stat");
        const std::size_t end = stat.rfind(')');
        const std::size_t start = stat.find('(');
        if (start == std::string::npos || end == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(end + 2));
        std::string state;
        pid_t parent = 0;
        pid_t processGroup = 0;
        if (fields >> state >> parent >> processGroup && processGroup == group &&
            stat.substr(start + 1, end - start - 1) == command)
            return true;
    }
    return false;
}

// An interrupt to the whole group that comes as a run ends by itself, while the runner removes the
// home: the removal, in the group too, is not cut short.
TEST(CaseGuardTest, AnInterruptAsTheRunnerCleansUpLeavesNothingBehind)
{
    TeskTest::TempDir dir;
    const std::string records = dir.File("records");
    std::filesystem::create_directories(records);
    TeskTest::ChildProgram runner(
        TESK_CASE_RUNNER_DIR, "run_cases.sh",
        {TESK_CASE_GUARD_PROBE_DIR "/case_guard_probe", "--gtest_filter=CaseGuardProbe.FillsItsHome"},
        {{"TESK_CASE_TIMEOUT", "0"}, {"TMPDIR", records}}, dir.File("output.txt"), "GTEST_");
    bool removing = false;
    TeskTest::Within([&] {
        removing = GroupRuns(runner.Pid(), "rm");
        return removing || !runner.Running();
    });
    kill(-runner.Pid(), SIGTERM);
    ASSERT_TRUE(runner.Ended(std::chrono::seconds(60))) << "the runner did not end";
    ASSERT_TRUE(removing) << "the home's removal was not seen: " << ReadAll(dir.File("output.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(records)) << "the run's folders are left behind";
}

} // namespace
