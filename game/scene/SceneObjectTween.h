#pragma once

#include <cstdint>

namespace Tesk
{

class KivFile;
class ObjectTween;
class SceneObject;

// One draw of a tweened object: the frame shown and its alpha.
struct TweenFrameDraw
{
    std::int16_t frame = 0;
    int alpha = 0;
};

// Whether the tween's clock shows its object: inside start..end, the end itself only when the
// tween ends with the scene or keeps its last state.
bool IsTweenShown(const ObjectTween& tween, float sceneDuration);
// Progress 0..1 of the clock; a tween of no length has arrived (1).
float TweenProgress(const ObjectTween& tween);
// Puts the object at its pose for progress p: position, scale and rotation between its saved
// transform and the tween's targets; in 3D a rotation of 0 becomes 0.001 so that a scaled object
// takes the quad path.
void PoseTweenedObject(SceneObject& object, float p, bool is3D);
// The object's alpha faded in and out over the tween's fade time; no fade for a tween of no length.
int TweenAlpha(const ObjectTween& tween, float p, float objectAlpha);
// The draws of the object at progress p with alpha a (at most two, cross-faded frames); the count.
int TweenFrameDraws(const SceneObject& object, const KivFile& scene, float p, int a, TweenFrameDraw* out);

} // namespace Tesk
