/*
 * Changes the process environment through Set, which notes each old value first, so that the
 * destructor can put everything back.
 */
#include "NoScreenReachable.h"

#include <cstdlib>

namespace TeskTest
{

NoScreenReachable::NoScreenReachable(const std::string& runtimeFolder)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"})
        Set(name, nullptr);
    Set("XDG_RUNTIME_DIR", runtimeFolder.c_str());
    // Without it SDL takes a graphics card a desktop drives for a screen of its own.
    Set("SDL_KMSDRM_REQUIRE_DRM_MASTER", "1");
}

NoScreenReachable::~NoScreenReachable()
{
    // Undone last to first, so a name set twice would end with its oldest value.
    for (auto it = mBefore.rbegin(); it != mBefore.rend(); ++it)
    {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void NoScreenReachable::Set(const char* name, const char* value)
{
    const char* before = std::getenv(name);
    // An unset variable is kept apart from an empty one, since restoring them differs.
    mBefore.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

} // namespace TeskTest
