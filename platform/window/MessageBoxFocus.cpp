#include "MessageBoxFocus.h"

#include <SDL_syswm.h>

#include <chrono>
#include <dlfcn.h>
#include <pthread.h>
#include <type_traits>
#include <utility>

namespace Platform
{

namespace
{

constexpr auto kLookEvery = std::chrono::milliseconds(10);

thread_local MessageBoxFocus* tWaitingForFork = nullptr;

} // namespace

// What the thread looks with: a connection of its own (the program's is the display library's,
// used by its other threads) and the owner's window.
struct MessageBoxFocus::Look
{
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

    Xlib x{};
    Display* display = nullptr;
    Window owner = 0;

    ~Look()
    {
        if (display != nullptr)
            x.closeDisplay(display);
    }

    // Gives the keyboard to a viewable top-level window transient for the owner; false when none is
    // shown yet. The server is held meanwhile, so that no window the look found goes before it is
    // used (an error about it would end the program).
    bool FocusBox() const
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
                if (x.getTransientForHint(display, children[i], &transientFor) == 0 ||
                    transientFor != owner || x.getWindowAttributes(display, children[i], &attributes) == 0 ||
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
};

MessageBoxFocus::MessageBoxFocus(SDL_Window* owner)
{
    static const bool registered = pthread_atfork(nullptr, &MessageBoxFocus::StartAfterFork, nullptr) == 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!registered || owner == nullptr || !SDL_GetWindowWMInfo(owner, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    auto look = std::make_unique<Look>();
    if (!look->x.Find())
        return;
    look->display = look->x.openDisplay(DisplayString(info.info.x11.display));
    look->owner = info.info.x11.window;
    if (look->display == nullptr)
        return;
    mLook = std::move(look);
    tWaitingForFork = this;
}

MessageBoxFocus::~MessageBoxFocus()
{
    if (tWaitingForFork == this)
        tWaitingForFork = nullptr;
    mStop.store(true);
    if (mThread.joinable())
        mThread.join();
}

void MessageBoxFocus::StartAfterFork()
{
    MessageBoxFocus* focus = std::exchange(tWaitingForFork, nullptr);
    if (focus == nullptr)
        return;
    focus->mThread = std::thread([focus] {
        while (!focus->mStop.load() && !focus->mLook->FocusBox())
            std::this_thread::sleep_for(kLookEvery);
    });
}

} // namespace Platform
