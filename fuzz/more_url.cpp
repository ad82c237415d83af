// A link file of arbitrary bytes: what it gives is empty or an http or https address without
// blanks or control characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MoreLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string address = Tesk::ReadLinkAddress(reinterpret_cast<const char*>(data), size);
    if (address.empty())
        return 0;
    std::string lower;
    for (char ch : address)
    {
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7F)
            std::abort();
        lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    }
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        std::abort();
    return 0;
}
