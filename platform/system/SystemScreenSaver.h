#pragma once
// The desktop's own screen saver, as the application's idle watcher asks about it.
//
//   TimeoutSeconds()      the idle time after which the desktop starts its saver
//   IsEnabled()           whether the desktop runs a saver at all
//   IsRunning()           whether it runs now
//   LastInputTick(&tick)  the clock tick of the user's last input anywhere on the desktop; false
//                         when the desktop cannot tell
//   GetSystemScreenSaver()   the one in use: this desktop's, which tells nothing (no saver known,
//                            no input time), until another is installed
//   SetSystemScreenSaver(s)  installs one (not owned); null goes back to the desktop's

#include <cstdint>

namespace Platform
{

class SystemScreenSaver
{
public:
    virtual ~SystemScreenSaver() = default;
    virtual int TimeoutSeconds() = 0;
    virtual bool IsEnabled() = 0;
    virtual bool IsRunning() = 0;
    virtual bool LastInputTick(uint32_t* tick) = 0;
};

SystemScreenSaver& GetSystemScreenSaver();
void SetSystemScreenSaver(SystemScreenSaver* saver);

} // namespace Platform
