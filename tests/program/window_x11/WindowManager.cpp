#include "WindowManager.h"

#include <csignal>

namespace TeskTest
{

// Not tied to a session manager, which the test's desktop has not.
WindowManager::WindowManager(const std::string& display)
    : mProgram("/usr/bin", "openbox", {"--sm-disable"},
               {{"DISPLAY", display},
                {"HOME", mHome.Path()},
                {"XDG_CONFIG_HOME", mHome.File("config")},
                {"XDG_CACHE_HOME", mHome.File("cache")},
                {"XDG_DATA_HOME", mHome.File("data")},
                {"XDG_STATE_HOME", mHome.File("state")}},
               mHome.File("log.txt"))
{
}

void WindowManager::End()
{
    mProgram.Signal(SIGTERM);
}

} // namespace TeskTest
