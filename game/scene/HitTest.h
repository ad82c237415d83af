#pragma once

namespace Tesk
{

class Image;
class KivFile;

// The pixel (0xAARRGGBB) or alpha of the sheet at (x, y) from the top-left of frame; 0 outside
// the frame, outside the sheet, or without a sheet or frame table.
int SampleFramePixel(int frame, int x, int y, Image* sheet, const KivFile* scene, bool wantColour);

// Direction angle in degrees of (dx, dy) in screen coordinates: up 180, right 270, down 360,
// left 450; fallback for a zero vector.
float VectorAngle(float dx, float dy, float fallback);

} // namespace Tesk
