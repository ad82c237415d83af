#pragma once
// The developer's tweakable values are re-read from their source files by the diagnostics module;
// the application's Alt+R key calls whatever reader is installed here.
//
//   SetTweakableReloader(reader)   installs the reader (null: none, and Alt+R does nothing)
//   ReloadTweakables(&ran)         runs it; `ran` false when none is installed; true on success

namespace Tesk
{

using TweakableReloader = bool (*)();

void SetTweakableReloader(TweakableReloader reader);
bool ReloadTweakables(bool* ran);

} // namespace Tesk
