/*
 * Answers no for whatever display image it is given.
 */
#include "DisplaySurface.h"

namespace Tesk
{

bool DDImageHasSurface(const DDImage*)
{
    return false;
}

} // namespace Tesk
