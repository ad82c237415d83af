// Cases that end or hold their process as faulty cases would, for the case guard's own tests
// (tests/harness) to run one by one through the runner CTest uses. Not a test of its own.

#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

TEST(CaseGuardProbe, Passes)
{
    SUCCEED();
}

TEST(CaseGuardProbe, ExitsWithStatusZero)
{
    std::exit(0);
}

TEST(CaseGuardProbe, QuickExitsWithStatusZero)
{
    std::quick_exit(0);
}

TEST(CaseGuardProbe, EndsAtOnceWithStatusZero)
{
    _exit(0);
}

// Armed by a failing case: the process ends with status 0 while its statics are torn down.
struct ExitOnTeardown
{
    bool armed = false;
    ~ExitOnTeardown()
    {
        if (armed)
            std::exit(0);
    }
};
ExitOnTeardown exitOnTeardown;

TEST(CaseGuardProbe, FailsBeforeAStaticExitsWithStatusZero)
{
    exitOnTeardown.armed = true;
    ADD_FAILURE() << "the case fails";
}

TEST(CaseGuardProbe, ExitsWithStatusZeroFromAnotherThread)
{
    std::thread([] { std::exit(0); }).join();
}

TEST(CaseGuardProbe, Hangs)
{
    std::promise<void> never;
    never.get_future().wait();
}

TEST(CaseGuardProbe, ExpectsItsFastDeathTestToExit)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

TEST(CaseGuardProbe, ExpectsItsThreadsafeDeathTestToExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

TEST(CaseGuardProbe, ForksAChildThatExits)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        std::exit(4);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
}

class CaseGuardProbeSuiteExit : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { std::exit(0); }
};

TEST_F(CaseGuardProbeSuiteExit, Passes)
{
    SUCCEED();
}

} // namespace
