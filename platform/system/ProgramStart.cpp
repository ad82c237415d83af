/*
 * Installs the SDL window backend for this object's lifetime.
 */
#include "ProgramStart.h"

#include "CommandLine.h"
#include "SdlWindowSystem.h"
#include "WindowSystem.h"

namespace Platform
{

ProgramStart::ProgramStart(int argc, const char* const* argv)
{
    SetCommandLine(argc, argv);
    mWindows = SdlWindowSystem::Open();
    if (mWindows != nullptr)
        SetWindowSystem(mWindows.get());
}

ProgramStart::~ProgramStart()
{
    // This body runs before mWindows is destroyed, so the backend is uninstalled while it still
    // exists.
    if (mWindows != nullptr)
        SetWindowSystem(nullptr);
}

} // namespace Platform
