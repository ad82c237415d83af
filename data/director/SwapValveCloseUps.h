// The gallery's book shelf, leaded window and pump room close-ups dressed in painted pictures,
// each a copy of its puzzle's fixture (see FixtureDress.h).
#pragma once

#include <string>

namespace DirectorArt
{

// Reads the fixtures from FIXTURES and writes the dressed copies and their pictures into FOLDER;
// false when one cannot be made.
bool DressSwapValveCloseUps(const std::string& fixtures, const std::string& folder);

} // namespace DirectorArt
