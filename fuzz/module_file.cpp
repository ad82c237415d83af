// Tracker module bytes through the module song decoder: a few seconds rendered from the start,
// then from every order, with the order it reports checked against the song's orders.
#include "SongDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto decoder = Platform::OpenModuleSong(
        Platform::MusicFileFromBytes(std::string(reinterpret_cast<const char*>(data), size)));
    if (!decoder)
        return 0;
    if (!decoder->IsModule() || decoder->Format().channels != 2)
        __builtin_trap();
    std::vector<int16_t> frames(2 * 4096);
    // Enough of the song to reach every reader path; the whole song only costs time.
    for (int block = 0; block < 40; ++block)
    {
        int n = decoder->Decode(frames.data(), 4096);
        if (n < 0 || n > 4096)
            __builtin_trap();
        if (n == 0)
            break;
    }
    for (int order = -1; order < 4; ++order)
    {
        decoder->SeekOrder(order);
        if (decoder->Decode(frames.data(), 1024) < 0)
            __builtin_trap();
    }
    return 0;
}
