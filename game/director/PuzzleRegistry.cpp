/*
 * Keeps a process-wide list of named puzzle factories, filled at start and searched in order each
 * time a puzzle is wanted.
 */
#include "PuzzleRegistry.h"

#include "CEventListener.h"
#include "SceneText.h"

#include <utility>
#include <vector>

namespace Tesk
{

namespace
{

struct RegisteredPuzzle
{
    std::string name;
    PuzzleMaker maker;
};

std::vector<RegisteredPuzzle>& Registry()
{
    // Built on the first call, so registering from another file's static initializer already finds
    // a live list.
    static std::vector<RegisteredPuzzle> registry;
    return registry;
}

} // namespace

void RegisterPuzzle(const std::string& name, PuzzleMaker maker)
{
    // An empty std::function would throw when MakePuzzle calls it.
    if (maker)
        Registry().push_back({name, std::move(maker)});
}

void ClearPuzzles()
{
    Registry().clear();
}

std::unique_ptr<CEventListener> MakePuzzle(const char* name, KivFile* scene, PuzzleHost& host)
{
    if (name == nullptr)
        return nullptr;
    for (const RegisteredPuzzle& entry : Registry())
        if (SceneText::EqualsNoCase(entry.name, name))
            return entry.maker(scene, host);
    return nullptr;
}

} // namespace Tesk
