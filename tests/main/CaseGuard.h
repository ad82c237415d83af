#pragma once
// A suite's cases share one process, so a case that ends it (std::exit(0) passes for a whole
// shard) or hangs would hide the cases after it. While the guard lives, either fails the run
// naming the case.

#include "CaseWatchdog.h"

#include <memory>

namespace TeskTest
{

class CaseGuard
{
public:
    // `caseSeconds` limits each case (0: no limit).
    explicit CaseGuard(double caseSeconds);
    // The run is over: from here on the process may end.
    ~CaseGuard();
    CaseGuard(const CaseGuard&) = delete;
    CaseGuard& operator=(const CaseGuard&) = delete;

private:
    // Owned here, not by GoogleTest's listener: a forked child that exits tears down GoogleTest
    // but must not join a thread it does not have.
    std::unique_ptr<CaseWatchdog> mWatchdog;
};

} // namespace TeskTest
