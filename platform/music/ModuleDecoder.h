#pragma once
// Renders a whole tracker module (any format the module library reads) held in memory to 44100 Hz
// 16-bit stereo PCM, once, so that module songs mix, fade, pause and loop on the same streams as
// Ogg songs. While rendering it notes where each order of the song first plays, so a song can start
// from an order and report the order it is in.

#include "SoundFileDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{

constexpr int MODULE_RATE = 44100;
// The longest module song kept: ten minutes (about 100 MB of PCM); a longer song is cut there.
constexpr uint32_t MAX_MODULE_FRAMES = MODULE_RATE * 600;

// Where each order of a rendered song starts.
struct ModuleOrders
{
    // Byte offset of each order's start, one entry per order of the song. An order the song never
    // reaches plays from the next order it does reach (or the song's end).
    std::vector<uint32_t> starts;
    uint32_t songBytes = 0;

    bool IsModule() const { return !starts.empty(); }
    // The byte offset of `order`, clamped to the song: below 0 is the first order, past the last
    // order is the song's end.
    uint32_t Offset(int order) const;
    // Where playing from `order` starts: Offset, with the song's end at its last frame (playing from
    // there gives silence, or the loop's start).
    uint32_t PlayOffset(int order) const;
    // The order playing at byte offset `position`; -1 when the song has no orders.
    int At(uint32_t position) const;
};

struct DecodedModule
{
    DecodedSound sound;
    ModuleOrders orders;
};

// True when the bytes are a module the library can read; false for any other file (Ogg, WAV, MP3
// and damaged modules alike). maxFrames bounds the render.
bool DecodeModule(const uint8_t* data, size_t size, DecodedModule* out,
                  uint32_t maxFrames = MAX_MODULE_FRAMES);

} // namespace Platform
