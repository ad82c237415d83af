#include "SceneLoadStack.h"

#include "KivFile.h"
#include "SceneText.h"

#include <vector>

namespace Tesk
{

namespace
{

std::vector<std::string>& Loading()
{
    thread_local std::vector<std::string> scenes;
    return scenes;
}

} // namespace

SceneLoadStack::SceneLoadStack(const std::string& scene)
{
    Loading().push_back(scene);
}

SceneLoadStack::~SceneLoadStack()
{
    Loading().pop_back();
}

bool SceneLoadStack::CanNest(const std::string& scene)
{
    if (scene.empty() || scene.find_first_of("/\\") != std::string::npos ||
        scene.find("..") != std::string::npos)
        return false;
    const std::vector<std::string>& loading = Loading();
    if (static_cast<int>(loading.size()) >= KivFile::kMaxNestingDepth)
        return false;
    for (const std::string& name : loading)
        if (SceneText::EqualsNoCase(name, scene))
            return false;
    return true;
}

} // namespace Tesk
