// The game's entry: the game in a window on the display, or, given "--frames", a run without a
// display that writes pictures of chosen frames (see HeadlessRun.h), or, given "--play", the replay
// of a kept demo against its checkpoints (see DemoReplayRun.h). A crashed game starts the
// program again with "-crashreport <hand-over file>" to show its report.
#include "AudioOutput.h"
#include "CrashCatcher.h"
#include "CrashReportMode.h"
#include "DemoReplayRun.h"
#include "DirectorPuzzleHost.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "HeadlessRun.h"
#include "MainMenu.h"
#include "MenuPlayer.h"
#include "ProgramStart.h"
#include "SessionEnd.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

bool WantsHeadlessRun(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Every run, the report window's too, ends through its own shutdown when the session ends.
    Platform::CatchSessionEnd();
    if (argc == 3 && std::strcmp(argv[1], "-crashreport") == 0)
    {
        Platform::ProgramStart start(argc, argv);
        return Tesk::RunCrashReportMode(argv[2], start.HasDisplay());
    }
    if (Program::WantsDemoReplay(argc, argv))
        return Program::RunDemoReplay(argc, argv);
    // The front screen and its running game.
    Tesk::SetMainMenuFactory(&Tesk::MainMenu::Create);
    Tesk::SetGameDirectorFactory(&Tesk::CreateMenuPlayer);
    // The puzzles a script can open.
    Tesk::RegisterTablePuzzles();
    if (WantsHeadlessRun(argc, argv))
    {
        Program::HeadlessOptions options;
        std::string error;
        if (!Program::ParseHeadlessOptions(argc, argv, options, error) || options.frames <= 0)
        {
            std::fprintf(stderr,
                         "tesk_game: %s\nusage: tesk_game [--frames N [--shot FRAME:FILE]... "
                         "[--move FRAME:X,Y]... [--click FRAME:X,Y]... [-record | -play] "
                         "[-demofile=FILE]]\n",
                         error.empty() ? "--frames N is needed" : error.c_str());
            return 2;
        }
        return Program::RunHeadless(options);
    }

    // The command line ("-record", "-play" and the rest) is kept for the application to read.
    Platform::ProgramStart start(argc, argv);
    if (!start.HasDisplay())
    {
        std::fprintf(stderr, "tesk_game: no display; run with --frames N to play without one\n");
        return 1;
    }
    Platform::SetAudioBackend(Platform::AudioBackend::Sdl);
    Tesk::gCrashStartsReportProcess = true;
    int status = 0;
    {
        auto app = std::make_unique<Tesk::GameApp>();
        app->Init();
        app->Start();
        // A recording that could not be kept is a failed run.
        if (!app->FinishDemoRecording())
            status = 1;
    }
    return status;
}
