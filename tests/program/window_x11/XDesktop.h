#pragma once
// The X server's desktop as a person meets it: the windows shown on it, and the pointer, worked
// through the server's test extension. Under a window manager a window is the one its program made,
// not the frame the manager put it in.

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace TeskTest
{

struct ShownWindow
{
    // The client area's origin on the screen.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string title;
};

class XDesktop
{
public:
    XDesktop();
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool Connected() const { return mDisplay != nullptr; }
    // The viewable top-level windows.
    std::vector<ShownWindow> Windows();
    // Moves the pointer to the screen position and clicks the left button there.
    void Click(int x, int y);
    // Presses and releases the key, as typed to the window that has the keyboard.
    void PressKey(KeySym key);
    // The title of the top-level window that has the keyboard; empty when none has.
    std::string KeyboardWindowTitle();
    // Shows a small window of the test's own titled `title` and gives it the keyboard, as another
    // program a person works in; it stays while this lives.
    void TakeKeyboard(const std::string& title);
    // Whether a window manager runs: the root names a live one in _NET_SUPPORTING_WM_CHECK.
    bool WindowManagerRuns();

private:
    std::string Utf8Title(Window window);
    std::string Title(Window window);
    Window ClientOf(Window window);
    bool HasProperty(Window window, Atom property);
    bool WindowNamedBy(Window window, Atom property, Window& named);

    Display* mDisplay;
};

} // namespace TeskTest
