/*
 * Asks the X server itself for the root window's size, a window's place and the pixels on screen.
 * Each function uses a short-lived connection of its own to the default display, so they share no
 * state and can be called in any order. A display that cannot be opened gives false or an empty
 * vector.
 */
#include "X11Screen.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TeskTest
{

bool ScreenExtent(int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
}

bool ShownAt(SDL_Window* window, int x, int y)
{
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XWindowAttributes attributes;
    int rootX = 0;
    int rootY = 0;
    Window child;
    // The window's own (0, 0) is translated to root coordinates, so a window manager's frame does
    // not count towards the origin.
    const bool shown = XGetWindowAttributes(display, info.info.x11.window, &attributes) != 0 &&
                       attributes.map_state == IsViewable &&
                       XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0,
                                             &rootX, &rootY, &child) != 0 &&
                       rootX == x && rootY == y;
    XCloseDisplay(display);
    return shown;
}

std::vector<uint32_t> GrabScreen(int x, int y, int width, int height)
{
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return pixels;
    XSync(display, False);
    // The rectangle must lie within the root window, or the server answers with a BadMatch error.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr)
    {
        pixels.resize(static_cast<size_t>(width) * height);
        bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                      image->byte_order == LSBFirst;
        for (int row = 0; row < height; ++row)
        {
            // Rows start bytes_per_line apart, which may exceed width * 4.
            const auto* line = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(row) *
                                                                                   image->bytes_per_line);
            // The mask clears the unused top byte: 0xFF102030 becomes 0x00102030.
            for (int column = 0; column < width; ++column)
                pixels[static_cast<size_t>(row) * width + column] =
                    (direct ? line[column] : static_cast<uint32_t>(XGetPixel(image, column, row))) &
                    0x00FFFFFF;
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

} // namespace TeskTest
