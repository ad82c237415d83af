// The main of every test binary: GoogleTest's, with the case guard.

#include "CaseGuard.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A death test's re-run of this binary runs one statement that is meant to end the process.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (deathTestChild)
        return RUN_ALL_TESTS();
    // CTest gives each binary its limit per case.
    const char* limit = std::getenv("TESK_CASE_TIMEOUT");
    TeskTest::CaseGuard guard(limit ? std::atof(limit) : 0);
    return RUN_ALL_TESTS();
}
