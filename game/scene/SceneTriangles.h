#pragma once
// Scratch of the lit grids of scene objects: one frame's triangles, never allocated per frame.

#include "TriVertex.h"

namespace Tesk
{

constexpr int kSceneMaxTriangles = 1000;

extern TriVertex gSceneTriangleVertices[kSceneMaxTriangles][3];

} // namespace Tesk
