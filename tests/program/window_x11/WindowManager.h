#pragma once
// A desktop's window manager (openbox) on a display of the test's own: it puts each window in a
// frame and gives a new window the keyboard. Its settings and caches go to a home of its own.

#include <string>

#include "ChildProgram.h"
#include "TempDir.h"

namespace TeskTest
{

class WindowManager
{
public:
    // Starts it on `display` (":N"); the caller waits until it runs (XDesktop::WindowManagerRuns).
    explicit WindowManager(const std::string& display);
    // Ends it as a session's end does.
    void End();

private:
    TempDir mHome;
    ChildProgram mProgram;
};

} // namespace TeskTest
