#pragma once

namespace Tesk
{

class Graphics;
class KivFile;
class SceneObject;

// Draws a water object line by line as a moving band (each screen line shows a displaced source
// line) and hides its plain sprite for this draw.
void DrawWaterBand(KivFile& scene, Graphics* g, SceneObject& object);

} // namespace Tesk
