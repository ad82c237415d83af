#pragma once

#include <string_view>

namespace Tesk
{

// True for a name from a scene file that may become one file or folder name under Data: not
// empty, no "..", no '/' or '\', and no ':' (a drive letter).
bool IsPlainSceneFileName(std::string_view name);

} // namespace Tesk
