#include "MessageBoxFocus.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <chrono>
#include <dlfcn.h>
#include <exception>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

#include "DisplayLoss.h"

namespace Platform
{

namespace
{

// A box not mapped by then is framed by a window manager that names none (the box is then its
// frame's child, not the root's), which gives it the keyboard.
constexpr auto kBoxWithin = std::chrono::seconds(10);

thread_local MessageBoxFocus* tWaitingForFork = nullptr;

// Xlib as the display loaded it: the program links no X library of its own.
struct Xlib
{
    // The last argument is the error as the server sent it, unread here.
    using WireToError = Bool (*)(Display*, XErrorEvent*, void*);

    Display* (*openDisplay)(const char*);
    int (*closeDisplay)(Display*);
    WireToError (*setWireToError)(Display*, int, WireToError);
    Atom (*internAtom)(Display*, const char*, Bool);
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*free)(void*);
    int (*selectInput)(Display*, Window, long);
    int (*pending)(Display*);
    int (*nextEvent)(Display*, XEvent*);
    Status (*getTransientForHint)(Display*, Window, Window*);
    int (*getInputFocus)(Display*, Window*, int*);
    int (*setInputFocus)(Display*, Window, int, Time);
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
            find(setWireToError, "XESetWireToError") && find(internAtom, "XInternAtom") &&
            find(getWindowProperty, "XGetWindowProperty") && find(free, "XFree") &&
            find(selectInput, "XSelectInput") && find(pending, "XPending") && find(nextEvent, "XNextEvent") &&
            find(getTransientForHint, "XGetTransientForHint") && find(getInputFocus, "XGetInputFocus") &&
            find(setInputFocus, "XSetInputFocus") && find(sync, "XSync");
        // The display holds the library for as long as it is open.
        dlclose(xlib);
        return found;
    }
};

// Errors are answers here, not faults: a window gone between two requests fails the later one,
// where Xlib's default would end the process.
Bool IgnoreError(Display*, XErrorEvent*, void*)
{
    return False;
}

// The thread's own connection: the program's is the display library's, used by its other threads.
class Connection
{
public:
    Connection() = default;
    ~Connection()
    {
        if (mDisplay != nullptr)
            mX.closeDisplay(mDisplay);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open(const std::string& name)
    {
        if (!mX.Find())
            return false;
        mDisplay = mX.openDisplay(name.c_str());
        if (mDisplay == nullptr)
            return false;
        for (int code = 1; code < 256; ++code)
            mX.setWireToError(mDisplay, code, IgnoreError);
        WatchDisplayLoss(mDisplay);
        return true;
    }

    int Socket() const { return ConnectionNumber(mDisplay); }

    // A live manager's window names itself where the root names it.
    bool WindowManagerRuns() const
    {
        const Atom check = mX.internAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", True);
        Window manager = 0;
        Window named = 0;
        return check != None && WindowNamedBy(DefaultRootWindow(mDisplay), check, manager) &&
               WindowNamedBy(manager, check, named) && named == manager;
    }

    // From now on each top-level window mapped is told.
    void WatchTopLevelWindows() const
    {
        mX.selectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
        mX.sync(mDisplay, False);
    }

    // Whether a window transient for `owner` was mapped (`box`), among what was told so far.
    bool BoxMapped(Window owner, Window& box) const
    {
        while (mX.pending(mDisplay) > 0)
        {
            XEvent event;
            mX.nextEvent(mDisplay, &event);
            Window transientFor = 0;
            if (event.type == MapNotify &&
                mX.getTransientForHint(mDisplay, event.xmap.window, &transientFor) != 0 &&
                transientFor == owner)
            {
                box = event.xmap.window;
                return true;
            }
        }
        return false;
    }

    bool HasKeyboard(Window window) const
    {
        Window focus = 0;
        int revert = 0;
        return mX.getInputFocus(mDisplay, &focus, &revert) != 0 && focus == window;
    }

    void GiveKeyboard(Window window) const
    {
        mX.setInputFocus(mDisplay, window, RevertToParent, CurrentTime);
        mX.sync(mDisplay, False);
    }

private:
    bool WindowNamedBy(Window window, Atom property, Window& named) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool read = mX.getWindowProperty(mDisplay, window, property, 0, 1, False, XA_WINDOW, &type,
                                               &format, &items, &after, &data) == Success &&
                          type == XA_WINDOW && format == 32 && items == 1;
        // Xlib hands 32-bit items over as longs.
        if (read)
            named = *reinterpret_cast<const Window*>(data);
        if (data != nullptr)
            mX.free(data);
        return read;
    }

    Xlib mX{};
    Display* mDisplay = nullptr;
};

// Waits for `wake` or `socket` (none: -1) to be readable, or for `within`; takes what woke it.
void Wait(int wake, int socket, std::chrono::milliseconds within)
{
    pollfd watched[] = {{wake, POLLIN, 0}, {socket, POLLIN, 0}};
    poll(watched, socket >= 0 ? 2 : 1, static_cast<int>(within.count()));
    eventfd_t count = 0;
    eventfd_read(wake, &count);
}

} // namespace

MessageBoxFocus::MessageBoxFocus(SDL_Window* owner)
{
    static const bool registered = pthread_atfork(nullptr, &MessageBoxFocus::OnForked, nullptr) == 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!registered || owner == nullptr || !SDL_GetWindowWMInfo(owner, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    mWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWake < 0)
        return;
    try
    {
        mThread = std::thread(&MessageBoxFocus::Run, this, std::string(DisplayString(info.info.x11.display)),
                              info.info.x11.window);
    }
    catch (const std::exception&)
    {
        // No thread (a limit on threads or memory): the box is shown as it is.
        return;
    }
    mStage.wait(kStarting);
    // A thread with nothing to do ends before the fork, as it frees what it had.
    if (mStage.load() == kNothingToDo)
        mThread.join();
    else
        tWaitingForFork = this;
}

MessageBoxFocus::~MessageBoxFocus()
{
    if (tWaitingForFork == this)
        tWaitingForFork = nullptr;
    mStop.store(true);
    if (mThread.joinable())
    {
        Wake();
        mThread.join();
    }
    if (mWake >= 0)
        close(mWake);
}

// In the process that forked, right after the fork; only async-signal-safe calls here.
void MessageBoxFocus::OnForked()
{
    MessageBoxFocus* focus = std::exchange(tWaitingForFork, nullptr);
    if (focus == nullptr)
        return;
    focus->mForked.store(true);
    focus->Wake();
}

void MessageBoxFocus::Wake()
{
    eventfd_write(mWake, 1);
}

void MessageBoxFocus::Run(const std::string& display, unsigned long owner)
{
    pthread_setname_np(pthread_self(), "box keyboard");
    Connection connection;
    if (!connection.Open(display) || connection.WindowManagerRuns())
    {
        mStage.store(kNothingToDo);
        mStage.notify_one();
        return;
    }
    connection.WatchTopLevelWindows();
    mStage.store(kWaitingForFork);
    mStage.notify_one();
    while (!mStop.load() && !mForked.load())
        Wait(mWake, -1, std::chrono::milliseconds(-1));

    const auto deadline = std::chrono::steady_clock::now() + kBoxWithin;
    Window box = 0;
    while (!mStop.load() && !DisplayLost() && !connection.BoxMapped(owner, box))
    {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        Wait(mWake, connection.Socket(), std::chrono::ceil<std::chrono::milliseconds>(left));
    }
    if (box != 0 && connection.HasKeyboard(owner))
        connection.GiveKeyboard(box);
}

} // namespace Platform
