#include "CaseGuard.h"
#include "CaseWatchdog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace TeskTest
{
namespace
{

struct GuardState
{
    pid_t runProcess = 0;
    std::atomic<bool> finished{false};
    std::mutex mutex;
    // What runs and is timed ("Suite.Case", "SetUpTestSuite of Suite"); empty between them.
    std::string running;
    // Where the run is, as the runner says it: "in Suite.Case", "after Suite.Case".
    std::string where = "before its first case";
    bool over = false;
    std::vector<std::string> failed;
    std::string record;
    // Never destroyed either, not even by a forked child that exits and so tears GoogleTest down
    // (the child has no thread to join): it times the process's exit after the last case too.
    std::unique_ptr<CaseWatchdog> watchdog;
};

GuardState& State()
{
    // Never destroyed: the exit hooks read it while the statics are torn down.
    static GuardState* state = new GuardState;
    return *state;
}

std::string CaseName(const ::testing::TestInfo& info)
{
    return std::string(info.test_suite_name()) + "." + info.name();
}

// The record, rewritten at every step, for the runner to read once the process has ended: whether
// the run is over, where it was, then the cases that failed. Called with the state's mutex held.
void WriteRecord()
{
    GuardState& state = State();
    // A child forked by a case shares the state but not the run.
    if (state.record.empty() || getpid() != state.runProcess)
        return;
    std::string text = (state.over ? "over\n" : "running\n") + state.where + "\n";
    for (const std::string& name : state.failed)
        text += name + "\n";
    const int file = open(state.record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    for (size_t written = 0; written < text.size();)
    {
        const ssize_t part = write(file, text.data() + written, text.size() - written);
        if (part <= 0)
            break;
        written += static_cast<size_t>(part);
    }
    close(file);
}

// The process reports its own end: the runner has nothing to add.
void RemoveRecord()
{
    if (!State().record.empty())
        unlink(State().record.c_str());
}

class GuardListener : public ::testing::EmptyTestEventListener
{
public:
    explicit GuardListener(CaseWatchdog* watchdog) : mWatchdog(watchdog) {}

    void OnEnvironmentsSetUpStart(const ::testing::UnitTest&) override
    {
        Enter("SetUp of the global environments");
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { Leave(); }

    void OnTestSuiteStart(const ::testing::TestSuite& suite) override
    {
        mSuiteCases = suite.test_to_run_count();
        mSuiteCasesEnded = 0;
        Enter(std::string("SetUpTestSuite of ") + suite.name());
    }

    void OnTestStart(const ::testing::TestInfo& info) override { Enter(CaseName(info)); }

    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        GuardState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        const std::string& name = state.running.empty() ? state.where : state.running;
        if (state.failed.empty() || state.failed.back() != name)
        {
            state.failed.push_back(name);
            WriteRecord();
        }
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        // GoogleTest tears a suite down right after its last case.
        if (++mSuiteCasesEnded == mSuiteCases)
            Enter(std::string("TearDownTestSuite of ") + info.test_suite_name());
        else
            Leave();
    }

    void OnTestSuiteEnd(const ::testing::TestSuite&) override { Leave(); }

    void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override
    {
        Enter("TearDown of the global environments");
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override { Leave(); }

private:
    void Enter(const std::string& name)
    {
        {
            GuardState& state = State();
            std::lock_guard<std::mutex> lock(state.mutex);
            state.running = name;
            state.where = "in " + name;
            WriteRecord();
        }
        if (mWatchdog)
            mWatchdog->Start(name);
    }

    void Leave()
    {
        if (mWatchdog)
            mWatchdog->Stop();
        GuardState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.running.empty())
            return;
        state.where = "after " + state.running;
        state.running.clear();
        WriteRecord();
    }

    CaseWatchdog* mWatchdog;
    int mSuiteCases = 0;
    int mSuiteCasesEnded = 0;
};

// A process forked by a case (a death test, a child the test starts) ends as it likes.
void ReportEarlyEnd()
{
    GuardState& state = State();
    if (getpid() != state.runProcess || state.finished)
        return;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.running.empty())
        std::fprintf(stderr, "\n[  FAILED  ] %s ended the process before it finished\n",
                     state.running.c_str());
    else
        std::fprintf(stderr, "\n[  FAILED  ] The process ended %s, before its run finished\n",
                     state.where.c_str());
    std::fprintf(stderr, "[  FAILED  ] The cases after it did not run.\n");
    for (const std::string& name : state.failed)
        std::fprintf(stderr, "[  FAILED  ] %s failed before it\n", name.c_str());
    std::fflush(stderr);
    RemoveRecord();
    _exit(1);
}

} // namespace

CaseGuard::CaseGuard(double limit, const std::string& record)
{
    State().record = record;
    State().runProcess = getpid();
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        WriteRecord();
    }
    if (limit > 0)
        State().watchdog = std::make_unique<CaseWatchdog>(
            std::chrono::milliseconds(static_cast<long long>(limit * 1000)), RemoveRecord);
    std::atexit(ReportEarlyEnd);
    std::at_quick_exit(ReportEarlyEnd);
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuardListener(State().watchdog.get()));
}

void CaseGuard::RunEnded(bool passed)
{
    // A static's destructor or the leak check may hang too, where the shard's limit alone would
    // end it, many cases' time later.
    if (State().watchdog)
        State().watchdog->Start("The exit after the last case (static destructors, the leak check)");
    if (passed)
    {
        RemoveRecord();
        return;
    }
    GuardState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.over = true;
    state.running.clear();
    state.where = "after its run";
    WriteRecord();
}

CaseGuard::~CaseGuard()
{
    State().finished = true;
}

} // namespace TeskTest
