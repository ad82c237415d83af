#pragma once
// A folder the play-through writes into, named on its command line or by a test.

#include <string>

namespace PlayThrough
{

// Makes `folder` with its parents and gives its absolute path, taken from the current folder now:
// the game works from its program folder, where a relative path would point elsewhere. Empty, with
// the reason in `error`, when the folder cannot be made.
std::string MakeAbsoluteFolder(const std::string& folder, std::string& error);

} // namespace PlayThrough
