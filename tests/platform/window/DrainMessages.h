#pragma once
// The messages a window system holds, taken until none waits.

#include "WindowSystem.h"

#include <vector>

inline std::vector<MSG> DrainMessages(Platform::WindowSystem& windows)
{
    std::vector<MSG> out;
    MSG msg;
    while (windows.PeekMessage(msg))
        out.push_back(msg);
    return out;
}
