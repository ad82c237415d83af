#pragma once

#include <span>

class PuzzleFrame;

namespace Tesk
{
class SceneObject;
}

// The position in objects of the object hit at the screen point; -1 when none of them is hit.
int HitAmong(const PuzzleFrame& frame, int x, int y, std::span<Tesk::SceneObject* const> objects);
