#pragma once

#include <cstddef>
#include <string>

namespace Tesk
{

// The whole file (from the archive or the disk) into text; false when it cannot be opened or is
// longer than maxBytes.
bool ReadPakText(const std::string& path, int maxBytes, std::string& text);

} // namespace Tesk
