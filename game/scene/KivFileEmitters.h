#pragma once

#include <string_view>

namespace Tesk
{

class KivFile;
class SceneObject;

// The scene emitter (first pass) and the overlay emitter (second pass) every scene owns.
void CreateSceneEmitters(KivFile& scene);

// The emitters a freshly named object makes: the scene's shared steam, smoke and leaf emitters
// for the first object that needs one, and the object's own rain, splash and area-smoke
// emitters. name is the object's name without its layer prefix; the kind rules ran before.
void CreateObjectEmitters(KivFile& scene, SceneObject& object, std::string_view name);

} // namespace Tesk
