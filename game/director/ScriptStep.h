#pragma once

#include <string>

namespace Tesk
{

class SceneObject;

// One token of a step list.
struct ScriptStep
{
    // A ScriptKeyword value; 0 for a word that is no keyword.
    int mKind = 0;
    // The value after '=' (empty without one); for a word that is no keyword, the word.
    std::string mArgument;
    // The object the argument names on the item's screen, bound after loading. Not owned.
    SceneObject* mTarget = nullptr;
};

} // namespace Tesk
