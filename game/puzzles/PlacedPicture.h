#pragma once

namespace Tesk
{
class Graphics;
class SceneObject;
} // namespace Tesk

// Draws a scene picture at a place of the scene, moving the object there: puzzles that draw digits
// and signs themselves use one picture at several places in one frame.
void DrawPictureAt(Tesk::SceneObject* picture, float x, float y, Tesk::Graphics* g);
