// Every test process of this binary keeps its per-user files (settings, registry) in a folder of
// its own, never in the home of the user running them. Its single-instance locks live in a runtime
// folder of its own process too, so tests run in parallel never see each other as a first
// instance. Both are in the temporary folder, which the test runner gives each run of its own and
// removes once the run has ended, interrupted or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Folders.h"

namespace
{

class TestHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        const std::string pid = std::to_string(getpid());
        mHome = (temporary / ("tesk-app-user-data-" + pid)).string();
        setenv("XDG_DATA_HOME", mHome.c_str(), 1);
        mRuntime = (temporary / ("tesk-app-runtime-" + pid)).string();
        mkdir(mRuntime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
    }

    void TearDown() override
    {
        Platform::RemoveTree(mHome);
        Platform::RemoveTree(mRuntime);
    }

private:
    std::string mHome;
    std::string mRuntime;
};

const auto* const gTestHome = ::testing::AddGlobalTestEnvironment(new TestHome);

} // namespace
