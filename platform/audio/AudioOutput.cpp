/*
 * Makes the output for the backend set at that moment and remembers it through a weak pointer, so
 * this code never keeps it open. One lock covers both, so two callers opening at once get the same
 * output.
 */
#include "AudioOutput.h"

#include <mutex>

namespace Platform
{

namespace
{

std::mutex gOutputLock;
AudioBackend gBackend = AudioBackend::Null;
std::weak_ptr<AudioOutput> gOutput;

} // namespace

void SetAudioBackend(AudioBackend backend)
{
    std::lock_guard<std::mutex> guard(gOutputLock);
    gBackend = backend;
}

AudioBackend GetAudioBackend()
{
    std::lock_guard<std::mutex> guard(gOutputLock);
    return gBackend;
}

std::shared_ptr<AudioOutput> OpenAudioOutput()
{
    std::lock_guard<std::mutex> guard(gOutputLock);
    if (auto existing = gOutput.lock())
        return existing;
    std::unique_ptr<AudioOutput> output;
    if (gBackend == AudioBackend::Sdl)
        output = CreateSdlAudioOutput();
    else if (gBackend == AudioBackend::Null)
        output = CreateNullAudioOutput();
    // With no output made, gOutput stays expired and the next call tries again.
    std::shared_ptr<AudioOutput> shared(std::move(output));
    gOutput = shared;
    return shared;
}

} // namespace Platform
