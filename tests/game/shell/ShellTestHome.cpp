// Every test of this binary starts with an empty per-user folder of its own process: settings one
// test writes never reach another. The process keeps its single-instance lock in a runtime folder
// of its own too, so that a game another test binary runs at the same time is not taken for
// another copy of this one (the game would hand over and end). Both are in the temporary folder,
// which the test runner gives each run of its own and removes once the run has ended, interrupted
// or not; it keeps the lock's socket path short, as it must be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Folders.h"

namespace
{

std::string InTemporaryFolder(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

class ShellTestHome : public ::testing::EmptyTestEventListener
{
public:
    ShellTestHome()
    {
        const std::string pid = std::to_string(getpid());
        mHome = InTemporaryFolder("tesk-shell-user-data-" + pid);
        setenv("XDG_DATA_HOME", mHome.c_str(), 1);
        // A death test's child process takes its parent's runtime folder.
        const std::string runtimePrefix = InTemporaryFolder("tesk-shell-test-");
        const char* inherited = std::getenv("XDG_RUNTIME_DIR");
        if (inherited != nullptr && std::string(inherited).rfind(runtimePrefix, 0) == 0)
            return;
        mRuntime = runtimePrefix + pid;
        setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
    }

    // Made here, not when the binary starts: listing the tests (as the build does) runs no
    // program and would leave the folder behind.
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        if (!mRuntime.empty())
            mkdir(mRuntime.c_str(), 0700);
    }
    void OnTestStart(const ::testing::TestInfo&) override { Platform::RemoveTree(mHome); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        Platform::RemoveTree(mHome);
        if (!mRuntime.empty())
            Platform::RemoveTree(mRuntime);
    }

private:
    std::string mHome;
    std::string mRuntime;
};

const bool gShellTestHome = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShellTestHome);
    return true;
}();

} // namespace
