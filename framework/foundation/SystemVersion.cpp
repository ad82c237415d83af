/*
 * Answers with constants, so callers of IsWindowsVistaOrLater take the newer branch.
 */
#include "SystemVersion.h"

namespace Tesk
{

bool IsWindows9x()
{
    return false;
}

bool IsWindowsVistaOrLater()
{
    return true;
}

} // namespace Tesk
