// Reads a manifest of 100,000 images and sounds through the resource manager against the XML
// reader's tokens alone (the floor of any manifest reader), and looks every id up against a
// std::map keyed by std::string over the same ids; prints the ratios, and the heap a manifest of
// 100,000 and of 1,000,000 entries takes per entry and against the manifest's size.

#include "HeadlessWindowSystem.h"
#include "PlatformFiles.h"
#include "ResourceManager.h"
#include "TeskAppBase.h"
#include "XMLParser.h"

#include "PeerReporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The size of the parsed file and of the lookup list. It is also the item count each benchmark
// reports, so their rates compare per entry.
constexpr int kEntries = 100000;

// A temporary file's name, or empty.
std::string TemporaryPath()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tesk_resource_manifest_XXXXXX").string();
    // mkstemp creates the file and replaces the X's in the pattern with its real name. Only the
    // name is needed, so the descriptor is closed at once; the empty file stays until a caller
    // writes over it and unlinks it.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::string();
    close(fd);
    return pattern;
}

// Three images to a sound, each with an id and a path, as a game's manifest declares them.
std::string MakeManifest(int entries, std::vector<std::string>* ids)
{
    std::string manifest = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Game\">\n";
    char id[24];
    char line[128];
    for (int i = 0; i < entries; ++i)
    {
        // Every fourth entry, starting with 0, is a sound: SOUND_000000, then IMAGE_000001 to
        // IMAGE_000003. 100,000 entries give 25,000 sounds and 75,000 images.
        const bool image = i % 4 != 0;
        std::snprintf(id, sizeof id, "%s_%06d", image ? "IMAGE" : "SOUND", i);
        // Six digits cover indexes up to 999999, the last one of the largest manifest made here,
        // so each line is 54 characters and fits the buffer with room to spare.
        std::snprintf(line, sizeof line, "  <%s id=\"%s\" path=\"%s/item%06d\"/>\n",
                      image ? "Image" : "Sound", id, image ? "images" : "sounds", i);
        manifest += line;
        // The heap measurement passes null, as it needs only the text.
        if (ids != nullptr)
            ids->push_back(id);
    }
    manifest += "</Resources>\n</ResourceManifest>\n";
    return manifest;
}

// Shared by the benchmarks and the heap measurement. The clock comes before the window system that
// points to it, and ready turns true only after the manifest is on disk.
struct Fixture
{
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows{&clock};
    std::unique_ptr<Tesk::TeskAppBase> app;
    std::string path;
    std::size_t fileSize = 0;
    // Every id, shuffled, as callers ask for them.
    std::vector<std::string> ids;
    bool ready = false;

    Fixture()
    {
        path = TemporaryPath();
        if (path.empty())
            return;
        Platform::SetWindowSystem(&windows);
        app = std::make_unique<Tesk::TeskAppBase>();
        const std::string manifest = MakeManifest(kEntries, &ids);
        fileSize = manifest.size();
        // Shuffled after the text is built, so the file keeps its index order while the lookups
        // jump about the maps. The fixed seed repeats the same order on each run.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(57));
        ready = Platform::WriteWholeFile(path, manifest);
    }

    ~Fixture()
    {
        // The app is destroyed while the window system it was made under is still installed.
        app.reset();
        Platform::SetWindowSystem(nullptr);
        unlink(path.c_str());
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// A manager holding the whole manifest, made once for the lookups.
Tesk::ResourceManager& Parsed()
{
    // The lambda runs on the first call only. The manager is never deleted, so it has no teardown
    // at exit that would have to be ordered against the fixture's app.
    static Tesk::ResourceManager* manager = [] {
        auto* made = new Tesk::ResourceManager(GetFixture().app.get());
        made->ParseResourcesFile(GetFixture().path);
        return made;
    }();
    return *manager;
}

void BM_ManagerParse(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        // A new manager for each iteration makes every parse start empty. Its destruction falls
        // inside the timed body too, as the parser's does in BM_TokensOnly.
        Tesk::ResourceManager manager(fixture.app.get());
        if (!manager.ParseResourcesFile(fixture.path))
            state.SkipWithError(manager.GetErrorText().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_TokensOnly(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        Tesk::XMLParser parser;
        if (!parser.OpenFile(fixture.path))
            state.SkipWithError("manifest did not open");
        Tesk::XMLToken token;
        // The count gives the loop a result to keep. The items reported below are manifest
        // entries, not tokens, to match BM_ManagerParse.
        int tokens = 0;
        while (parser.NextToken(&token))
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ManagerLookup(benchmark::State& state)
{
    // Fetched before the loop, so the parse that the first call triggers is not timed.
    Tesk::ResourceManager& manager = Parsed();
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        std::size_t found = 0;
        // Each id is asked for both as an image and as a sound, though it was declared as only one
        // of them, so every pair of lookups holds one hit and one miss.
        for (const std::string& id : fixture.ids)
            found +=
                manager.GetImageAttributes(id).size() + static_cast<std::size_t>(manager.GetSound(id) + 1);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_StringMapLookup(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    // Two maps, like the manager's image and sound maps, keyed by owned strings.
    std::map<std::string, std::size_t> images;
    std::map<std::string, std::size_t> sounds;
    // The first letter separates IMAGE_ from SOUND_ ids. With the value 2 for each, one hit and
    // one miss per id make found 200,000 after a full round.
    for (const std::string& id : fixture.ids)
        (id[0] == 'I' ? images : sounds).emplace(id, 2);
    for (auto _ : state)
    {
        std::size_t found = 0;
        for (const std::string& id : fixture.ids)
        {
            const auto image = images.find(id);
            found += image != images.end() ? image->second : 0;
            const auto sound = sounds.find(id);
            found += sound != sounds.end() ? sound->second : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_ManagerParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TokensOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ManagerLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StringMapLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The heap the manager holds after parsing a manifest of that many entries.
void PrintHeapPerEntry(int entries)
{
    const std::string path = TemporaryPath();
    const std::string manifest = MakeManifest(entries, nullptr);
    if (path.empty() || !Platform::WriteWholeFile(path, manifest))
    {
        std::fprintf(stderr, "could not write the manifest of %d entries\n", entries);
        return;
    }
    malloc_trim(0);
    // Taken after the manifest text and path are allocated, so neither counts as the manager's.
    // The fixture must exist by now too, or building the app below would be counted; main sees to
    // that by checking it first.
    const double before = static_cast<double>(mallinfo2().uordblks);
    auto manager = std::make_unique<Tesk::ResourceManager>(GetFixture().app.get());
    const bool parsed = manager->ParseResourcesFile(path);
    // Read while the manager is alive, so the difference is what it keeps after parsing.
    // 20,000,000 bytes over 100,000 entries would print as 200 an entry.
    const double held = static_cast<double>(mallinfo2().uordblks) - before;
    unlink(path.c_str());
    if (!parsed)
    {
        std::fprintf(stderr, "%s\n", manager->GetErrorText().c_str());
        return;
    }
    std::printf(
        "heap, %d entries: %.0f bytes an entry (%.0f by its own count), %.2f times the manifest's %zu "
        "bytes\n",
        entries, held / entries, static_cast<double>(manager->GetManifestBytes()) / entries,
        held / static_cast<double>(manifest.size()), manifest.size());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // This check also builds the fixture, before any heap figure is taken.
    if (!GetFixture().ready)
    {
        std::fprintf(stderr, "could not write the manifest\n");
        return 1;
    }
    // Two sizes ten times apart show whether the cost per entry stays level as the manifest grows.
    // Both are measured before the benchmarks fill the heap with their own maps and managers.
    PrintHeapPerEntry(kEntries);
    PrintHeapPerEntry(10 * kEntries);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double parse = reporter.Find("BM_ManagerParse").realTime;
    const double tokens = reporter.Find("BM_TokensOnly").realTime;
    const double lookup = reporter.Find("BM_ManagerLookup").realTime;
    const double map = reporter.Find("BM_StringMapLookup").realTime;
    // A ratio needs both benchmarks, so a pair without two positive times prints nothing.
    if (parse > 0 && tokens > 0)
        std::printf("parse: manager %.2f ms, tokens alone %.2f ms, ratio %.2f\n", parse, tokens,
                    parse / tokens);
    if (lookup > 0 && map > 0)
        std::printf("lookup: manager %.2f ms, string maps %.2f ms, ratio %.2f\n", lookup, map, lookup / map);
    benchmark::Shutdown();
    return 0;
}
