#pragma once
// Reads the X server's framebuffer back, as a person would see the screen.

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace TeskTest
{

// 0x00RRGGBB pixels of the root window's rectangle; empty when the server cannot be reached.
std::vector<uint32_t> GrabScreen(int x, int y, int width, int height);
// The root window's size; false without a server.
bool ScreenExtent(int& width, int& height);
// Whether the server shows the window with its origin at (x, y) of the root window.
bool ShownAt(SDL_Window* window, int x, int y);

} // namespace TeskTest
