#include "PlatformSystem.h"

#include <cstdio>
#include <unistd.h>

namespace Platform
{

int GetProcessId()
{
    return static_cast<int>(getpid());
}

void DebugOutput(const std::string& text)
{
    fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace Platform
