#pragma once
// Which key messages are the system's: Alt itself, F10, and every key while Alt is held without
// Ctrl (Ctrl with Alt is AltGr, which types characters). The display's keys, injected keys and the
// replay of recorded keys decide by this one rule, so a replay takes Alt+Enter where the run did.

#include "WindowTypes.h"

namespace Platform
{

class SystemKeys
{
public:
    // Notes a key going down or up; whether its message is a system key's.
    bool Key(int vk, bool pressed)
    {
        if (vk == VK_CONTROL)
            mControl = pressed;
        const bool system = vk == VK_MENU || (mAlt && !mControl) || vk == VK_F10;
        if (vk == VK_MENU)
            mAlt = pressed;
        return system;
    }

    // The message's context bit (bit 29): a system key with Alt held.
    LPARAM AltFlag(bool system) const { return system && mAlt ? 0x20000000 : 0; }
    bool ControlHeld() const { return mControl; }
    // What is typed now comes as system characters.
    bool AltWithoutControl() const { return mAlt && !mControl; }
    // Every key is up again (the window lost the input focus).
    void Reset() { mAlt = mControl = false; }

private:
    bool mAlt = false;
    bool mControl = false;
};

} // namespace Platform
