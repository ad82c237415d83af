#pragma once
// A suite's cases share one process, so a case that ends it (std::exit(0) passes for a whole
// shard) or hangs would hide the cases after it. While the guard lives, either fails the run
// naming the case. A process that ends where no code of its own runs (`_exit(0)`, or `exit(0)`
// after the run failed) leaves the runner's record behind (tests/main/run_cases.sh).

#include "CaseWatchdog.h"

#include <memory>
#include <string>

namespace TeskTest
{

class CaseGuard
{
public:
    // `caseSeconds` limits each case (0: no limit). `record` (empty: none) is the runner's file,
    // which holds the name of the last case started until the run has passed.
    CaseGuard(double caseSeconds, const std::string& record);
    // The run is over: from here on the process may end.
    ~CaseGuard();
    // Every case passed: the record goes.
    void Passed();
    CaseGuard(const CaseGuard&) = delete;
    CaseGuard& operator=(const CaseGuard&) = delete;

private:
    // Owned here, not by GoogleTest's listener: a forked child that exits tears down GoogleTest
    // but must not join a thread it does not have.
    std::unique_ptr<CaseWatchdog> mWatchdog;
};

} // namespace TeskTest
