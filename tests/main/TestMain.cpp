// The main of every test binary: GoogleTest's, with the case guard.

#include "CaseGuard.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    // A death test's re-run of this binary runs one statement that is meant to end the process.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (deathTestChild)
        return RUN_ALL_TESTS();
    // CTest gives each binary its limit per case, which holds for a suite's set-up and tear-down too.
    const char* limit = std::getenv("TESK_CASE_TIMEOUT");
    // The runner's record is this process's alone: GoogleTest would remove it after a failed run
    // too, and the programs the cases start would take it for theirs.
    const char* recordVariable = std::getenv("TEST_PREMATURE_EXIT_FILE");
    const std::string record = recordVariable ? recordVariable : "";
    unsetenv("TEST_PREMATURE_EXIT_FILE");
    TeskTest::CaseGuard guard(limit ? std::atof(limit) : 0, record);
    const int result = RUN_ALL_TESTS();
    guard.RunEnded(result == 0);
    return result;
}
