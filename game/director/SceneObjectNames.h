#pragma once

#include <string_view>
#include <vector>

namespace Tesk
{

class KivFile;
class SceneObject;

// The names of a scene's objects taken once, so that binding a file's steps looks each name up
// without measuring every object's name again. Valid while the scene's objects stay.
class SceneObjectNames
{
public:
    explicit SceneObjectNames(const KivFile* scene);

    // First object whose name (layer prefix skipped) equals name without case; null when none.
    SceneObject* Find(std::string_view name) const;
    // Every object whose raw name (layer prefix kept) equals name without case, in scene order.
    template <typename F> void ForEachRaw(std::string_view name, F&& visit) const
    {
        for (const Entry& entry : mEntries)
            if (EqualsNoCase(entry.raw, name))
                visit(entry.object);
    }

private:
    struct Entry
    {
        SceneObject* object;
        std::string_view raw;
        std::string_view name;
    };

    static bool EqualsNoCase(std::string_view a, std::string_view b);

    std::vector<Entry> mEntries;
};

} // namespace Tesk
