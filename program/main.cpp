// The game's entry: the game in a window on the display, or, given "--frames", a run without a
// display that writes pictures of chosen frames (see HeadlessRun.h).
#include "AudioOutput.h"
#include "GameApp.h"
#include "HeadlessRun.h"
#include "SdlWindowSystem.h"
#include "WindowSystem.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    Program::HeadlessOptions options;
    std::string error;
    if (!Program::ParseHeadlessOptions(argc, argv, options, error))
    {
        std::fprintf(stderr,
                     "tesk_game: %s\nusage: tesk_game [--frames N [--shot FRAME:FILE]... "
                     "[--move FRAME:X,Y]... [--click FRAME:X,Y]...]\n",
                     error.c_str());
        return 2;
    }
    if (options.frames > 0)
        return Program::RunHeadless(options);

    std::unique_ptr<Platform::SdlWindowSystem> display = Platform::SdlWindowSystem::Open();
    if (!display)
    {
        std::fprintf(stderr, "tesk_game: no display; run with --frames N to play without one\n");
        return 1;
    }
    Platform::SetWindowSystem(display.get());
    Platform::SetAudioBackend(Platform::AudioBackend::Sdl);
    {
        auto app = std::make_unique<Tesk::GameApp>();
        app->Init();
        app->Start();
    }
    Platform::SetWindowSystem(nullptr);
    return 0;
}
