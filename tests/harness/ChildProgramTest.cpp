#include "ChildProgram.h"
#include "TempDir.h"
#include "Within.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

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
    const TeskTest::TempDir dir;
    const std::string pidFile = dir.File("started.pid");
    int started = 0;
    {
        // The shell waits for a program it started, as a runner script waits for its test binary.
        TeskTest::ChildProgram shell("/bin", "sh", {"-c", "sleep 600 & echo $! > '" + pidFile + "'; wait"},
                                     {});
        ASSERT_TRUE(TeskTest::Within([&] { return static_cast<bool>(std::ifstream(pidFile) >> started); }))
            << "the shell never started its program";
        ASSERT_FALSE(Gone(started));
    }
    const bool gone = TeskTest::Within([&] { return Gone(started); });
    if (!gone)
        kill(started, SIGKILL);
    EXPECT_TRUE(gone) << "the program the shell started outlived it";
}

} // namespace
