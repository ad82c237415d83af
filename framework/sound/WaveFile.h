#pragma once
// RIFF WAV files as the sound readers and the decoded-sound cache use them: PCM "fmt ", the
// program's own "dep " (the source a decoded copy was made from, with its last-write time) and
// "xor " (a one-byte key scrambling the data) chunks, and "data".

#include "AudioBuffer.h"
#include "PakInterface.h"
#include "WinTypes.h"

#include <cstdint>
#include <string>

namespace Tesk
{

constexpr uint32_t MAX_SOUND_BYTES = 0x0FFFFFFF;

struct WaveInfo
{
    Platform::AudioFormat format{1, 16, 22050};
    uint32_t dataSize = 0;
    uint8_t key = 0;
};

enum class WaveSourceRule
{
    // A "dep " source that cannot be opened counts as time 0 (the copy then needs a stored time of 0).
    MissingSourceIsTimeZero,
    // A "dep " source that cannot be opened keeps the copy valid: it is the only copy left.
    MissingSourceKeepsCopy,
};

// Walks the chunks up to "data", leaving the file at the start of the sample data. False for a
// file that is not RIFF WAVE, a non-PCM or unsupported format, a stale "dep " copy, a data size
// beyond the bytes really there, or no "data" chunk.
bool ReadWaveHeader(PakFileHandle* file, WaveInfo* info,
                    WaveSourceRule rule = WaveSourceRule::MissingSourceIsTimeZero);

// Reads info.dataSize bytes into dest and unscrambles them; false on a short read.
bool ReadWaveData(PakFileHandle* file, const WaveInfo& info, void* dest);

// The chunks of a decoded copy up to the start of its `size` bytes of sample data (which take a pad
// byte after them when odd).
std::string WaveFileHeader(const Platform::AudioFormat& format, uint32_t size, const std::string& sourceName,
                           const FILETIME& sourceTime);

// Writes a decoded copy: "fmt ", "dep " naming `sourceName` with its time, then "data". The file is
// written under a temporary name and renamed into place.
bool WriteWaveFile(const std::string& path, const Platform::AudioFormat& format, const void* data,
                   uint32_t size, const std::string& sourceName, const FILETIME& sourceTime);

} // namespace Tesk
