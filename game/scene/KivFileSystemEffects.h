#pragma once

namespace Tesk
{

class Graphics;
class KivFile;
class SceneObject;

// The object effects drawn through the scene's effect system; each does nothing without one.
// Suppressing the plain sprite is left to the caller.

// Crumbling plaster frames, two frame widths wide, fading in as the stage rises.
void DrawStucco(KivFile& scene, Graphics* g, SceneObject& object);
// Keeps a drip source for the object and draws its drop.
void DrawDripSource(KivFile& scene, Graphics* g, SceneObject& object);
// Tries one dust mote at a random point of the object's picture and draws its motes.
void DrawAreaDust(KivFile& scene, Graphics* g, SceneObject& object);
// The rain and splash particles of a rainfall object, only when the display draws in 3D.
void DrawRainfall(KivFile& scene, Graphics* g, SceneObject& object);
void DrawAreaSmoke(KivFile& scene, Graphics* g, SceneObject& object);
// The aurora video's two latest frames, the older cross-fading out over the newer.
void DrawAurora(KivFile& scene, Graphics* g, SceneObject& object);
// Maps the object's picture onto the screen once and spawns one flake per draw from its bright
// pixels; the flakes themselves are not drawn.
void SpawnObjectSnowDust(KivFile& scene, SceneObject& object);
// Glints of heavy rain on a wet object, spawned from its picture's colours and drawn.
void DrawRainGlints(KivFile& scene, Graphics* g, SceneObject& object);

} // namespace Tesk
