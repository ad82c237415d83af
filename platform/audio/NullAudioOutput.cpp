#include "AudioMixer.h"
#include "AudioOutput.h"
#include "AudioStreamFeeder.h"

#include <algorithm>
#include <mutex>

namespace Platform
{

namespace
{

class NullAudioOutput : public AudioOutput
{
};

// Well under a stream's ring.
constexpr int STREAM_BLOCK_FRAMES = 4096;

std::mutex gClockLock;
int gFrameRemainder = 0;

} // namespace

std::unique_ptr<AudioOutput> CreateNullAudioOutput()
{
    return std::make_unique<NullAudioOutput>();
}

void AdvanceNullAudio(int milliseconds, std::vector<int16_t>* samples)
{
    if (milliseconds <= 0)
        return;
    int frames;
    {
        std::lock_guard<std::mutex> guard(gClockLock);
        int64_t scaled = static_cast<int64_t>(milliseconds) * AUDIO_OUTPUT_RATE + gFrameRemainder;
        frames = static_cast<int>(scaled / 1000);
        gFrameRemainder = static_cast<int>(scaled % 1000);
    }
    std::vector<int16_t> scratch;
    std::vector<int16_t>& out = samples ? *samples : scratch;
    out.resize(2 * static_cast<size_t>(frames));
    // Streams are filled before each block, so a block never outruns what was decoded for it, and
    // a long seek ends before it: on this clock the feeder takes no time.
    for (int done = 0; done < frames; done += STREAM_BLOCK_FRAMES)
    {
        for (bool more = true; more;)
            more = AudioStreamFeeder::Instance().Pump();
        AudioMixer::Instance().Mix(out.data() + 2 * static_cast<size_t>(done),
                                   std::min(STREAM_BLOCK_FRAMES, frames - done));
    }
}

} // namespace Platform
