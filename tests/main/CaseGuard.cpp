#include "CaseGuard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace TeskTest
{
namespace
{

struct GuardState
{
    pid_t runProcess = 0;
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::string running;
    std::string lastEnded;
    std::string record;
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

void WriteRecord(const std::string& name)
{
    if (State().record.empty())
        return;
    if (std::FILE* file = std::fopen(State().record.c_str(), "w"))
    {
        std::fputs(name.c_str(), file);
        std::fclose(file);
    }
}

class GuardListener : public ::testing::EmptyTestEventListener
{
public:
    explicit GuardListener(CaseWatchdog* watchdog) : mWatchdog(watchdog) {}

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const std::string name = CaseName(info);
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            State().running = name;
        }
        WriteRecord(name);
        if (mWatchdog)
            mWatchdog->Start(name);
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (mWatchdog)
            mWatchdog->Stop();
        std::lock_guard<std::mutex> lock(State().mutex);
        State().running.clear();
        State().lastEnded = CaseName(info);
    }

private:
    CaseWatchdog* mWatchdog;
};

// A process forked by a case (a death test, a child the test starts) ends as it likes.
void ReportEarlyEnd()
{
    GuardState& state = State();
    if (getpid() != state.runProcess || state.finished)
        return;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.running.empty())
        std::fprintf(stderr, "\n[  FAILED  ] %s ended the process before the case finished\n",
                     state.running.c_str());
    else if (!state.lastEnded.empty())
        std::fprintf(stderr, "\n[  FAILED  ] The process ended after %s, before its run finished\n",
                     state.lastEnded.c_str());
    else
        std::fprintf(stderr, "\n[  FAILED  ] The process ended before its first case\n");
    std::fprintf(stderr, "[  FAILED  ] The cases after it did not run.\n");
    std::fflush(stderr);
    _exit(1);
}

} // namespace

CaseGuard::CaseGuard(double caseSeconds, const std::string& record)
{
    State().record = record;
    if (caseSeconds > 0)
        mWatchdog = std::make_unique<CaseWatchdog>(
            std::chrono::milliseconds(static_cast<long long>(caseSeconds * 1000)));
    State().runProcess = getpid();
    std::atexit(ReportEarlyEnd);
    std::at_quick_exit(ReportEarlyEnd);
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuardListener(mWatchdog.get()));
}

void CaseGuard::Passed()
{
    if (!State().record.empty())
        std::remove(State().record.c_str());
}

CaseGuard::~CaseGuard()
{
    State().finished = true;
}

} // namespace TeskTest
