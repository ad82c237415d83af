// The clipboard the edit fields use. A playback never touches the live clipboard: the text a
// recording read is the text it gets back.
#include "TeskAppBase.h"
#include "WindowSystem.h"

namespace Tesk
{

void TeskAppBase::CopyToClipboard(const std::string& text)
{
    if (mPlayingDemo)
        return;
    Platform::GetWindowSystem().SetClipboardText(text);
}

std::string TeskAppBase::GetClipboard()
{
    std::string text;
    if (!mPlayingDemo)
    {
        text = Platform::GetWindowSystem().GetClipboardText();
        text = text.substr(0, text.find('\0'));
    }
    DemoSyncString(text);
    return text;
}

} // namespace Tesk
