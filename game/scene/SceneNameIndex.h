#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace Tesk
{

class KivFile;
class SceneObject;

// The first object of each name (layer prefix skipped, case ignored) of a scene, so that the
// name and link rules of a load find companions without scanning the list for each one.
class SceneNameIndex
{
public:
    explicit SceneNameIndex(const KivFile& scene);

    SceneObject* Find(std::string_view name) const;

private:
    std::unordered_map<std::string, SceneObject*> mFirst;
};

} // namespace Tesk
