#pragma once

#include <string>

namespace Tesk
{

// The current player's name, which scene texts may show; the main menu sets it whenever its
// player changes.
void SetScenePlayerName(const std::string& name);
const std::string& GetScenePlayerName();

// The text with its first "%s" replaced by name and every "%%" by '%'. Any other '%' sequence
// stays as written: texts come from outside and are never used as a format.
std::string FormatPlayerText(const std::string& text, const std::string& name);

} // namespace Tesk
