/*
 * Finds the windows on an X server and plays pointer and key input to it, over one connection that
 * is opened with the object and closed with it. Each public call that uses the connection tests it
 * for null first, and the private helpers rely on that. Listing windows and asking for the
 * keyboard's window both go down from a window to the program's own one, then read its title. A
 * window that vanishes midway shows up as a failed call, since X errors are ignored, so results
 * are tested at each step.
 */
#include "XDesktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace TeskTest
{

// The null name makes Xlib take the display from DISPLAY, so that must be set before construction.
// The error handler is one for the whole process, not for this connection alone.
XDesktop::XDesktop() : mDisplay(XOpenDisplay(nullptr))
{
    // Windows come and go while the tree is read (a program's own start-up windows): an error about
    // one that has gone is no fault of the test's.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

XDesktop::~XDesktop()
{
    // Closing the connection also destroys the window TakeKeyboard made, whose id is not kept.
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

// The title a window gives only in UTF-8 (_NET_WM_NAME), as a native message box does.
std::string XDesktop::Utf8Title(Window window)
{
    const Atom property = XInternAtom(mDisplay, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 1024 bytes of title are read. A property of
    // another type still returns Success, hence the test of the type.
    if (XGetWindowProperty(mDisplay, window, property, 0, 256, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), items);
    if (data != nullptr)
        XFree(data);
    return title;
}

std::string XDesktop::Title(Window window)
{
    char* name = nullptr;
    std::string title;
    // XFetchName accepts only a WM_NAME of type STRING; an empty one counts as found, and the
    // UTF-8 title is then not read.
    if (XFetchName(mDisplay, window, &name) != 0 && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    else
        title = Utf8Title(window);
    return title;
}

bool XDesktop::HasProperty(Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of zero fetches no content: the type alone tells, being None when the property is
    // absent.
    const bool has = XGetWindowProperty(mDisplay, window, property, 0, 0, False, AnyPropertyType, &type,
                                        &format, &items, &after, &data) == Success &&
                     type != None;
    if (data != nullptr)
        XFree(data);
    return has;
}

// A window manager marks each window it manages with WM_STATE and shows it a few windows deep in
// a frame of its own; without one no window has the mark.
Window XDesktop::ClientOf(Window window)
{
    const Atom state = XInternAtom(mDisplay, "WM_STATE", False);
    std::vector<Window> level{window};
    // Searches level by level, the window itself first and then three levels below it, so the
    // marked window nearest the top wins.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth)
    {
        std::vector<Window> below;
        for (Window candidate : level)
        {
            if (HasProperty(candidate, state))
                return candidate;
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(mDisplay, candidate, &root, &parent, &children, &count) != 0 &&
                children != nullptr)
            {
                below.insert(below.end(), children, children + count);
                XFree(children);
            }
        }
        level = std::move(below);
    }
    return window;
}

std::vector<ShownWindow> XDesktop::Windows()
{
    std::vector<ShownWindow> shown;
    if (mDisplay == nullptr)
        return shown;
    Window root = DefaultRootWindow(mDisplay);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(mDisplay, root, &root, &parent, &children, &count) == 0)
        return shown;
    // The server lists children from the bottom of the stack to the top, so the last entry is the
    // topmost window.
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        const Window client = ClientOf(children[i]);
        // Read again because the client may lie inside the frame, whose size would include the
        // borders.
        if (XGetWindowAttributes(mDisplay, client, &attributes) == 0)
            continue;
        ShownWindow window;
        window.width = attributes.width;
        window.height = attributes.height;
        Window child = 0;
        // Attributes give a position relative to the parent. A client at (1, 20) in a borderless
        // frame at (100, 50) comes out as (101, 70).
        XTranslateCoordinates(mDisplay, client, root, 0, 0, &window.x, &window.y, &child);
        window.title = Title(client);
        shown.push_back(window);
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

void XDesktop::Click(int x, int y)
{
    if (mDisplay == nullptr)
        return;
    // Pauses between the steps, so the program sees the pointer arrive before the button.
    XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
    // Waits until the server has handled the motion, so the pause starts from there and not from a
    // request still in the buffer.
    XSync(mDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XSync(mDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XSync(mDisplay, False);
}

std::string XDesktop::KeyboardWindowTitle()
{
    if (mDisplay == nullptr)
        return {};
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    // These two values are not window ids, so they must not reach the property calls.
    if (focus == None || focus == PointerRoot)
        return {};
    return Title(ClientOf(focus));
}

void XDesktop::TakeKeyboard(const std::string& title)
{
    if (mDisplay == nullptr)
        return;
    const Window window = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 200, 100, 0, 0, 0);
    XStoreName(mDisplay, window, title.c_str());
    XMapRaised(mDisplay, window);
    // Only a window that can be seen takes the keyboard.
    XWindowAttributes attributes{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Asking for the attributes also sends the buffered map request. A window manager may delay
    // the mapping, hence the polling.
    while ((XGetWindowAttributes(mDisplay, window, &attributes) == 0 || attributes.map_state != IsViewable) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XSetInputFocus(mDisplay, window, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
}

bool XDesktop::WindowNamedBy(Window window, Atom property, Window& named)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Xlib hands out format 32 items as longs, whatever their size, which is why the data can be
    // read as a Window. On failure `named` keeps its value.
    const bool read = XGetWindowProperty(mDisplay, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                                         &items, &after, &data) == Success &&
                      type == XA_WINDOW && format == 32 && items == 1;
    if (read)
        named = *reinterpret_cast<const Window*>(data);
    if (data != nullptr)
        XFree(data);
    return read;
}

bool XDesktop::WindowManagerRuns()
{
    if (mDisplay == nullptr)
        return false;
    const Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    Window manager = 0;
    Window named = 0;
    // The root's property can outlive its manager, so the window it names must exist and name
    // itself too.
    return WindowNamedBy(DefaultRootWindow(mDisplay), check, manager) &&
           WindowNamedBy(manager, check, named) && named == manager;
}

void XDesktop::PressKey(KeySym key)
{
    if (mDisplay == nullptr)
        return;
    // A key code stands for a key, not a character, and no modifier is pressed: a capital letter's
    // symbol types as its plain key does.
    const KeyCode code = XKeysymToKeycode(mDisplay, key);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XSync(mDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
}

} // namespace TeskTest
