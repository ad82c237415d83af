#pragma once

#include "KivFile.h"

#include <string>

namespace SceneTest
{

// Scenes fan0 to fan<levels> under root/Data: each but the last holds width objects nesting the
// next one, the last one plain object.
void WriteFanOutScenes(const std::string& root, int levels, int width);

// The nested scenes below scene, at all levels.
int CountNestedScenes(const Tesk::KivFile& scene);

} // namespace SceneTest
