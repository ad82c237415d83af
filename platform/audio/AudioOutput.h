#pragma once
// The output that pulls the process's mix (AudioMixer) to a device.
//
//   SetAudioBackend(kind)   which output OpenAudioOutput makes; Null (the default, headless), Sdl
//                           (SDL2 audio, 44100 Hz, 16-bit stereo) or None (no device at all)
//   OpenAudioOutput()       the process's one output, shared by its users and closed with the last;
//                           null when the device cannot be opened
//   StopAudioOutput()       ends the device's thread for a process about to end while the output
//                           is still held: nothing pulls the mix after it returns
//   AdvanceNullAudio(ms)    steps the null output's clock: mixes and consumes that much output,
//                           handing the samples to the caller when asked

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

enum class AudioBackend
{
    Null,
    Sdl,
    None,
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
};

void SetAudioBackend(AudioBackend backend);
AudioBackend GetAudioBackend();
std::shared_ptr<AudioOutput> OpenAudioOutput();
void StopAudioOutput();

std::unique_ptr<AudioOutput> CreateSdlAudioOutput();
std::unique_ptr<AudioOutput> CreateNullAudioOutput();

void AdvanceNullAudio(int milliseconds, std::vector<int16_t>* samples = nullptr);

} // namespace Platform
