// Reads a 64 MB file stored in a pak archive with PakFileRead and the same plain bytes from the disk
// with fread, in the same run, and prints the ratio.

#include "PakFile.h"
#include "PakFormat.h"
#include "PlatformFiles.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// 67,108,864 bytes, which still fits an int, so the int count from PakFileRead can be compared
// with it directly.
constexpr int FILE_SIZE = 64 << 20;

// Holds the two files on disk and one read buffer that both benchmarks fill, so neither side pays
// for allocating its own.
struct Fixture
{
    std::string folder;
    std::string plainPath;
    std::vector<char> buffer = std::vector<char>(FILE_SIZE);
    bool ready = false;

    Fixture()
    {
        // mkdtemp overwrites the six X's in place, so pattern holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tesk_pak_read_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        plainPath = folder + "/plain.bin";
        std::string bytes(FILE_SIZE, '\0');
        // The fixed seed gives the same bytes on every run. The top byte is kept because the low
        // bits of such a generator repeat after short periods.
        uint32_t state = 12345;
        for (char& c : bytes)
        {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        std::string error;
        // The order matters: the archive is packed from the plain file, and it can be added only
        // once written. The first failure stops the chain and leaves ready false.
        ready = Platform::WriteWholeFile(plainPath, bytes) &&
                Tesk::WritePakArchive(folder + "/bench.pak", {{"data\\big.bin", plainPath, {}}}, &error) &&
                Tesk::gPakInterface->AddArchive(folder + "/bench.pak");
    }

    ~Fixture()
    {
        // Both files go first, since rmdir removes only an empty folder.
        unlink(plainPath.c_str());
        unlink((folder + "/bench.pak").c_str());
        rmdir(folder.c_str());
    }
};

Fixture& GetFixture()
{
    // Built on the first call, which each benchmark makes before its timed loop, and destroyed at
    // program exit.
    static Fixture fixture;
    return fixture;
}

void BM_PakFileRead(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ready)
    {
        state.SkipWithError("could not build the archive");
        return;
    }
    for (auto _ : state)
    {
        // Opening and closing are timed here as they are in the fread benchmark.
        Tesk::PakFileHandle* handle = Tesk::PakFileOpen("data\\big.bin", "rb");
        int got = Tesk::PakFileRead(fixture.buffer.data(), 1, FILE_SIZE, handle);
        Tesk::PakFileClose(handle);
        if (got != FILE_SIZE)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(fixture.buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

void BM_PlainFread(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        FILE* file = fopen(fixture.plainPath.c_str(), "rb");
        // A file that cannot be opened counts as 0 bytes and is reported as a short read.
        size_t got = file != nullptr ? fread(fixture.buffer.data(), 1, FILE_SIZE, file) : 0;
        if (file != nullptr)
            fclose(file);
        if (got != static_cast<size_t>(FILE_SIZE))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(fixture.buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

BENCHMARK(BM_PakFileRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double pak = reporter.Find("BM_PakFileRead").realTime;
    const double plain = reporter.Find("BM_PlainFread").realTime;
    // Requiring both times to be positive keeps the division defined; 30 ms against 20 ms prints
    // 1.50.
    if (pak > 0 && plain > 0)
        std::printf("PakFileRead / fread time ratio: %.2f\n", pak / plain);
    benchmark::Shutdown();
    return 0;
}
