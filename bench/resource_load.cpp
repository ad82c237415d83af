// Loads a manifest group of 200 PNG images and 50 WAV sounds through the resource manager, from
// main.pak and from the folder tree, and the same files with the bare readers (the image file
// reader and the sound manager's loader) in the same run; prints the times and the ratios.

#include "AudioOutput.h"
#include "DSoundManager.h"
#include "Folders.h"
#include "HeadlessWindowSystem.h"
#include "ImageLib.h"
#include "PakFormat.h"
#include "PakInterface.h"
#include "PlatformFiles.h"
#include "ResourceManager.h"
#include "SoundTestFiles.h"
#include "TeskAppBase.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Both counts apply to each of the two manifest groups, so one iteration of any benchmark handles
// 200 + 50 = 250 files.
constexpr int kImages = 200;
constexpr int kSounds = 50;
constexpr int kImageSide = 96;

// Gives the bare name, such as "img007". The manifest and the loaders use it without an extension,
// while the file on disk and the archive entry get ".png" added in MakeFiles, so all of them have
// to build the name here.
std::string ImageName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "img%03d", i);
    return name;
}

std::string SoundName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "snd%03d", i);
    return name;
}

// Holds all that the four benchmarks share. The window system takes the clock's address, so the
// clock is declared first and outlives it.
struct Fixture
{
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows{&clock};
    std::unique_ptr<Tesk::TeskAppBase> app;
    Tesk::DSoundManager* sounds = nullptr;
    std::string folder;
    std::vector<std::string> files;
    bool ready = false;

    // The window system and the null audio backend are installed before the app is made. An early
    // return or a failed step leaves ready false, which the benchmarks test before they touch app
    // or sounds.
    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tesk_resource_load_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        Platform::SetWindowSystem(&windows);
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        app = std::make_unique<Tesk::TeskAppBase>();
        // The same sound manager serves both sides: the app reaches it through mSoundManager, and
        // BareReaders calls it through this pointer.
        sounds = new Tesk::DSoundManager(reinterpret_cast<HWND>(this), false);
        app->mSoundManager = sounds;
        // The order matters. The files must exist before the archive is added, and "resources.xml"
        // is a relative name that resolves only once the current folder is the temporary one. The
        // chain stops at the first failure.
        ready = MakeFiles() && Platform::SetCurrentFolder(folder) &&
                Tesk::gPakInterface->AddArchive(folder + "/main.pak") &&
                app->mResourceManager->ParseResourcesFile("resources.xml");
    }

    ~Fixture()
    {
        // The app goes while its window system is still installed. Files are removed before the
        // folders that hold them, and the inner folder before the outer.
        app.reset();
        Platform::SetWindowSystem(nullptr);
        for (const std::string& file : files)
            unlink(file.c_str());
        Platform::RemoveFolder(folder + "/tree");
        Platform::RemoveFolder(folder);
    }

    bool Write(const std::string& name, const std::string& bytes)
    {
        // The path is recorded before the write, so the destructor also removes a file that was
        // only partly written. Callers rely on files.back() being this path afterwards.
        files.push_back(folder + "/" + name);
        return Platform::WriteWholeFile(files.back(), bytes);
    }

    bool MakeFiles()
    {
        if (!Platform::MakeFolder(folder + "/tree"))
            return false;
        std::vector<Tesk::PakSourceFile> stored;
        std::string manifest = "<ResourceManifest>";
        for (const char* source : {"pak", "tree"})
        {
            // Each group sets its own default path and id prefix, so the same 250 names appear
            // twice in the manifest, once as "pak_" and once as "tree_" entries.
            manifest += std::string("<Resources id=\"") + source + "\"><SetDefaults path=\"" + source +
                        "\" idprefix=\"" + source + "_\"/>";
            for (int i = 0; i < kImages; ++i)
                manifest += "<Image path=\"" + ImageName(i) + "\" nopal=\"\"/>";
            for (int i = 0; i < kSounds; ++i)
                manifest += "<Sound path=\"" + SoundName(i) + "\"/>";
            manifest += "</Resources>";
        }
        manifest += "</ResourceManifest>";
        if (!Write("resources.xml", manifest))
            return false;

        for (int i = 0; i < kImages; ++i)
        {
            auto* bits = new std::uint32_t[kImageSide * kImageSide];
            // Unsigned arithmetic wraps, the mask keeps 24 bits of colour and the top byte makes
            // the pixel opaque: i = 0, p = 1 gives 0xFF3779B1. The term with i makes each picture
            // differ.
            for (int p = 0; p < kImageSide * kImageSide; ++p)
                bits[p] = 0xFF000000u | static_cast<std::uint32_t>((p * 2654435761u + i * 97u) & 0x00FFFFFFu);
            Tesk::ImageLib::Image image(kImageSide, kImageSide, bits);
            const std::string name = "tree/" + ImageName(i) + ".png";
            files.push_back(folder + "/" + name);
            if (!Tesk::ImageLib::WritePNG(files.back(), &image))
                return false;
            stored.push_back({"pak\\" + ImageName(i) + ".png", files.back(), {}});
        }
        for (int i = 0; i < kSounds; ++i)
        {
            std::vector<int16_t> samples(4410);
            // 4410 samples at 44100 a second last 0.1 s. The peak of 8000 stays well inside 16
            // bits, and the factor i + 1 gives each file its own pitch.
            for (std::size_t s = 0; s < samples.size(); ++s)
                samples[s] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(s) * (i + 1)));
            const std::string name = "tree/" + SoundName(i) + ".wav";
            if (!Write(name, SoundTest::MakePcmWave(1, 44100, samples)))
                return false;
            stored.push_back({"pak\\" + SoundName(i) + ".wav", files.back(), {}});
        }
        std::string error;
        files.push_back(folder + "/main.pak");
        return Tesk::WritePakArchive(files.back(), stored, &error);
    }
};

Fixture& GetFixture()
{
    // Built on the first call, which both benchmark bodies make before their timed loop, and
    // destroyed at program exit.
    static Fixture fixture;
    return fixture;
}

void ManagerGroup(benchmark::State& state, const char* group)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ready)
    {
        state.SkipWithError("could not build the resource files");
        return;
    }
    Tesk::ResourceManager& manager = *fixture.app->mResourceManager;
    for (auto _ : state)
    {
        if (!manager.LoadResources(group))
            state.SkipWithError(manager.GetErrorText().c_str());
        // Emptying the group stays off the clock. Without it the next iteration would ask for a
        // group that is already loaded.
        state.PauseTiming();
        manager.DeleteResources(group);
        fixture.app->CleanSharedImages();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kSounds));
}

void BareReaders(benchmark::State& state, const char* source)
{
    Fixture& fixture = GetFixture();
    if (!fixture.ready)
    {
        state.SkipWithError("could not build the resource files");
        return;
    }
    const std::string prefix = std::string(source) + "/";
    // Allocated once outside the loop, so the timed part holds only the loading.
    std::vector<Tesk::ImageLib::Image*> images(kImages);
    for (auto _ : state)
    {
        for (int i = 0; i < kImages; ++i)
            images[static_cast<std::size_t>(i)] = Tesk::ImageLib::LoadImageFile(prefix + ImageName(i), true);
        for (int i = 0; i < kSounds; ++i)
            if (!fixture.sounds->LoadSoundAt(i, prefix + SoundName(i)))
                state.SkipWithError("sound did not load");
        // The pictures and sounds are released with the clock stopped, as in ManagerGroup, so both
        // sides time loading alone and start each iteration with nothing held.
        state.PauseTiming();
        for (Tesk::ImageLib::Image*& image : images)
        {
            if (image == nullptr)
                state.SkipWithError("image did not load");
            delete image;
            image = nullptr;
        }
        for (int i = 0; i < kSounds; ++i)
            fixture.sounds->ReleaseSound(i);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kSounds));
}

void BM_ManagerPak(benchmark::State& state)
{
    ManagerGroup(state, "pak");
}
void BM_BarePak(benchmark::State& state)
{
    BareReaders(state, "pak");
}
void BM_ManagerTree(benchmark::State& state)
{
    ManagerGroup(state, "tree");
}
void BM_BareTree(benchmark::State& state)
{
    BareReaders(state, "tree");
}

BENCHMARK(BM_ManagerPak)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BarePak)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ManagerTree)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareTree)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* source : {"Pak", "Tree"})
    {
        const double manager = reporter.Find(std::string("BM_Manager") + source).realTime;
        const double bare = reporter.Find(std::string("BM_Bare") + source).realTime;
        // Both times must be positive, which also keeps the division valid. A manager time of 12
        // ms against 10 ms gives a ratio of 1.20.
        if (manager > 0 && bare > 0)
            std::printf("%s: resource manager %.2f ms, bare readers %.2f ms, ratio %.2f\n", source, manager,
                        bare, manager / bare);
    }
    benchmark::Shutdown();
    return 0;
}
