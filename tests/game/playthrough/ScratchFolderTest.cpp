// A tool's scratch folder goes when the tool is interrupted (Ctrl+C to its group, a kill) before
// the folder's object could remove it.
#include "ScratchFolder.h"
#include "Within.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The folder the forked tool made, as it tells it through `pipe`; empty when it ended first.
std::string ToldFolder(int pipe)
{
    std::string told;
    char letter;
    while (read(pipe, &letter, 1) == 1 && letter != '\n')
        told += letter;
    return told;
}

struct ToolEnd
{
    int signal;
    // To the tool's whole process group, as a terminal sends Ctrl+C or its hangup; else to the
    // tool alone, as a kill by its process id.
    bool toTheGroup;
};

TEST(ScratchFolder, GoesWhenItsProgramIsInterrupted)
{
    const ToolEnd ends[] = {{SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}, {SIGKILL, false}};
    for (const ToolEnd& end : ends)
    {
        SCOPED_TRACE(std::string(sigabbrev_np(end.signal)) + (end.toTheGroup ? " to the group" : ""));
        int told[2];
        ASSERT_EQ(pipe(told), 0) << std::strerror(errno);
        const pid_t tool = fork();
        ASSERT_GE(tool, 0) << std::strerror(errno);
        if (tool == 0)
        {
            // A tool in a group of its own, as a terminal starts it, that takes signals as one does.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(told[0]);
            for (int taken : {SIGINT, SIGTERM, SIGHUP})
                std::signal(taken, SIG_DFL);
            const PlayThrough::ScratchFolder folder;
            const std::string line = folder.Path() + "\n";
            if (write(told[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(1);
            for (;;)
                pause();
        }
        setpgid(tool, tool);
        close(told[1]);
        const std::string folder = ToldFolder(told[0]);
        close(told[0]);
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
        kill(end.toTheGroup ? -tool : tool, end.signal);
        int status = 0;
        ASSERT_EQ(waitpid(tool, &status, 0), tool);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == end.signal) << status;
        EXPECT_TRUE(TeskTest::Within([&] { return !folder.empty() && !std::filesystem::exists(folder); }))
            << folder << " is left behind";
    }
}

} // namespace
