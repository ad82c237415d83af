#pragma once

#include <string>

namespace Tesk
{

// Where scene loading reports what it left out; without one, lines go to the developer output.
class SceneLogSink
{
public:
    virtual ~SceneLogSink() = default;
    virtual void Line(const std::string& text) = 0;
};

void SetSceneLogSink(SceneLogSink* sink);
void SceneLogLine(const std::string& text);

} // namespace Tesk
