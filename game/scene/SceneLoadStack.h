#pragma once

#include <string>

namespace Tesk
{

// The scenes whose objects are being loaded on this thread, outermost first: a nested "KIV"
// scene is refused when it is already among them (itself or a cycle) or when the nesting is
// already as deep as allowed.
class SceneLoadStack
{
public:
    explicit SceneLoadStack(const std::string& scene);
    ~SceneLoadStack();
    SceneLoadStack(const SceneLoadStack&) = delete;
    SceneLoadStack& operator=(const SceneLoadStack&) = delete;

    // Also refuses names that would leave the Data folder or are empty.
    static bool CanNest(const std::string& scene);
};

} // namespace Tesk
