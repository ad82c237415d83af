// Start of the demo game (DemoGameRun.h): construction, Init, the loading thread, the title screen
// and the hand-over to the Board, up to the first frame presented with the main menu in it. The
// designed pauses (the loader's pause per group, the final splash's fade) cost the frames they draw
// on the stepped clock, not their length in real time.
//
// A player starts the game in a new process, where every page of memory is touched for the first
// time (which costs more than decoding into it): the main figure is therefore measured in a fresh
// process each time, from its spawn to the first frame with the menu, and broken down into phases.
// Its peer is libpng alone decoding, also in a fresh process, the three large pictures the start
// shows (the splash, the final splash and the menu's sheet). Shutdown is timed apart. The Google
// Benchmark runs repeat the start inside one process, on memory already touched.
// Goal: the first frame with the menu under 0.5 s.
#include <benchmark/benchmark.h>

#include "../tests/support/DemoGameRun.h"
#include "BestSeconds.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{

constexpr double kGoalSeconds = 0.5;
constexpr int kFreshRuns = 5;

using Clock = std::chrono::steady_clock;

// Clock readings of one start, in seconds from the moment the process was spawned.
struct StartPhases
{
    double mainEntered = 0; // loading and linking the program
    double firstStep = 0;   // construction, Init (window, display, 3D test, fonts, title) and one step
    double loaded = 0;      // the loading thread's group, under the title screen

    double menuMade = 0;  // the title screen's end, the Board, its cursors and the menu's scene
    double menuShown = 0; // the menu's first frame: its pictures and textures
    double shutdown = 0;  // shutdown and destruction, after the menu was shown
};

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The start to the first frame with the menu (or to its faded-in frame), with the phase readings.
bool RunToMenu(bool untilFadedIn, Clock::time_point origin, StartPhases* phases)
{
    bool reached = false;
    {
        DemoGameRun game;
        int presentsBefore = -1;
        bool firstStep = true;
        reached = game.StartAndRunUntil([&] {
            if (firstStep)
                phases->firstStep = Since(origin);
            firstStep = false;
            if (game.mLoadingThreadCompleted && phases->loaded == 0)
                phases->loaded = Since(origin);
            Tesk::MainMenu* menu = game.Menu();
            if (menu == nullptr)
                return false;
            if (presentsBefore < 0)
            {
                phases->menuMade = Since(origin);
                presentsBefore = game.mWindows.PresentCount();
            }
            return game.mWindows.PresentCount() > presentsBefore && (!untilFadedIn || menu->mFadeIn <= 0);
        });
        phases->menuShown = Since(origin);
    }
    phases->shutdown = Since(origin) - phases->menuShown;
    return reached;
}

void BM_StartToMainMenu(benchmark::State& state)
{
    for (auto _ : state)
    {
        StartPhases phases;
        if (!RunToMenu(state.range(0) != 0, Clock::now(), &phases))
            state.SkipWithError("the main menu never showed");
    }
}
BENCHMARK(BM_StartToMainMenu)
    ->ArgName("faded_in")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The big pictures of the start, decoded by libpng alone into fresh memory as 32-bit BGRA.
bool DecodeStartPicturesBare()
{
    const char* const paths[] = {"Data/images/splash1280.png", "Data/images/splash_final1280.png",
                                 "Data/MainMenu/MainMenu.png"};
    const std::string folder = DemoProgram::Folder() + "/";
    for (const char* path : paths)
    {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, (folder + path).c_str()))
            return false;
        image.format = PNG_FORMAT_BGRA;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            return false;
    }
    return true;
}

// In the child: the spawn time arrives as an argument; the readings go to stdout.
int RunChild(const char* mode, const char* originText)
{
    const Clock::time_point origin{Clock::duration{std::stoll(originText)}};
    StartPhases phases;
    phases.mainEntered = Since(origin);
    bool done = false;
    if (std::strcmp(mode, "--decode-once") == 0)
    {
        done = DecodeStartPicturesBare();
        phases.menuShown = Since(origin);
    }
    else
    {
        DemoProgram program;
        done = RunToMenu(false, origin, &phases);
    }
    std::printf("%d %.9f %.9f %.9f %.9f %.9f %.9f\n", done ? 1 : 0, phases.mainEntered, phases.firstStep,
                phases.loaded, phases.menuMade, phases.menuShown, phases.shutdown);
    return done ? 0 : 1;
}

// Runs this program again with mode and reads its phases; false when it failed.
bool RunFresh(const char* mode, StartPhases* phases)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const Clock::time_point origin = Clock::now();
    std::string originText = std::to_string(origin.time_since_epoch().count());
    char* argv[] = {self.data(), const_cast<char*>(mode), originText.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    int done = 0;
    return std::sscanf(output.c_str(), "%d %lf %lf %lf %lf %lf %lf", &done, &phases->mainEntered,
                       &phases->firstStep, &phases->loaded, &phases->menuMade, &phases->menuShown,
                       &phases->shutdown) == 7 &&
           done == 1;
}

// The fresh run with the earliest menu, of kFreshRuns; false when any failed.
bool BestFresh(const char* mode, StartPhases* best)
{
    bool all = true;
    best->menuShown = 1e9;
    for (int i = 0; i < kFreshRuns; ++i)
    {
        StartPhases phases;
        all = RunFresh(mode, &phases) && all;
        if (phases.menuShown > 0 && phases.menuShown < best->menuShown)
            *best = phases;
    }
    return all;
}

void PrintFreshStart()
{
    StartPhases start;
    StartPhases bare;
    if (!BestFresh("--start-once", &start) || !BestFresh("--decode-once", &bare))
        std::printf("a fresh start did not reach the main menu in every run\n");
    std::printf(
        "fresh process, spawn to the first frame with the main menu: best of %d %.1f ms; goal %.0f ms; "
        "%.2f of the goal\n",
        kFreshRuns, start.menuShown * 1000, kGoalSeconds * 1000, start.menuShown / kGoalSeconds);
    std::printf(
        "  phases: program loaded %.1f ms, Init and the first step %.1f ms, loading thread %.1f ms, "
        "title's end, Board and menu made %.1f ms, menu's first frame %.1f ms; shutdown after it %.1f ms\n",
        start.mainEntered * 1000, (start.firstStep - start.mainEntered) * 1000,
        (start.loaded - start.firstStep) * 1000, (start.menuMade - start.loaded) * 1000,
        (start.menuShown - start.menuMade) * 1000, start.shutdown * 1000);
    std::printf("  peer: libpng alone decoding the splash, the final splash and the menu's sheet in a fresh "
                "process: %.1f ms (%.1f ms from the spawn); the start takes %.2f times that\n",
                (bare.menuShown - bare.mainEntered) * 1000, bare.menuShown * 1000,
                start.menuShown / (bare.menuShown - bare.mainEntered));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 &&
        (std::strcmp(argv[1], "--start-once") == 0 || std::strcmp(argv[1], "--decode-once") == 0))
        return RunChild(argv[1], argv[2]);
    {
        DemoProgram program;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        bool reached = true;
        StartPhases phases;
        const double first =
            BestSeconds([&] { reached = RunToMenu(false, Clock::now(), &phases) && reached; });
        const double fadedIn =
            BestSeconds([&] { reached = RunToMenu(true, Clock::now(), &phases) && reached; });
        if (!reached)
            std::printf("the main menu did not show in every run\n");
        std::printf(
            "in one process (memory already touched), start to the first frame with the main menu and "
            "shutdown: best of five %.1f ms; to the main menu faded in: best of five %.1f ms\n",
            first * 1000, fadedIn * 1000);
    }
    PrintFreshStart();
    benchmark::Shutdown();
    return 0;
}
