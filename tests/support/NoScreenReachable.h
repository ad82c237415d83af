#pragma once
// The environment of a program started where no screen can be reached, as from a console without
// a desktop, made on any desktop: no X display, no Wayland compositor (not even the default socket
// in the runtime folder), no video driver asked for by name, and no screen that a desktop holds
// through the kernel's mode setting. Held by the test process while it lives, so a program the test
// starts inherits it; what was there before comes back at its end.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TeskTest
{

class NoScreenReachable
{
public:
    // `runtimeFolder`: an empty folder, the runtime folder where a compositor's socket would be.
    explicit NoScreenReachable(const std::string& runtimeFolder);
    ~NoScreenReachable();
    NoScreenReachable(const NoScreenReachable&) = delete;
    NoScreenReachable& operator=(const NoScreenReachable&) = delete;

private:
    void Set(const char* name, const char* value);

    std::vector<std::pair<std::string, std::optional<std::string>>> mBefore;
};

} // namespace TeskTest
