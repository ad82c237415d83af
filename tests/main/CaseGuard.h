#pragma once
// A suite's cases share one process, so a case that ends it (std::exit(0) passes for a whole
// shard) or hangs would hide the cases after it. While the guard lives, either fails the run
// naming the case; a suite's set-up and tear-down and the global environments are timed and named
// alike, and so is the process's exit after its run. A process that ends where no code of its own
// runs (`_exit(0)`, a signal, or `exit(0)` after the run failed) leaves the runner's record behind
// (tests/main/run_cases.sh), which says what was running and which cases had failed.

#include <string>

namespace TeskTest
{

class CaseGuard
{
public:
    // `limit` is the time each case, set-up or tear-down may take (0: no limit). `record` (empty:
    // none) is the runner's file, kept until the run has passed.
    CaseGuard(double limit, const std::string& record);
    // The run is over: from here on the process may end.
    ~CaseGuard();
    // The run is over; a run that passed takes its record away. The process's exit from here on
    // has the limit of a case.
    void RunEnded(bool passed);
    CaseGuard(const CaseGuard&) = delete;
    CaseGuard& operator=(const CaseGuard&) = delete;
};

} // namespace TeskTest
