#include "ProfileFaultsMessage.h"

#include "BigMessage.h"
#include "GameApp.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// Files named per fate at most: the message box has room for a few lines only.
constexpr int kNamedFaults = 3;

// The name whole when it is no wider than `maxWidth` (0: no bound), else as much of its start as
// fits, "..." and its extension ("aaaa...profile").
std::string FitName(const std::string& name, int maxWidth, const BigMessage& box)
{
    if (maxWidth <= 0 || box.BodyTextWidth(name) <= maxWidth)
        return name;
    const std::size_t dot = name.rfind('.');
    std::string tail = "...";
    std::size_t stem = name.size();
    if (dot != std::string::npos && dot > 0 && box.BodyTextWidth("x..." + name.substr(dot + 1)) <= maxWidth)
    {
        tail += name.substr(dot + 1);
        stem = dot;
    }
    std::size_t keep = stem;
    while (keep > 1 && box.BodyTextWidth(name.substr(0, keep) + tail) > maxWidth)
        --keep;
    return name.substr(0, keep) + tail;
}

std::string Compose(GameApp& app, const std::vector<ProfileFileFault>& faults, int named, int maxNameWidth,
                    const BigMessage& box)
{
    struct Group
    {
        ProfileFileFault::Fate fate;
        const char* textId;
    };
    static const Group kGroups[] = {{ProfileFileFault::Removed, "PROFILE_SOME_CORRUPTED_TEXT"},
                                    {ProfileFileFault::NotRemoved, "PROFILE_SOME_NOT_REMOVED_TEXT"},
                                    {ProfileFileFault::Unread, "PROFILE_SOME_UNREAD_TEXT"}};
    std::string message;
    for (const Group& group : kGroups)
    {
        std::string files;
        int count = 0;
        for (const ProfileFileFault& fault : faults)
        {
            if (fault.mFate != group.fate || ++count > named)
                continue;
            files += (files.empty() ? " " : ", ") + FitName(fault.mFileName, maxNameWidth, box);
            if (!fault.mReason.empty())
                files += " (" + fault.mReason + ")";
        }
        if (count > named)
        {
            std::string more = app.GetStringOrDefault("PROFILE_MORE_FILES", "and %d more");
            const std::size_t at = more.find("%d");
            if (at != std::string::npos)
                more.replace(at, 2, std::to_string(count - named));
            files += " " + more;
        }
        if (!files.empty())
            message += (message.empty() ? "" : " ") + app.GetString(group.textId) + files + ".";
    }
    return message;
}

} // namespace

std::string DescribeProfileFaults(GameApp& app, const std::vector<ProfileFileFault>& faults, BigMessage& box)
{
    // A name is first held to a line of its own, then to a half and a third of one; then fewer are
    // named. One named file per fate, at a third of a line, is the least the message says.
    // A name is followed by a comma or a full stop on its line.
    const int line = box.BodyWidth() - std::max(box.BodyTextWidth(","), box.BodyTextWidth("."));
    std::string message;
    for (int named = kNamedFaults; named >= 1; --named)
        for (int share = 1; share <= 3; ++share)
        {
            message = Compose(app, faults, named, line / share, box);
            if (box.BodyFits(message))
                return message;
        }
    return message;
}

} // namespace Tesk
