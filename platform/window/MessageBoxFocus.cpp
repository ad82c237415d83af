#include "MessageBoxFocus.h"

#include <SDL_syswm.h>

#include <chrono>
#include <dlfcn.h>
#include <string>

namespace Platform
{

namespace
{

constexpr auto kLookEvery = std::chrono::milliseconds(10);

// Xlib as the display loaded it: the program links no X library of its own.
struct Xlib
{
    Display* (*openDisplay)(const char*);
    int (*closeDisplay)(Display*);
    int (*grabServer)(Display*);
    int (*ungrabServer)(Display*);
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned*);
    Status (*getTransientForHint)(Display*, Window, Window*);
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*);
    int (*setInputFocus)(Display*, Window, int, Time);
    int (*free)(void*);
    int (*sync)(Display*, Bool);

    bool Find()
    {
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (xlib == nullptr)
            return false;
        const auto find = [xlib](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(xlib, name));
            return function != nullptr;
        };
        const bool found =
            find(openDisplay, "XOpenDisplay") && find(closeDisplay, "XCloseDisplay") &&
            find(grabServer, "XGrabServer") && find(ungrabServer, "XUngrabServer") &&
            find(queryTree, "XQueryTree") && find(getTransientForHint, "XGetTransientForHint") &&
            find(getWindowAttributes, "XGetWindowAttributes") && find(setInputFocus, "XSetInputFocus") &&
            find(free, "XFree") && find(sync, "XSync");
        // The display holds the library for as long as it is open.
        dlclose(xlib);
        return found;
    }
};

// Gives the keyboard to a viewable top-level window transient for owner; false when none is shown
// yet. The server is held meanwhile, so that no window the look found goes before it is used (an
// error about it would end the program).
bool FocusBoxOf(const Xlib& x, Display* display, Window owner)
{
    x.grabServer(display);
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool focused = false;
    if (x.queryTree(display, root, &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count && !focused; ++i)
        {
            Window transientFor = 0;
            XWindowAttributes attributes;
            if (x.getTransientForHint(display, children[i], &transientFor) == 0 || transientFor != owner ||
                x.getWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            x.setInputFocus(display, children[i], RevertToParent, CurrentTime);
            focused = true;
        }
        if (children != nullptr)
            x.free(children);
    }
    x.ungrabServer(display);
    x.sync(display, False);
    return focused;
}

} // namespace

MessageBoxFocus::MessageBoxFocus(SDL_Window* owner)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (owner == nullptr || !SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Xlib x{};
    if (!x.Find())
        return;
    // A connection of its own: the program's is the display library's, used by its other threads.
    Display* display = x.openDisplay(DisplayString(info.info.x11.display));
    if (display == nullptr)
        return;
    const Window window = info.info.x11.window;
    mThread = std::thread([this, x, display, window] {
        while (!mStop.load() && !FocusBoxOf(x, display, window))
            std::this_thread::sleep_for(kLookEvery);
        x.closeDisplay(display);
    });
}

MessageBoxFocus::~MessageBoxFocus()
{
    mStop.store(true);
    if (mThread.joinable())
        mThread.join();
}

} // namespace Platform
