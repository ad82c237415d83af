#pragma once
// Readable names of the display and sound result codes.

#include "DirectXResults.h"

#include <string>

namespace Tesk
{

// The constant's name, or the value in lower-case hexadecimal without a prefix.
std::string DirectXErrorName(HRESULT value);

} // namespace Tesk
