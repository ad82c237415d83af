// Song bytes (Ogg Vorbis, WAV, MP3 or anything) through the streaming song decoder: decoded in
// blocks as a stream plays, then sought to a few places and decoded again.
#include "SongDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto decoder = Platform::OpenSongStream(
        Platform::MusicFileFromBytes(std::string(reinterpret_cast<const char*>(data), size)));
    if (!decoder)
        return 0;
    const Platform::AudioFormat& format = decoder->Format();
    if (!Platform::IsSupportedAudioFormat(format))
        __builtin_trap();
    std::vector<int16_t> frames(2 * 2048);
    for (int block = 0; block < 200; ++block)
    {
        int n = decoder->Decode(frames.data(), 2048);
        if (n > 2048)
            __builtin_trap();
        if (n <= 0)
            break;
    }
    for (uint64_t frame : {uint64_t{0}, uint64_t{1000}, UINT64_MAX})
    {
        decoder->Seek(frame);
        if (decoder->Decode(frames.data(), 512) > 512)
            __builtin_trap();
    }
    return 0;
}
