#pragma once
// Where demo files live: a relative name goes into the shared application-data folder when one is
// set, otherwise it is taken against the working folder of the moment, so that a later change of
// the working folder cannot move it.

#include <string>

namespace Tesk
{

// A drive name, a second-level "\" or, on this system, a leading '/'.
bool IsAbsoluteDemoName(const std::string& name);
// The folder (with its trailing separator) where relative demo names are placed.
std::string DemoFolder();
std::string PlaceDemoName(const std::string& name);
// The text's leading decimal number as the C library reads it (blanks, a sign, digits); 0 when
// there is none. Values beyond the int range are clamped.
int LeadingNumber(const std::string& text);

} // namespace Tesk
