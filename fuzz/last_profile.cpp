// "LastProfile" of arbitrary bytes: a name is read only within the data and never longer than
// 255 bytes; a name written reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProfileFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string name = "unchanged";
    if (!Tesk::ParseLastProfile(data, size, &name))
    {
        if (name != "unchanged")
            std::abort();
        return 0;
    }
    if (name.size() > 255 || name.size() + 4 > size || std::memchr(name.data(), 0, name.size()) != nullptr)
        std::abort();
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(name.size());
    bytes += name;
    std::string back;
    if (!Tesk::ParseLastProfile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &back) ||
        back != name)
        std::abort();
    return 0;
}
