#include "AudioMixer.h"
#include "AudioOutput.h"
#include "AudioStreamFeeder.h"

#include <SDL.h>

namespace Platform
{

namespace
{

void MixCallback(void*, Uint8* stream, int length)
{
    AudioMixer::Instance().Mix(reinterpret_cast<int16_t*>(stream), length / 4);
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
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (mDevice == 0)
            return false;
        AudioStreamFeeder::Instance().StartWorker();
        SDL_PauseAudioDevice(mDevice, 0);
        return true;
    }

    ~SdlAudioOutput() override
    {
        if (mDevice != 0)
        {
            SDL_CloseAudioDevice(mDevice);
            AudioStreamFeeder::Instance().StopWorker();
        }
        if (mInitialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID mDevice = 0;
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

} // namespace Platform
