#pragma once
// For tests of what a program does with a folder it may not write: a superuser writes anywhere, so
// the process (and every program it starts) first gives up that override.

namespace TeskTest
{

void GiveUpWriteOverride();

} // namespace TeskTest
