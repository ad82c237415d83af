#pragma once
// Return and Escape answer a message box only once it has the keyboard. A window manager gives it
// the keyboard, as it gives any new dialog: where one runs (the root window names a live one in
// _NET_SUPPORTING_WM_CHECK) nothing here acts. Without one nothing gives it, and the window that
// had the keyboard keeps it. While a MessageBoxFocus lives, a thread of its own ("box keyboard")
// then waits for the first box shown for the owner (a top-level window transient for it) to be
// mapped, and gives it the keyboard if the owner had it: another program's window keeps what it
// holds. The thread only listens to the server meanwhile, and ends there, when no box came within
// a few seconds, or when the display goes (taken as its loss, DisplayLoss.h).
//
// The box is shown by a process the display library forks, and a thread that allocates while a
// process forks can leave the child's allocator locked: the thread is started beforehand and
// waits, allocating nothing, until that fork is over. A thread that cannot be started leaves the
// box as it is.
//
//   MessageBoxFocus focus(owner);   around the call that shows the box; a null owner does nothing

#include <atomic>
#include <string>
#include <thread>

struct SDL_Window;

namespace Platform
{

class MessageBoxFocus
{
public:
    explicit MessageBoxFocus(SDL_Window* owner);
    ~MessageBoxFocus();
    MessageBoxFocus(const MessageBoxFocus&) = delete;
    MessageBoxFocus& operator=(const MessageBoxFocus&) = delete;

private:
    enum Stage
    {
        kStarting,
        kWaitingForFork,
        kNothingToDo,
    };

    static void OnForked();
    void Wake();
    void Run(const std::string& display, unsigned long owner);

    // Wakes the thread from its waits: the fork, the end.
    int mWake = -1;
    std::atomic<Stage> mStage{kStarting};
    std::atomic<bool> mForked{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace Platform
