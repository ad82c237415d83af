// Boxes shown from several threads at once, each in the process its thread forks as the box's
// backend does: the session's end reaches every one of them.
#include "MessageBoxProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Whether `child` ended within `wait`; killed when it did not.
bool EndedWithin(pid_t child, std::chrono::seconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(MessageBoxProcessTest, TheSessionsEndClosesEveryBoxShownAtOnce)
{
    constexpr int kShown = 3;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<pid_t> boxes;
    bool ended = false;
    bool closed[kShown] = {};

    std::vector<std::thread> threads;
    for (int i = 0; i < kShown; ++i)
        threads.emplace_back([&, i] {
            Platform::MessageBoxProcess box;
            const pid_t child = fork();
            if (child == 0)
            {
                for (;;)
                    pause();
            }
            std::unique_lock<std::mutex> guard(lock);
            boxes.push_back(child);
            changed.notify_all();
            changed.wait(guard, [&] { return ended; });
            closed[i] = box.ClosedBySessionEnd();
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return boxes.size() == kShown; });
    }

    Platform::EndMessageBoxProcess();
    for (pid_t box : boxes)
        EXPECT_TRUE(EndedWithin(box, std::chrono::seconds(10))) << "a box outlived the session's end";
    {
        std::lock_guard<std::mutex> guard(lock);
        ended = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    for (bool wasClosed : closed)
        EXPECT_TRUE(wasClosed);

    // A box shown later is not taken for one the session's end closed.
    Platform::MessageBoxProcess later;
    EXPECT_FALSE(later.ClosedBySessionEnd());
}

} // namespace
