// Every test of this binary starts with an empty per-user folder of its own process, in the
// build's output folder: settings one test writes never reach another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Folders.h"

namespace
{

class ShellTestHome : public ::testing::EmptyTestEventListener
{
public:
    ShellTestHome()
    {
        mHome = std::string(TESK_TEST_OUTPUT_DIR) + "/shell-user-data-" + std::to_string(getpid());
        setenv("XDG_DATA_HOME", mHome.c_str(), 1);
    }

    void OnTestStart(const ::testing::TestInfo&) override { Platform::RemoveTree(mHome); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { Platform::RemoveTree(mHome); }

private:
    std::string mHome;
};

const bool gShellTestHome = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShellTestHome);
    return true;
}();

} // namespace
