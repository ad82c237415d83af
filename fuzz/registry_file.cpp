// Reads arbitrary bytes as the per-user value file; a value written next must read back as written,
// whatever the file held before.
#include "FuzzInputFile.h"
#include "Registry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Platform::SetRegistryFilePath(WriteFuzzInputFile(".txt", data, size));
    std::string value;
    Platform::RegistryGetValue("Software\\Game", "Volume", &value);
    Platform::RegistryGetValue("", "", &value);
    const std::string written =
        "a=b%c\n" + std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    if (!Platform::RegistrySetValue("Software\\Game\\Fuzz", "Value", written))
        return 0;
    if (!Platform::RegistryGetValue("software\\game\\FUZZ", "value", &value) || value != written)
        std::abort();
    Platform::RegistryDeleteValue("Software\\Game\\Fuzz", "Value");
    return 0;
}
