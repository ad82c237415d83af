// Tracker module bytes through the module renderer, then every order looked up both ways.
#include "ModuleDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Platform::DecodedModule module;
    // A few seconds are enough to reach every reader path; the full bound only costs time.
    if (!Platform::DecodeModule(data, size, &module, Platform::MODULE_RATE * 4))
        return 0;
    if (module.orders.songBytes != module.sound.pcm.size())
        __builtin_trap();
    for (int order = -1; order <= static_cast<int>(module.orders.starts.size()); ++order)
    {
        uint32_t offset = module.orders.Offset(order);
        if (offset > module.orders.songBytes || module.orders.At(offset) < 0)
            __builtin_trap();
    }
    return 0;
}
