/*
 * Holds one shared settings record; a reset assigns into it, so references stay valid.
 */
#include "DisplaySettings.h"

namespace Platform
{

namespace
{
DisplaySettings gSettings;
}

DisplaySettings& GetDisplaySettings()
{
    return gSettings;
}

void ResetDisplaySettings()
{
    gSettings = DisplaySettings();
}

} // namespace Platform
