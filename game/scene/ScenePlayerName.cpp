/*
 * Keeps one player name for the whole program and puts it into scene texts.
 */
#include "ScenePlayerName.h"

namespace Tesk
{

namespace
{

std::string& PlayerName()
{
    // Built on first use, so a call during static initialisation finds it ready.
    static std::string name;
    return name;
}

} // namespace

void SetScenePlayerName(const std::string& name)
{
    PlayerName() = name;
}

const std::string& GetScenePlayerName()
{
    return PlayerName();
}

std::string FormatPlayerText(const std::string& text, const std::string& name)
{
    std::string out;
    out.reserve(text.size() + name.size());
    bool nameUsed = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A final '%' sees '\0' and is copied as it stands. "%s: 5%%" with name "Ann" gives "Ann:
        // 5%"; '%' inside the name is not examined.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next == '%')
        {
            out += '%';
            ++i;
        }
        else if (text[i] == '%' && next == 's' && !nameUsed)
        {
            out += name;
            nameUsed = true;
            ++i;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}

} // namespace Tesk
