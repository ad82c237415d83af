#pragma once

#include <string>

namespace Tesk
{

// The scenes whose objects are being loaded on this thread, outermost first, and the nested "KIV"
// scenes the outermost load has made so far.
class SceneLoadStack
{
public:
    // The outermost load on this thread starts a fresh count of nested scenes.
    explicit SceneLoadStack(const std::string& scene);
    ~SceneLoadStack();
    SceneLoadStack(const SceneLoadStack&) = delete;
    SceneLoadStack& operator=(const SceneLoadStack&) = delete;

    // True, and counted, when the nested scene may be made: a plain file name, not among the
    // scenes being loaded (itself or a cycle), the nesting not yet as deep as allowed and the
    // outermost load below its total of nested scenes. The first refusal by the total is logged.
    static bool AdmitNested(const std::string& scene);
};

} // namespace Tesk
