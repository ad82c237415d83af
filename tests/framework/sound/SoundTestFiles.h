#pragma once
// Sound files made at test time: WAV and AU bytes built by hand, Ogg Vorbis encoded with
// libvorbisenc, and MP3 as a run of minimal silent MPEG-1 layer III frames; and the loudest sample
// of what was heard.

#include <cstdint>
#include <string>
#include <vector>

namespace SoundTest
{

struct Chunk
{
    std::string id;
    std::string body;
};

std::string LE16(uint16_t value);
std::string LE32(uint32_t value);
std::string BE32(uint32_t value);

// "fmt " body for PCM (or another format tag).
std::string FormatBody(int channels, int rate, int bits, uint16_t tag = 1);
// RIFF WAVE around the chunks; each body is padded to even length when pad is set.
std::string MakeWave(const std::vector<Chunk>& chunks, bool pad = true);
// A plain 16-bit PCM WAV of the samples (interleaved).
std::string MakePcmWave(int channels, int rate, const std::vector<int16_t>& samples);

std::string MakeAu(uint32_t offset, uint32_t dataSize, uint32_t encoding, uint32_t rate, uint32_t channels,
                   const std::string& data);

// Interleaved float samples in -1..1 encoded as Ogg Vorbis; a lastGranule of 0 or more replaces the
// final page's granule position (the stream's length in frames as readers see it).
std::string EncodeOgg(int channels, int rate, const std::vector<float>& samples, float quality = 0.3f,
                      int64_t lastGranule = -1);
// The pages from `firstPage` on tell no position (as pages that end no packet do): the file then
// tells no length, and a reader that seeks by positions cannot seek in it.
std::string WithoutPositions(std::string ogg, int firstPage);
// The song's audio packets `times` over after its headers, their positions running on: a long song
// from a short encode.
std::string RepeatOgg(const std::string& ogg, int times);
// A sine of the given frequency and amplitude, `frames` frames, same on every channel.
std::vector<float> Sine(int channels, int rate, int frames, double frequency, double amplitude);

// `frames` silent MPEG-1 layer III frames of 1152 samples at 44100 Hz.
std::string MakeSilentMp3(int frames, bool stereo);

// A four-channel tracker module (the classic 31-sample layout) of `orders` orders, each its own
// pattern of MODULE_ROWS rows at one tick a row (0.02 s a row at the default tempo, so each order
// lasts MODULE_ORDER_SECONDS); each pattern starts a square-wave note whose pitch rises with the
// order number, and ends with a pattern break.
constexpr int MODULE_ROWS = 16;
constexpr double MODULE_ORDER_SECONDS = MODULE_ROWS * 0.02;
std::string MakeModule(int orders);

// The same layout, longer or looping: rows a pattern (at most 64), ticks a row (1..31), the tempo
// (32..255 beats a minute, a tick lasting 2.5 / tempo seconds; 0 keeps the default 125), the last order
// ending with a jump to order jumpTo (a loop) instead of a break when jumpTo is 0 or more, and the orders
// playing `patterns` patterns in turn (0: one pattern an order; the jump is in the last pattern, so it goes
// with one pattern an order); the patterns from quietFrom on (when 0 or more) play their note at an
// eighth of full volume.
struct ModuleShape
{
    int orders = 1;
    int rows = MODULE_ROWS;
    int ticksPerRow = 1;
    int jumpTo = -1;
    int patterns = 0;
    int tempo = 0;
    int quietFrom = -1;
};
std::string MakeModule(const ModuleShape& shape);

// The largest magnitude among the samples.
int Peak(const std::vector<int16_t>& samples);

} // namespace SoundTest
