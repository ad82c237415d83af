#pragma once
// Internal state shared by AudioBuffer and AudioMixer; guarded by the mixer's lock.

#include "AudioBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

struct AudioSampleData
{
    AudioFormat format;
    uint32_t bytes = 0;
    uint32_t frames = 0;
    // 16-bit signed samples, interleaved: the buffer's own bytes for 16-bit data, a converted copy
    // of `raw8` for 8-bit data.
    std::vector<int16_t> pcm;
    std::vector<uint8_t> raw8;
};

struct AudioVoice
{
    std::shared_ptr<AudioSampleData> data;
    int volume = 0;
    int pan = 0;
    int frequency = 22050;
    float gain = 1.0f;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    uint64_t step = 0;     // source frames per output frame, 32.32 fixed point
    uint64_t position = 0; // source frame, 32.32 fixed point
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    bool playing = false;
    bool looping = false;
};

} // namespace Platform
