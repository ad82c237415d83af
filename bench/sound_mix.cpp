// Mixing cost of the process's audio mixer, and decoding an Ogg Vorbis file into a sound buffer
// against vorbisfile decoding the same file alone.
#include "AudioBuffer.h"
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "DSoundManager.h"
#include "MusicStreams.h"
#include "SoundTestFiles.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A tone with some noise, so the encoder has real work, as Ogg Vorbis bytes.
std::string EncodeOgg(int channels, int rate, double seconds)
{
    const long frames = static_cast<long>(seconds * rate);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    unsigned noise = 1;
    for (long i = 0; i < frames; ++i)
    {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c)
        {
            noise = noise * 1103515245u + 12345u;
            samples.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * (440 + 220 * c) * t) +
                                                 0.05 * (static_cast<double>(noise >> 16) / 32768.0 - 1.0)));
        }
    }
    return SoundTest::EncodeOgg(channels, rate, samples, 0.4f);
}

// The bytes as a file in the program's temporary folder; empty when they cannot be written.
std::string WriteTemp(const std::string& name, const std::string& bytes)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return std::string();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written ? path : std::string();
}

std::unique_ptr<Platform::AudioBuffer> ToneBuffer(int channels, int rate, int frames, double frequency)
{
    auto buffer = Platform::AudioMixer::Instance().CreateBuffer(Platform::AudioFormat{channels, 16, rate},
                                                                static_cast<uint32_t>(frames * channels * 2));
    void* data = nullptr;
    uint32_t length = 0;
    buffer->Lock(0, buffer->Size(), &data, &length);
    auto* pcm = static_cast<int16_t*>(data);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * frequency * i / rate));
    buffer->Unlock();
    return buffer;
}

// 60 s of output from 32 looping voices at different pitches, volumes and pans (half mono at
// 22050 Hz, half stereo at 44100 Hz), 2 looping Ogg Vorbis music streams and a looping tracker
// module song, the songs decoded as they play.
void BM_Mix32VoicesAnd2OggStreamsAndAModule(benchmark::State& state)
{
    Platform::SetAudioBackend(Platform::AudioBackend::Null);
    std::vector<std::unique_ptr<Platform::AudioBuffer>> voices;
    for (int i = 0; i < 32; ++i)
    {
        bool stereo = i % 2 == 1;
        auto voice =
            ToneBuffer(stereo ? 2 : 1, stereo ? 44100 : 22050, stereo ? 44100 : 22050, 200.0 + 30 * i);
        voice->SetFrequency(
            static_cast<int>(voice->GetFrequency() * std::pow(1.0594630943592953, i % 7 - 3)));
        voice->SetVolume(-100 * (i % 10));
        voice->SetPan(-5000 + 300 * i);
        voice->Play(true);
        voices.push_back(std::move(voice));
    }
    Platform::MusicStreams streams;
    std::string song = EncodeOgg(2, 44100, 20.0);
    uint32_t a = streams.CreateStream(Platform::MusicFileFromBytes(song));
    uint32_t b = streams.CreateStream(Platform::MusicFileFromBytes(song));
    uint32_t c = streams.CreateModule(Platform::MusicFileFromBytes(SoundTest::MakeModule(8)));
    for (uint32_t stream : {a, b, c})
    {
        streams.SetLooping(stream, true);
        streams.SetVolume(stream, 70);
        streams.Play(stream, true);
    }
    const int seconds = 60;
    std::vector<int16_t> out(2 * 44100 * static_cast<size_t>(seconds));
    double cpu = 0;
    for (auto _ : state)
    {
        double begin = ThreadCpuSeconds();
        // The null output's clock: the songs are decoded as they are mixed, and that is counted.
        Platform::AdvanceNullAudio(seconds * 1000, &out);
        cpu += ThreadCpuSeconds() - begin;
        benchmark::DoNotOptimize(out.data());
    }
    double perSecond = cpu / static_cast<double>(state.iterations()) / seconds;
    state.counters["cpu_s_per_audio_s"] = perSecond;
    state.counters["x_realtime"] = 1.0 / perSecond;
    state.counters["voices_playing"] = Platform::AudioMixer::Instance().PlayingVoices();
}
BENCHMARK(BM_Mix32VoicesAnd2OggStreamsAndAModule)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 3-minute stereo Ogg Vorbis file decoded into a sound buffer by the sound reader, against
// vorbisfile decoding the same file alone into memory, timed alternately in the same run.
void BM_DecodeOggIntoSoundBufferVsVorbisfile(benchmark::State& state)
{
    Platform::SetAudioBackend(Platform::AudioBackend::Null);
    static const std::string path = WriteTemp("song.ogg", EncodeOgg(2, 44100, 180.0));
    if (path.empty())
    {
        state.SkipWithError("the song cannot be written");
        return;
    }
    static int window;
    Tesk::DSoundManager manager(reinterpret_cast<HWND>(&window), false);
    double ours = 0;
    double peer = 0;
    for (auto _ : state)
    {
        double begin = ThreadCpuSeconds();
        bool ok = manager.ReadOggFile(1, path);
        ours += ThreadCpuSeconds() - begin;
        if (!ok)
            state.SkipWithError("the sound reader refused the file");
        manager.ReleaseSound(1);

        begin = ThreadCpuSeconds();
        OggVorbis_File file;
        ov_fopen(path.c_str(), &file);
        std::vector<char> pcm(static_cast<size_t>(ov_pcm_total(&file, -1)) * 4);
        size_t done = 0;
        int section = 0;
        while (done < pcm.size())
        {
            long n =
                ov_read(&file, pcm.data() + done,
                        static_cast<int>(std::min<size_t>(pcm.size() - done, 1 << 20)), 0, 2, 1, &section);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ov_clear(&file);
        peer += ThreadCpuSeconds() - begin;
        benchmark::DoNotOptimize(pcm.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reader_s"] = ours / n;
    state.counters["vorbisfile_s"] = peer / n;
    state.counters["ratio_reader_to_vorbisfile"] = ours / peer;
}
BENCHMARK(BM_DecodeOggIntoSoundBufferVsVorbisfile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    RunCounted(argc, argv,
               {"cpu_s_per_audio_s", "x_realtime", "voices_playing", "reader_s", "vorbisfile_s",
                "ratio_reader_to_vorbisfile"});
    benchmark::Shutdown();
    return 0;
}
