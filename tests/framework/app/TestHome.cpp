// Every test of this binary keeps its per-user files (settings, registry) in the build's output
// folder, never in the home of the user running them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class TestHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string home = std::string(TESK_TEST_OUTPUT_DIR) + "/app-user-data";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
};

const auto* const gTestHome = ::testing::AddGlobalTestEnvironment(new TestHome);

} // namespace
