// The gallery's bomb close-up dressed in painted pictures: the bomb on a table with its lettered
// keys, its clock and code windows, the newspaper that tells where the code is, and the digits
// the puzzle draws (see FixtureDress.h).
#pragma once

#include <string>

namespace DirectorArt
{

// Reads the bomb's fixture from FIXTURES and writes its dressed copy into FOLDER; false when it
// cannot be made.
bool DressBombCloseUp(const std::string& fixtures, const std::string& folder);

} // namespace DirectorArt
