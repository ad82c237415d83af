#pragma once

#include <string>

namespace Tesk
{
class Font;
class Graphics;
} // namespace Tesk

// The safes print their dials' digits and letters in black over the scene, one short text centred
// on a point. Nothing is drawn without a font (before the fonts are loaded).
void DrawDialText(Tesk::Graphics* g, Tesk::Font* font, int alpha, const std::string& text, int x, int y);
