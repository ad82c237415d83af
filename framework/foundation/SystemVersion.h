#pragma once
// Tests of the system version that callers use to choose between old and new behaviour. This
// system answers as a current one: not the 9x family, Vista or later.

namespace Tesk
{

bool IsWindows9x();
bool IsWindowsVistaOrLater();

} // namespace Tesk
