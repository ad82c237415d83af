#include "X11Screen.h"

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

std::vector<uint32_t> GrabScreen(int x, int y, int width, int height)
{
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return pixels;
    XSync(display, False);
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
            const auto* line = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(row) *
                                                                                   image->bytes_per_line);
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
