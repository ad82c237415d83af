#include "ChildProgram.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

// Whether the process is gone or only a zombie waiting for whoever adopted it.
bool Gone(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

TEST(ChildProgram, AProgramLeftRunningIsKilledWithWhatItStarted)
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("child-program-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path pidFile = folder / "started.pid";
    int started = 0;
    {
        // The shell waits for a program it started, as a runner script waits for its test binary.
        TeskTest::ChildProgram shell("/bin", "sh",
                                     {"-c", "sleep 600 & echo $! > '" + pidFile.string() + "'; wait"}, {});
        for (int tries = 0; tries < 3000 && started == 0; ++tries)
        {
            std::ifstream(pidFile) >> started;
            if (started == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(started, 0) << "the shell never started its program";
        ASSERT_FALSE(Gone(started));
    }
    bool gone = false;
    for (int tries = 0; tries < 3000 && !gone; ++tries)
    {
        gone = Gone(started);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!gone)
        kill(started, SIGKILL);
    EXPECT_TRUE(gone) << "the program the shell started outlived it";
    std::filesystem::remove_all(folder);
}

} // namespace
