/*
 * Blend codes; font layers accept only normal and additive.
 */
#pragma once

namespace Tesk
{

enum DrawMode : int
{
    DRAWMODE_NORMAL = 0,
    DRAWMODE_ADDITIVE = 1,
    DRAWMODE_MULTIPLY = 2,
};

} // namespace Tesk
