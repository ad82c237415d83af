// The gallery's dial and bar locks dressed in painted pictures: the suitcase, the TV panel, the
// letter safe and the bar lock, each a copy of its puzzle's fixture (see FixtureDress.h).
#pragma once

#include <string>

namespace DirectorArt
{

// Reads the fixtures from FIXTURES and writes the dressed copies and their pictures into FOLDER;
// false when one cannot be made.
bool DressDialLockCloseUps(const std::string& fixtures, const std::string& folder);

} // namespace DirectorArt
