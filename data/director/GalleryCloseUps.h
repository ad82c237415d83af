// The gallery's close-ups dressed in painted pictures: each a copy of its puzzle's fixture that the
// demo compiles over it (see FixtureDress.h).
#pragma once

#include "Canvas.h"

#include <string>

namespace DirectorArt
{

class Canvas;

// The telescope close-up's view: its WALL object's own picture and its frame in the sheet.
void PaintTelescopeView(Canvas& c);

// Reads the fixtures from FIXTURES and writes the dressed copies and their pictures into FOLDER;
// false when one cannot be made.
bool DressGalleryCloseUps(const std::string& fixtures, const std::string& folder);

// The way back out of a close-up seen without a frame: a brass plate with an ivory arrow pointing
// left, the size of the canvas.
void BackArrow(Canvas& c);

} // namespace DirectorArt
