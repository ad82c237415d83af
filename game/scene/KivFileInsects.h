#pragma once

namespace Tesk
{

class Graphics;
class KivFile;
class SceneObject;

// Makes the insect records of a fly or butterfly object on its first draw (16 flies, or one
// butterfly), draws the object's sprite at each of them and hides the plain sprite for this draw.
void DrawInsects(KivFile& scene, Graphics* g, SceneObject& object);

} // namespace Tesk
