// Cases that end or hold their process as faulty cases would, for the case guard's own tests
// (tests/harness) to run one by one through the runner CTest uses. Not a test of its own.

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

void Hang()
{
    std::promise<void> never;
    never.get_future().wait();
}

// CASE_GUARD_PROBE_ENVIRONMENT=hangs adds a global environment whose set-up never ends.
class HangingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { Hang(); }
};

const bool environmentAdded = [] {
    const char* environment = std::getenv("CASE_GUARD_PROBE_ENVIRONMENT");
    if (environment && std::strcmp(environment, "hangs") == 0)
        ::testing::AddGlobalTestEnvironment(new HangingEnvironment);
    return true;
}();

TEST(CaseGuardProbe, Passes)
{
    SUCCEED();
}

TEST(CaseGuardProbe, Fails)
{
    ADD_FAILURE() << "the case fails";
}

TEST(CaseGuardProbe, Aborts)
{
    std::abort();
}

// As a crash does where no handler (a sanitizer's, the game's) reports it.
TEST(CaseGuardProbe, CrashesUnhandled)
{
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

TEST(CaseGuardProbe, IsKilled)
{
    std::raise(SIGKILL);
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

// Armed by a case that passes: the process hangs while its statics are torn down.
struct HangOnTeardown
{
    bool armed = false;
    ~HangOnTeardown()
    {
        if (armed)
            Hang();
    }
};
HangOnTeardown hangOnTeardown;

TEST(CaseGuardProbe, PassesBeforeAStaticHangs)
{
    hangOnTeardown.armed = true;
}

// Writes a file into each per-user folder and the temporary folder the runner gave, which have
// none before.
TEST(CaseGuardProbe, WritesInTheUserFolders)
{
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR"})
    {
        SCOPED_TRACE(name);
        const char* folder = std::getenv(name);
        ASSERT_NE(folder, nullptr);
        ASSERT_EQ(folder[0], '/');
        std::filesystem::create_directories(folder);
        const std::filesystem::path file =
            std::filesystem::path(folder) / (std::string("written-for-") + name);
        ASSERT_FALSE(std::filesystem::exists(file)) << "the folder is not fresh";
        std::ofstream(file) << name;
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

// Leaves its home so full that removing it takes a while.
TEST(CaseGuardProbe, FillsItsHome)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path folder = std::filesystem::path(home) / "full";
    std::filesystem::create_directories(folder);
    for (int file = 0; file < 20000; ++file)
        std::ofstream(folder / std::to_string(file));
    EXPECT_TRUE(std::filesystem::exists(folder / "19999"));
}

TEST(CaseGuardProbe, ExitsWithStatusZeroFromAnotherThread)
{
    std::thread([] { std::exit(0); }).join();
}

TEST(CaseGuardProbe, Hangs)
{
    Hang();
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

// Runs after the cases above, in the same suite.
TEST(CaseGuardProbe, PassesLater)
{
    SUCCEED();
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

class CaseGuardProbeSetUpHangs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Hang(); }
};

TEST_F(CaseGuardProbeSetUpHangs, Passes)
{
    SUCCEED();
}

class CaseGuardProbeTearDownHangs : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { Hang(); }
};

TEST_F(CaseGuardProbeTearDownHangs, Passes)
{
    SUCCEED();
}

TEST_F(CaseGuardProbeTearDownHangs, PassesToo)
{
    SUCCEED();
}

class CaseGuardProbeSetUpAborts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { std::abort(); }
};

TEST_F(CaseGuardProbeSetUpAborts, Passes)
{
    SUCCEED();
}

} // namespace
