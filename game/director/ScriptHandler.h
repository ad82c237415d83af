#pragma once

#include "ScriptStep.h"

#include <string>
#include <vector>

namespace Tesk
{

class SceneObject;

// One named event handler of a script item.
struct ScriptHandler
{
    // ScriptKeyword value of the name (CLICK, APPLY; 0 for names such as "ENTER").
    int mKind = 0;
    // As written; handler names compare exactly.
    std::string mName;
    // The "target" attribute, empty when absent.
    std::string mTarget;
    // The object mTarget names on the item's screen; not owned.
    SceneObject* mTargetObject = nullptr;
    std::vector<ScriptStep> mSteps;
};

} // namespace Tesk
