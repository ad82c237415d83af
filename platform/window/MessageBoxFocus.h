#pragma once
// Without a window manager nothing gives a new message box the keyboard: the window that had it
// keeps it, and Return and Escape never reach the box. While a MessageBoxFocus lives, a thread of
// its own gives the keyboard to the first box shown for the owner (a top-level window transient
// for it) once the box can be seen, as a window manager gives it to a new dialog. The box is shown
// by a process the display library forks: the thread starts in this process after that fork, as a
// thread that allocates while a process forks can leave the child's allocator locked.
//
//   MessageBoxFocus focus(owner);   around the call that shows the box; a null owner does nothing

#include <atomic>
#include <memory>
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

    struct Look;

private:
    static void StartAfterFork();

    std::unique_ptr<Look> mLook;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace Platform
