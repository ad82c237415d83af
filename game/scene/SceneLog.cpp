/*
 * Passes each line to the sink set last, or to the debug print when there is none.
 */
#include "SceneLog.h"

#include "Trace.h"

namespace Tesk
{

namespace
{

// Not owned, so it must outlive its use here.
SceneLogSink* gSceneLogSink = nullptr;

} // namespace

void SetSceneLogSink(SceneLogSink* sink)
{
    gSceneLogSink = sink;
}

void SceneLogLine(const std::string& text)
{
    if (gSceneLogSink != nullptr)
        gSceneLogSink->Line(text);
    else
        DebugPrint("%s\n", text.c_str());
}

} // namespace Tesk
