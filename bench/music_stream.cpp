// Songs decoded as they play: for a 1-minute and a 10-minute song of each kind (Ogg Vorbis, MP3,
// WAV, tracker module), the time LoadMusic takes, the memory the song holds while it plays, and
// the mixer's speed against real time (32 looping voices and 2 songs of that kind, the songs'
// decoding included), then the worst 10-minute / 1-minute ratio of load time and memory and the
// most memory one song held. Goals: ratio at most 1.2, under 2 MB a song, loads under 20 ms, the
// mixer at least 500 times real time.
#include "AudioBuffer.h"
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "BassMusicInterface.h"
#include "SoundTestFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double HeapBytes()
{
    return static_cast<double>(mallinfo2().uordblks);
}

void Save(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A slow sweep with a little noise, so the encoder has something to code all the way through.
std::vector<float> Melody(int rate, int seconds)
{
    std::vector<float> out(static_cast<size_t>(rate) * static_cast<size_t>(seconds));
    uint32_t noise = 1;
    for (size_t i = 0; i < out.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / rate;
        out[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * (220 + 40 * std::sin(t / 3)) * t) +
                                    0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5));
    }
    return out;
}

std::string MakeSong(const std::string& kind, int minutes)
{
    const int seconds = 60 * minutes;
    if (kind == "ogg")
        return SoundTest::EncodeOgg(1, 22050, Melody(22050, seconds), 0.0f);
    if (kind == "mp3")
        return SoundTest::MakeSilentMp3(seconds * 44100 / 1152, true);
    if (kind == "wav")
    {
        std::vector<int16_t> pcm;
        for (float s : Melody(22050, seconds))
            pcm.push_back(static_cast<int16_t>(s * 32767));
        return SoundTest::MakePcmWave(1, 22050, pcm);
    }
    // Four orders of 64 rows, the longer song at a slower speed and tempo: the same file but for
    // two bytes of each pattern (12 ticks a row at 125: 61 s; 31 ticks at 33: 601 s).
    return minutes == 1 ? SoundTest::MakeModule(SoundTest::ModuleShape{4, 64, 12, -1, 0, 125})
                        : SoundTest::MakeModule(SoundTest::ModuleShape{4, 64, 31, -1, 0, 33});
}

struct Figures
{
    double loadMs = 0;
    double heldMb = 0;
    double realtime = 0;
};

std::vector<std::unique_ptr<Platform::AudioBuffer>> Voices()
{
    std::vector<std::unique_ptr<Platform::AudioBuffer>> voices;
    for (int i = 0; i < 32; ++i)
    {
        const bool stereo = i % 2 == 1;
        const int rate = stereo ? 44100 : 22050;
        const int channels = stereo ? 2 : 1;
        auto voice = Platform::AudioMixer::Instance().CreateBuffer(
            Platform::AudioFormat{channels, 16, rate}, static_cast<uint32_t>(rate * channels * 2));
        void* data = nullptr;
        uint32_t length = 0;
        voice->Lock(0, voice->Size(), &data, &length);
        auto* pcm = static_cast<int16_t*>(data);
        for (int f = 0; f < rate; ++f)
            for (int c = 0; c < channels; ++c)
                pcm[f * channels + c] =
                    static_cast<int16_t>(6000 * std::sin(2 * M_PI * (200 + 30 * i) * f / rate));
        voice->Unlock();
        voice->SetFrequency(static_cast<int>(rate * std::pow(1.0594630943592953, i % 7 - 3)));
        voice->SetPan(-5000 + 300 * i);
        voice->Play(true);
        voices.push_back(std::move(voice));
    }
    return voices;
}

// The mixer's speed against real time: the best of five runs of 4 s of output, since other work on
// the machine only ever slows a run down.
double RealTimeFactor()
{
    double best = 0;
    for (int run = 0; run < 5; ++run)
    {
        const double cpu = CpuSeconds();
        Platform::AdvanceNullAudio(4000);
        best = std::max(best, 4.0 / (CpuSeconds() - cpu));
    }
    return best;
}

Figures Measure(const std::string& path)
{
    Figures figures;
    Tesk::BassMusicInterface music(nullptr);
    // The best of fifteen batches of ten loads, each song freed again.
    double best = 1e9;
    for (int batch = 0; batch < 15; ++batch)
    {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
        {
            if (!music.LoadMusic(10 + i, path))
                std::fprintf(stderr, "cannot load %s\n", path.c_str());
        }
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / 10);
        music.UnloadAllMusic();
    }
    figures.loadMs = best;

    const double before = HeapBytes();
    music.LoadMusic(1, path);
    music.PlayMusic(1, 0, false);
    Platform::AdvanceNullAudio(2000);
    figures.heldMb = (HeapBytes() - before) / (1024.0 * 1024.0);

    auto voices = Voices();
    music.LoadMusic(2, path);
    music.PlayMusic(2, 0, false);
    figures.realtime = RealTimeFactor();
    return figures;
}

} // namespace

int main()
{
    Platform::SetAudioBackend(Platform::AudioBackend::Null);
    std::string folder = (std::filesystem::temp_directory_path() / "music_streamXXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return 1;
    {
        // The peer: the same 32 voices with no song.
        auto voices = Voices();
        std::printf("32 voices, no song: %.0f x realtime\n", RealTimeFactor());
        std::fflush(stdout);
    }
    double worstRatio = 0;
    double mostHeld = 0;
    std::printf("%-6s %7s %10s %10s %12s\n", "song", "length", "load ms", "held MB", "x realtime");
    for (const char* kind : {"ogg", "mp3", "wav", "mod"})
    {
        Figures figures[2];
        for (int i = 0; i < 2; ++i)
        {
            const int minutes = i == 0 ? 1 : 10;
            const std::string path = folder + "/" + std::to_string(minutes) + "." + kind;
            Save(path, MakeSong(kind, minutes));
            figures[i] = Measure(path);
            std::printf("%-6s %5d m %10.3f %10.3f %12.0f\n", kind, minutes, figures[i].loadMs,
                        figures[i].heldMb, figures[i].realtime);
            std::fflush(stdout);
            mostHeld = std::max(mostHeld, figures[i].heldMb);
            unlink(path.c_str());
        }
        // Both figures are small; a ratio of two tiny numbers is measured against a floor of 0.1 of each.
        worstRatio =
            std::max({worstRatio, std::max(figures[1].loadMs, 0.1) / std::max(figures[0].loadMs, 0.1),
                      std::max(figures[1].heldMb, 0.1) / std::max(figures[0].heldMb, 0.1)});
    }
    rmdir(folder.c_str());
    std::printf("worst ratio (10 min / 1 min) %.2f, most held per song %.2f MB\n", worstRatio, mostHeld);
    return 0;
}
