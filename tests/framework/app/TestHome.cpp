// Every test of this binary keeps its per-user files (settings, registry) in the build's output
// folder, never in the home of the user running them. Its single-instance locks live in a runtime
// folder of its own process, so tests run in parallel never see each other as a first instance.
#include <gtest/gtest.h>

#include <cstdlib>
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
        std::string home = std::string(TESK_TEST_OUTPUT_DIR) + "/app-user-data";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        mRuntime = std::string(TESK_TEST_OUTPUT_DIR) + "/app-runtime-" + std::to_string(getpid());
        mkdir(TESK_TEST_OUTPUT_DIR, 0755);
        mkdir(mRuntime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
    }

    void TearDown() override { Platform::RemoveTree(mRuntime); }

private:
    std::string mRuntime;
};

const auto* const gTestHome = ::testing::AddGlobalTestEnvironment(new TestHome);

} // namespace
