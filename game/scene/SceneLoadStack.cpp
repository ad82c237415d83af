/*
 * Keeps a per-thread stack of scene names, pushed by the constructor and popped by the destructor,
 * and lets AdmitNested judge a new scene against it.
 */
#include "SceneLoadStack.h"

#include "KivFile.h"
#include "SceneFileNames.h"
#include "SceneLog.h"
#include "SceneText.h"

#include <vector>

namespace Tesk
{

namespace
{

struct LoadState
{
    std::vector<std::string> scenes;
    int nestedMade = 0;
    bool totalLogged = false;
};

LoadState& Loading()
{
    thread_local LoadState state;
    return state;
}

} // namespace

SceneLoadStack::SceneLoadStack(const std::string& scene)
{
    LoadState& state = Loading();
    // An empty stack marks the outermost load; nested loads must keep the running total.
    if (state.scenes.empty())
    {
        state.nestedMade = 0;
        state.totalLogged = false;
    }
    state.scenes.push_back(scene);
}

SceneLoadStack::~SceneLoadStack()
{
    // Removes the newest name, so the objects must be destroyed in reverse order of creation, as
    // locals are.
    Loading().scenes.pop_back();
}

bool SceneLoadStack::AdmitNested(const std::string& scene)
{
    if (!IsPlainSceneFileName(scene))
        return false;
    LoadState& state = Loading();
    if (static_cast<int>(state.scenes.size()) >= KivFile::kMaxNestingDepth)
        return false;
    for (const std::string& name : state.scenes)
        if (SceneText::EqualsNoCase(name, scene))
            return false;
    if (state.nestedMade >= KivFile::kMaxNestedScenes)
    {
        if (!state.totalLogged)
            SceneLogLine("scene " + state.scenes.front() + ": more than " +
                         std::to_string(KivFile::kMaxNestedScenes) + " nested scenes; " + scene +
                         " and the nested scenes after it are left out");
        state.totalLogged = true;
        return false;
    }
    // Never lowered when a nested scene finishes: this limits the total, while the stack size
    // limits the depth.
    ++state.nestedMade;
    return true;
}

} // namespace Tesk
