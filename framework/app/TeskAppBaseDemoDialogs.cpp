// The two playback dialogs: the marker list and the jump to a time before the end of the demo.
#include <algorithm>
#include <climits>

#include "DemoNames.h"
#include "PlaybackDialogs.h"
#include "Registry.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

namespace Tesk
{

namespace
{

constexpr size_t MAX_JUMP_TEXT = 500;
constexpr size_t MAX_STORED_JUMP_TEXT = 1000;

// "h:m:s" (any number of parts, each the previous total times 60 plus the part) as seconds.
long long JumpSeconds(const std::string& text)
{
    // The running total is multiplied by 60 before each part is added: "1:02:03" goes 1, then 1 *
    // 60 + 2 = 62, then 62 * 60 + 3 = 3723. Clamping to the int range after each part keeps the
    // next multiplication far from overflow, however many parts the text has.
    long long seconds = 0;
    size_t start = 0;
    for (;;)
    {
        size_t colon = text.find(':', start);
        seconds =
            std::min<long long>(seconds * 60 + LeadingNumber(text.substr(start, colon - start)), INT_MAX);
        seconds = std::max<long long>(seconds, INT_MIN);
        if (colon == std::string::npos)
            return seconds;
        start = colon + 1;
    }
}

} // namespace

void TeskAppBase::ShowMarkerListDialog()
{
    std::vector<std::string> items;
    std::vector<int> updates;
    for (const auto& [name, update] : mDemoMarkers)
    {
        // Only markers still ahead are offered. Both vectors grow together, so an index into the
        // list is also the index of its update.
        if (update <= mUpdateCount)
            continue;
        // Time left before the end, in milliseconds. With 6000 updates to go and a frame time of
        // 10, t is 60000 and the entry shows 00:01:00.
        long long t = static_cast<long long>(mDemoLength - update) * mFrameTime;
        items.push_back(FormatString("%s (%02d:%02d:%02d)", name.c_str(), static_cast<int>(t / 3600000),
                                     static_cast<int>(t / 60000 % 60),
                                     static_cast<int>(t / 1000 - (t / 60000) * 60)));
        updates.push_back(update);
    }
    int chosen = Platform::GetPlaybackDialogs().ChooseItem(mHWnd, "Marker List", items);
    // An index outside the list leaves mDemoSkipTo as it was. The update is compared with
    // mUpdateCount again after the dialog returns, so the target is still ahead when it is set.
    if (chosen >= 0 && chosen < static_cast<int>(updates.size()) && updates[chosen] > mUpdateCount)
        mDemoSkipTo = updates[chosen];
}

void TeskAppBase::ShowJumpToTimeDialog()
{
    std::string keyPath = "SOFTWARE\\" + mRegKey;
    if (!mRegKey.empty() && (keyPath.back() == '\\' || keyPath.back() == '/'))
        keyPath.pop_back();
    std::string text;
    Platform::RegistryGetValue(keyPath, "DemoJumpTime", &text);
    text.resize(std::min(text.size(), MAX_STORED_JUMP_TEXT));
    if (!Platform::GetPlaybackDialogs().EditText(mHWnd, "Jump To Time", text))
        return;
    text.resize(std::min(text.size(), MAX_JUMP_TEXT));
    Platform::RegistrySetValue(keyPath, "DemoJumpTime", text);
    // One extra second is taken off: "1:00" with a frame time of 10 gives 61 * 1000 / 10 = 6100
    // updates before the end, so a demo of 10000 updates skips to 3900.
    long long target = mDemoLength - (JumpSeconds(text) + 1) * 1000 / mFrameTime;
    mDemoSkipTo = static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX));
}

} // namespace Tesk
