/*
 * Maps lower-cased names to objects, folding case the same way when storing and when searching.
 * The pointers are borrowed from the scene.
 */
#include "SceneNameIndex.h"

#include "KivFile.h"
#include "SceneText.h"

namespace Tesk
{

namespace
{

std::string Key(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = SceneText::LowerAscii(c);
    return key;
}

} // namespace

SceneNameIndex::SceneNameIndex(const KivFile& scene)
{
    mFirst.reserve(scene.mObjects.size());
    // emplace leaves an existing key alone, which keeps the first of several equal names.
    for (const auto& object : scene.mObjects)
        mFirst.emplace(Key(scene.GetObjectName(object.get())), object.get());
}

SceneObject* SceneNameIndex::Find(std::string_view name) const
{
    auto it = mFirst.find(Key(name));
    return it == mFirst.end() ? nullptr : it->second;
}

} // namespace Tesk
