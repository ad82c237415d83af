/*
 * Pairs each object of a scene with its raw and stripped names up front, then answers lookups by a
 * linear scan in scene order.
 */
#include "SceneObjectNames.h"

#include "KivFile.h"
#include "SceneText.h"

namespace Tesk
{

SceneObjectNames::SceneObjectNames(const KivFile* scene)
{
    // Without a scene the list stays empty, so Find returns null for every name.
    if (scene == nullptr)
        return;
    mEntries.reserve(scene->mObjects.size());
    for (const auto& object : scene->mObjects)
        mEntries.push_back(
            {object.get(), scene->GetName(object->mNameId), scene->GetObjectName(object.get())});
}

SceneObject* SceneObjectNames::Find(std::string_view name) const
{
    for (const Entry& entry : mEntries)
        if (EqualsNoCase(entry.name, name))
            return entry.object;
    return nullptr;
}

bool SceneObjectNames::EqualsNoCase(std::string_view a, std::string_view b)
{
    return SceneText::EqualsNoCase(a, b);
}

} // namespace Tesk
