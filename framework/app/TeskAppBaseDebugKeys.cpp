// The developer keys. The system's menu-command sound that a successful Alt+R reload plays on
// other systems has no counterpart here, so a reload is silent.
#include "ModVal.h"
#include "SectionProfiler.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowTypes.h"

namespace Tesk
{

// The result does not tell whether a key did something: F8, F10 and F11 return true, while R, F2
// and F3 return false even after acting.
bool TeskAppBase::DebugKeyDown(int key)
{
    bool shift = WidgetsIsKeyDown(VK_SHIFT);
    bool ctrl = WidgetsIsKeyDown(VK_CONTROL);
    bool alt = WidgetsIsKeyDown(VK_MENU);

    switch (key)
    {
    case 'R':
        if (alt)
        {
            if (!ReparseModValues())
                WidgetsClearKeysDown();
        }
        return false;
    case VK_F2:
        if (!IsProfilerRunning())
        {
            // The backlog is cleared before profiling starts, and again once the report has been
            // shown.
            ClearUpdateBacklog(false);
            ProfilerStart(false);
        }
        else
        {
            ProfilerStop();
            MsgBoxA(ProfilerGetReport(), "Perf Results", 0);
            ClearUpdateBacklog(false);
        }
        return false;
    case VK_F3:
        if (shift)
        {
            // Shift steps the mode between 0 and 1 and always shows the overlay; F3 alone shows or
            // hides it and keeps the mode.
            if (++mOverlayMode >= 2)
                mOverlayMode = 0;
            mShowOverlay = true;
        }
        else
            mShowOverlay = !mShowOverlay;
        WidgetsMarkAllDirty();
        if (mShowOverlay)
            RestartFpsOverlay();
        return false;
    case VK_F8:
        if (shift)
        {
            Set3DMode(!Is3D(), true);
            // Is3D is asked again, so the message gives the mode now in force, not the one
            // requested.
            MsgBoxA(FormatString("3D-Mode: %s", Is3D() ? "ON" : "OFF"), "Mode Switch", 0);
        }
        else
            ShowVideoStats();
        return true;
    case VK_F10:
        // Ctrl is tested before Shift. Any speed other than 0.25 becomes 0.25, and the next press
        // gives 1.0, not the earlier speed. The comparison is exact because 0.25 has an exact
        // binary form.
        if (ctrl)
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        else if (shift)
        {
            mStepMode = 0;
            ClearUpdateBacklog(false);
        }
        else
            mStepMode = 1;
        return true;
    case VK_F11:
        if (shift)
            DumpImages();
        else
            TakeScreenshot();
        return true;
    default:
        return false;
    }
}

} // namespace Tesk
