// Text-mode reads of a 32 MB disk file of CR LF lines (CR LF turned into LF) against binary reads
// of the same file and plain fread, in the same run; prints the ratios.
#include "PakFile.h"

#include "BestSeconds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kFileSize = 32 << 20;
constexpr int kChunk = 64 << 10;

struct Fixture
{
    std::string path;
    std::vector<char> buffer = std::vector<char>(kChunk);

    Fixture()
    {
        char pattern[] = "/tmp/tesk_text_mode_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            return;
        close(fd);
        path = pattern;
        std::string bytes;
        bytes.reserve(kFileSize);
        unsigned state = 12345;
        while (bytes.size() < kFileSize)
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
    std::printf("MB/s: text read %.0f  binary read %.0f  fread %.0f  ratio (text / fread) %.2f\n",
                kFileSize / text / 1e6, kFileSize / binary / 1e6, kFileSize / fread / 1e6, fread / text);
    std::printf("MB/s: text GetChar %.0f  binary GetChar %.0f  ratio (text / binary) %.2f\n",
                kFileSize / charsText / 1e6, kFileSize / charsBinary / 1e6, charsBinary / charsText);
    return 0;
}
