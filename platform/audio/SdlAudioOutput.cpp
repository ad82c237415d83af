/*
 * Plays the mixed sound on an SDL device: SDL's audio thread calls MixCallback, which has the
 * mixer fill each buffer. The device id is shared under gDeviceLock, because both the output's
 * destructor and StopAudioOutput close through CloseDevice. Whichever comes first closes the
 * device and stops the stream feeder's worker; the other finds 0 and returns.
 */
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "AudioStreamFeeder.h"

#include <SDL.h>

#include <mutex>

namespace Platform
{

namespace
{

void MixCallback(void*, Uint8* stream, int length)
{
    // length counts bytes and a stereo 16-bit frame takes 4, so 4096 bytes ask for 1024 frames.
    AudioMixer::Instance().Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}

// The open device, closed by the first of its output's end and StopAudioOutput.
std::mutex gDeviceLock;
SDL_AudioDeviceID gDevice = 0;

void CloseDevice()
{
    std::lock_guard<std::mutex> guard(gDeviceLock);
    if (gDevice == 0)
        return;
    SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
    AudioStreamFeeder::Instance().StopWorker();
}

class SdlAudioOutput : public AudioOutput
{
public:
    bool Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        mInitialised = true;
        SDL_AudioSpec want{};
        want.freq = AUDIO_OUTPUT_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = MixCallback;
        SDL_AudioSpec have{};
        std::lock_guard<std::mutex> guard(gDeviceLock);
        gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (gDevice == 0)
            return false;
        AudioStreamFeeder::Instance().StartWorker();
        // SDL opens a device paused, so the callback starts only here, after the worker was
        // started.
        SDL_PauseAudioDevice(gDevice, 0);
        return true;
    }

    ~SdlAudioOutput() override
    {
        CloseDevice();
        if (mInitialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    bool mInitialised = false;
};

} // namespace

std::unique_ptr<AudioOutput> CreateSdlAudioOutput()
{
    auto output = std::make_unique<SdlAudioOutput>();
    if (!output->Open())
        return nullptr;
    return output;
}

void StopAudioOutput()
{
    CloseDevice();
}

} // namespace Platform
