#include "DisplayLoss.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

#include "SessionEnd.h"

namespace Platform
{

namespace
{

std::atomic<bool> gDisplayLost{false};
// The process whose connections are watched.
std::atomic<pid_t> gWatcher{0};

// Xlib's first word on a lost connection; its own would end the process here.
int OnConnectionBroken(Display*)
{
    // A process forked from the program to show a box (MessageBoxProcess.h) holds a copy of the
    // program with nothing to save: it ends at once, running none of the program's exit work.
    if (getpid() != gWatcher.load())
        _exit(1);
    std::fputs("The connection to the display was lost.\n", stderr);
    return 0;
}

// Called by Xlib after that, in place of ending the process. When it returns, Xlib marks the
// connection dead: later calls on it fail without waiting.
void OnDisplayLost(Display*, void*)
{
    gDisplayLost.store(true);
    RequestSessionEnd();
}

using SetHandler = int (*(*)(int (*)(Display*)))(Display*);
using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);

// Xlib as the display loaded it; one older than 1.7 cannot be kept from ending the process.
bool FindXlib(SetHandler& setHandler, SetExitHandler& setExitHandler)
{
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return false;
    setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    setExitHandler = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    // The display holds the library for as long as it is open.
    dlclose(xlib);
    return setHandler != nullptr && setExitHandler != nullptr;
}

} // namespace

void WatchDisplayLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        WatchDisplayLoss(info.info.x11.display);
}

void WatchDisplayLoss(Display* connection)
{
    SetHandler setHandler = nullptr;
    SetExitHandler setExitHandler = nullptr;
    if (!FindXlib(setHandler, setExitHandler))
        return;
    gWatcher.store(getpid());
    setHandler(OnConnectionBroken);
    setExitHandler(connection, OnDisplayLost, nullptr);
}

bool DisplayLost()
{
    return gDisplayLost.load();
}

} // namespace Platform
