#include "XDesktop.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace TeskTest
{

XDesktop::XDesktop() : mDisplay(XOpenDisplay(nullptr))
{
    // Windows come and go while the tree is read (a program's own start-up windows): an error about
    // one that has gone is no fault of the test's.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

XDesktop::~XDesktop()
{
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
    if (XGetWindowProperty(mDisplay, window, property, 0, 256, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), items);
    if (data != nullptr)
        XFree(data);
    return title;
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
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        ShownWindow window;
        window.width = attributes.width;
        window.height = attributes.height;
        Window child = 0;
        XTranslateCoordinates(mDisplay, children[i], root, 0, 0, &window.x, &window.y, &child);
        char* name = nullptr;
        if (XFetchName(mDisplay, children[i], &name) != 0 && name != nullptr)
        {
            window.title = name;
            XFree(name);
        }
        else
            window.title = Utf8Title(children[i]);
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
    if (focus == None || focus == PointerRoot)
        return {};
    char* name = nullptr;
    std::string title;
    if (XFetchName(mDisplay, focus, &name) != 0 && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    else
        title = Utf8Title(focus);
    return title;
}

void XDesktop::PressKey(KeySym key)
{
    if (mDisplay == nullptr)
        return;
    const KeyCode code = XKeysymToKeycode(mDisplay, key);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XSync(mDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
}

} // namespace TeskTest
