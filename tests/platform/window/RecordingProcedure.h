#pragma once
// A window procedure that keeps every message it is sent, and the user data a window already holds
// as its WM_CREATE arrives.

#include "WindowSystem.h"

#include <vector>

struct RecordedMessages
{
    std::vector<MSG> received;
    // Set, the user data of a window is read as it is created.
    Platform::WindowSystem* system = nullptr;
    void* dataAtCreate = nullptr;
};

inline RecordedMessages gRecorded;

template <LRESULT Result> LRESULT RecordMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE && gRecorded.system != nullptr)
        gRecorded.dataAtCreate = gRecorded.system->GetUserData(window);
    gRecorded.received.push_back(MSG{window, message, wParam, lParam});
    return Result;
}
