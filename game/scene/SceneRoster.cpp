/*
 * Checks scene files by stage or by name and reports the first fault found as text, an empty
 * string meaning none. Both checks tell the watcher a name before they load or examine that scene,
 * so a scene with a fault is reported to it too.
 */
#include "SceneRoster.h"

#include "KivFile.h"
#include "SceneFileFault.h"
#include "SceneFileNames.h"
#include "SceneText.h"

namespace Tesk
{

namespace
{

// Not owned: whoever sets it must reset it to null before the watcher is destroyed.
SceneWatcher* gSceneWatcher = nullptr;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    // The size test comes first in the condition, so a text shorter than the prefix fails without
    // being read past its end.
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= text.size() || SceneText::UpperAscii(text[i]) != SceneText::UpperAscii(prefix[i]))
            return false;
    return true;
}

} // namespace

bool IsOptionalScene(const std::string& name)
{
    for (const OptionalScene& scene : kOptionalScenes)
        if (StartsWithNoCase(name, scene.prefix))
            return true;
    return false;
}

std::string StageSceneFault(TeskAppBase* app, SceneStage stage, const KivFile* made)
{
    for (const RosterScene& entry : kRosterScenes)
    {
        if (entry.stage != stage)
            continue;
        NoteSceneChecked(entry.name);
        std::string fault;
        // A scene already made is examined as it is, which saves loading it again; the others are
        // loaded into a temporary that ends with the statement.
        if (made != nullptr && made->mName == entry.name)
            fault = SceneFileFault(*made);
        else
            fault = SceneFileFault(KivFile(app, entry.name, false));
        if (!fault.empty())
            return fault;
    }
    return {};
}

std::string CutSceneLayoutFault(TeskAppBase* app, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        // A cut-scene reads no layout under a name that is not a plain file name.
        if (!IsPlainSceneFileName(name))
            continue;
        NoteSceneChecked(name);
        const KivFile layout(app, name, false);
        if (layout.mLoaded)
            if (std::string fault = SceneFileFault(layout); !fault.empty())
                return fault;
    }
    return {};
}

void SetSceneWatcher(SceneWatcher* watcher)
{
    gSceneWatcher = watcher;
}

void NoteSceneMade(const KivFile& scene)
{
    if (gSceneWatcher != nullptr)
        gSceneWatcher->SceneMade(scene);
}

void NoteSceneChecked(const std::string& name)
{
    if (gSceneWatcher != nullptr)
        gSceneWatcher->SceneChecked(name);
}

} // namespace Tesk
