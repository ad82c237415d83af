// Text from the desktop (clipboard, text input) turned into the game's Windows-1252 and back.
#include "Cp1252.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string narrow = Platform::Utf8ToCp1252(text);
    if (Platform::Utf8ToCp1252(Platform::Cp1252ToUtf8(narrow)) != narrow)
        __builtin_trap();
    return 0;
}
