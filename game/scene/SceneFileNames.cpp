/*
 * Tests a name by substring searches alone, so "a..b" is refused too.
 */
#include "SceneFileNames.h"

namespace Tesk
{

bool IsPlainSceneFileName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

} // namespace Tesk
