// Text-mode reads of a disk file of CR LF lines (CR LF turned into LF) against binary reads of the
// same file and plain fread, in the same run. The file is larger than the processor's last cache
// (twice its size, from 64 to 256 MB), so that neither reader finds it warmed there by the other;
// the text read and fread then run in turns, and the median of their ratios is printed with the
// lowest and highest, by the wall clock and by processor time.
#include "PakFile.h"

#include "BestSeconds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kChunk = 64 << 10;
constexpr int kTurns = 15;

long long FileSizeForCache()
{
    const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return std::clamp<long long>(2LL * std::max(cache, 0L), 64LL << 20, 256LL << 20);
}

const long long kFileSize = FileSizeForCache();

struct Fixture
{
    std::string path;
    std::vector<char> buffer = std::vector<char>(kChunk);

    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tesk_text_mode_XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            return;
        close(fd);
        path = pattern;
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(kFileSize));
        unsigned state = 12345;
        while (bytes.size() < static_cast<std::size_t>(kFileSize))
        {
            state = state * 1103515245u + 12345u;
            bytes.append(10 + (state >> 16) % 60, static_cast<char>('a' + (state >> 8) % 26));
            bytes += "\r\n";
        }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            path.clear();
        if (file != nullptr)
            std::fclose(file);
    }
    ~Fixture()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

long long ReadWithPak(const char* mode)
{
    Fixture& f = GetFixture();
    Tesk::PakFileHandle* handle = Tesk::PakFileOpen(f.path.c_str(), mode);
    if (handle == nullptr)
        return 0;
    long long total = 0;
    int got;
    while ((got = Tesk::PakFileRead(f.buffer.data(), 1, kChunk, handle)) > 0)
        total += got;
    Tesk::PakFileClose(handle);
    return total;
}

long long ReadWithFread()
{
    Fixture& f = GetFixture();
    std::FILE* file = std::fopen(f.path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    long long total = 0;
    std::size_t got;
    while ((got = std::fread(f.buffer.data(), 1, kChunk, file)) > 0)
        total += static_cast<long long>(got);
    std::fclose(file);
    return total;
}

long long CharsWithPak(const char* mode)
{
    Tesk::PakFileHandle* handle = Tesk::PakFileOpen(GetFixture().path.c_str(), mode);
    if (handle == nullptr)
        return 0;
    long long total = 0;
    while (Tesk::PakFileGetChar(handle) != -1)
        ++total;
    Tesk::PakFileClose(handle);
    return total;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * kFileSize);
}

void BM_ReadText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWithPak("r"));
    SetBytes(state);
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

void BM_ReadBinary(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWithPak("rb"));
    SetBytes(state);
}
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);

void BM_Fread(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWithFread());
    SetBytes(state);
}
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);

void BM_GetCharText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CharsWithPak("r"));
    SetBytes(state);
}
BENCHMARK(BM_GetCharText)->Unit(benchmark::kMillisecond);

void BM_GetCharBinary(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CharsWithPak("rb"));
    SetBytes(state);
}
BENCHMARK(BM_GetCharBinary)->Unit(benchmark::kMillisecond);

// The wall time and the processor time (the system's copies included) of one whole read: where
// the two ratios differ, other programs of a loaded machine took turns from the readers.
struct Times
{
    double wall, processor;
};

template <class Read> Times TimeOf(Read read)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t startClock = std::clock();
    benchmark::DoNotOptimize(read());
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(std::clock() - startClock) / CLOCKS_PER_SEC};
}

struct Ratios
{
    std::vector<double> wall, processor;
};

// fread's times over the text read's in turns, each turn starting with the other reader, sorted.
Ratios AlternatedRatios()
{
    const auto text = [] { return ReadWithPak("r"); };
    Ratios ratios;
    for (int turn = 0; turn < kTurns; ++turn)
    {
        Times textTimes, freadTimes;
        if (turn % 2 == 0)
        {
            textTimes = TimeOf(text);
            freadTimes = TimeOf(ReadWithFread);
        }
        else
        {
            freadTimes = TimeOf(ReadWithFread);
            textTimes = TimeOf(text);
        }
        ratios.wall.push_back(freadTimes.wall / textTimes.wall);
        ratios.processor.push_back(freadTimes.processor / textTimes.processor);
    }
    std::sort(ratios.wall.begin(), ratios.wall.end());
    std::sort(ratios.processor.begin(), ratios.processor.end());
    return ratios;
}

void PrintRatios(const char* clock, const std::vector<double>& ratios)
{
    std::printf("text read / fread over %d alternated turns (%s): median %.2f, lowest %.2f, highest %.2f\n",
                kTurns, clock, ratios[ratios.size() / 2], ratios.front(), ratios.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (GetFixture().path.empty())
    {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double text = BestSeconds([] { return ReadWithPak("r"); });
    const double binary = BestSeconds([] { return ReadWithPak("rb"); });
    const double fread = BestSeconds([] { return ReadWithFread(); });
    const double charsText = BestSeconds([] { return CharsWithPak("r"); });
    const double charsBinary = BestSeconds([] { return CharsWithPak("rb"); });
    std::printf("file %lld MB; best of 5, MB/s: text read %.0f  binary read %.0f  fread %.0f\n",
                kFileSize >> 20, kFileSize / text / 1e6, kFileSize / binary / 1e6, kFileSize / fread / 1e6);
    const Ratios ratios = AlternatedRatios();
    PrintRatios("wall clock", ratios.wall);
    PrintRatios("processor time", ratios.processor);
    std::printf("MB/s: text GetChar %.0f  binary GetChar %.0f  ratio (text / binary) %.2f\n",
                kFileSize / charsText / 1e6, kFileSize / charsBinary / 1e6, charsBinary / charsText);
    return 0;
}
