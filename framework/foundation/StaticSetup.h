#pragma once
// The shared objects StaticSetup.cpp builds that no module's header declares.

#include <map>
#include <string>

namespace Tesk
{

// Nothing reads or writes it; it keeps its place in the order of the set-up and of its teardown.
extern std::map<std::string, std::string> gUnusedStringMap;

} // namespace Tesk
