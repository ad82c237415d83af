// Printed words on a painted picture: the text is set in an installed typeface by the framework's
// own font drawing and laid over the canvas in one ink.
#pragma once

#include "Canvas.h"

#include <string>

namespace DirectorArt
{

enum class Align
{
    Left,
    Centre
};

// Lays TEXT on the canvas with its top-left corner at (x, y), or its top centred on x; returns
// the height of one line in this size.
int Lettering(Canvas& c, const std::string& text, int x, int y, int pointSize, bool bold, const Rgba& ink,
              Align align = Align::Left);

} // namespace DirectorArt
