#pragma once
// Decodes a whole sound file held in memory to 16-bit PCM (8-bit WAV data stays 8-bit): Ogg Vorbis
// (vorbisfile), RIFF WAV with PCM data, and MP3 (libmpg123). The kind is told from the content;
// anything else (tracker modules among them) is refused. Everything is bounded by the bytes given:
// 1 or 2 channels, 8 or 16 bits, 100..100000 Hz and at most MAX_DECODED_BYTES of output.

#include "AudioBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{

constexpr uint32_t MAX_DECODED_BYTES = 0x0FFFFFFF;

struct DecodedSound
{
    AudioFormat format;
    std::vector<uint8_t> pcm;
};

bool DecodeSoundFile(const uint8_t* data, size_t size, DecodedSound* out);
bool DecodeOggVorbis(const uint8_t* data, size_t size, DecodedSound* out);
bool DecodeWave(const uint8_t* data, size_t size, DecodedSound* out);
bool DecodeMp3(const uint8_t* data, size_t size, DecodedSound* out);

// A mixer buffer holding the decoded sound; null when the mixer refuses it.
std::unique_ptr<AudioBuffer> MakeBufferFromSound(const DecodedSound& sound);

} // namespace Platform
