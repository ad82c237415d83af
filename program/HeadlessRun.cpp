/*
 * Reads the command line into shots, pointer moves and game arguments, then drives the game on
 * simulated time. RunHeadless installs the command line and window system, loads the app and calls
 * ProcessStep until it has shut down. ProcessStep keeps the clock moving and calls EndFrame for
 * each frame that has passed, which writes pictures and injects pointer input. Pictures that
 * cannot be written are counted, and the count decides the exit code together with the demo
 * recording's result.
 */
#include "HeadlessRun.h"

#include "CommandLine.h"
#include "FramePicture.h"
#include "GameApp.h"
#include "HeadlessWindowSystem.h"
#include "SteppedGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Program
{

namespace
{

constexpr std::uint32_t kFrameMs = 10;

// Whole decimal from text, the rest of it in end; false for no digits or a value out of range.
bool ReadNumber(const char* text, int& out, const char** end)
{
    char* stop = nullptr;
    long value = std::strtol(text, &stop, 10);
    // strtol leaves stop at text when it finds no digits, and clamps a value too large for long,
    // which the upper limit then refuses.
    if (stop == text || value < 0 || value > 10000000)
        return false;
    out = static_cast<int>(value);
    *end = stop;
    return true;
}

bool ParseShot(const char* text, HeadlessShot& shot)
{
    const char* rest = nullptr;
    // For "300:out.png" the frame is 300 and rest stands on the colon. Only that first colon
    // separates, so the path may contain others; "300:" has no path and is refused.
    if (!ReadNumber(text, shot.frame, &rest) || *rest != ':' || rest[1] == '\0')
        return false;
    shot.path = rest + 1;
    return true;
}

bool ParseMove(const char* text, HeadlessMove& move)
{
    const char* rest = nullptr;
    // Each part starts where the last one stopped: "120:40,25" gives frame 120, x 40 and y 25. The
    // final test refuses trailing text.
    return ReadNumber(text, move.frame, &rest) && *rest == ':' && ReadNumber(rest + 1, move.x, &rest) &&
           *rest == ',' && ReadNumber(rest + 1, move.y, &rest) && *rest == '\0';
}

} // namespace

bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const char* rest = nullptr;
        // Stays false for an unknown option, a missing value and an unreadable one, so all three
        // end in the same error below.
        bool read = false;
        if (argument[0] == '-' && argument[1] != '-' && argument[1] != '\0')
        {
            options.gameArguments.emplace_back(argument);
            continue;
        }
        if (std::strcmp(argument, "--frames") == 0 && value != nullptr)
            read = ReadNumber(value, options.frames, &rest) && *rest == '\0';
        else if (std::strcmp(argument, "--shot") == 0 && value != nullptr)
        {
            options.shots.emplace_back();
            read = ParseShot(value, options.shots.back());
        }
        else if ((std::strcmp(argument, "--move") == 0 || std::strcmp(argument, "--click") == 0) &&
                 value != nullptr)
        {
            // Added before it is parsed, so a failed parse leaves a half-filled entry behind;
            // options are not for use after a false return.
            options.moves.emplace_back();
            read = ParseMove(value, options.moves.back());
            // The first letter after the dashes tells "--click" from "--move".
            options.moves.back().click = argument[2] == 'c';
        }
        if (!read)
        {
            error = std::string("cannot read the argument ") + argument +
                    (value != nullptr ? std::string(" ") + value : "");
            return false;
        }
        // Steps over the value just read; the loop's own increment steps over the option.
        ++i;
    }
    return true;
}

namespace
{

// The game on a stepped clock. Frames are counted in every step, including the steps of nested
// loops (the hand-over from the title screen, modal dialogs), so that shots and moves happen at
// their frame wherever the game is: a step that leaves the clock where it was moves it on by a
// millisecond, and every 10 ms ends a frame.
class SteppedGameApp : public Tesk::GameApp
{
public:
    SteppedGameApp(const HeadlessOptions& options, Platform::SteppedClock& clock,
                   Platform::HeadlessWindowSystem& windows)
        : mOptions(options), mClock(clock), mWindows(windows), mStart(clock.NowMs())
    {
    }

    bool ProcessStep(bool* updated) override
    {
        // Compared after the step: without the extra millisecond, a loop that waits without
        // advancing the clock would never reach its next frame.
        const std::uint32_t before = mClock.NowMs();
        bool running = GameApp::ProcessStep(updated);
        if (mClock.NowMs() == before)
            mClock.Advance(1);
        // Frame n ends n * 10 ms after mStart. One step may end several: if the clock goes from 0
        // to 35 ms, frames 1, 2 and 3 end here in turn.
        while (mFrame <= mOptions.frames &&
               mClock.NowMs() - mStart >= static_cast<std::uint32_t>(mFrame) * kFrameMs)
            EndFrame();
        // Reached once the last frame has ended and its shots are written. With 3 frames, mFrame
        // becomes 4 at 30 ms.
        if (mFrame > mOptions.frames && !mShutdown)
            Shutdown();
        return running;
    }

    // Frames count from here: the end of the load.
    void StartFrames() { mStart = mClock.NowMs(); }

    int mFailures = 0;

private:
    void EndFrame()
    {
        // Shots come before the count goes up and moves after it. Input for frame 5 is thus
        // injected as frame 4 ends, so the game can respond during frame 5 and a shot of frame 5
        // can show the result.
        for (const HeadlessShot& shot : mOptions.shots)
            if (shot.frame == mFrame && !PlayThrough::WriteFramePicture(mWindows.LastFrame(), shot.path))
            {
                std::fprintf(stderr, "cannot write the picture %s\n", shot.path.c_str());
                ++mFailures;
            }
        ++mFrame;
        for (const HeadlessMove& move : mOptions.moves)
            if (move.frame == mFrame)
            {
                // The pointer is moved to the point first, so a click's press and release follow a
                // move to the same place.
                mWindows.InjectMouseMove(mHWnd, move.x, move.y);
                if (move.click)
                {
                    mWindows.InjectMouseButton(mHWnd, WM_LBUTTONDOWN, move.x, move.y);
                    mWindows.InjectMouseButton(mHWnd, WM_LBUTTONUP, move.x, move.y);
                }
            }
    }

    // Held by reference, so options, clock and windows must outlive the app, as they do in
    // RunHeadless.
    const HeadlessOptions& mOptions;
    Platform::SteppedClock& mClock;
    Platform::HeadlessWindowSystem& mWindows;
    std::uint32_t mStart;
    int mFrame = 1;
};

} // namespace

int RunHeadless(const HeadlessOptions& options)
{
    // The program name takes the usual first place, ahead of the game's own arguments. The
    // pointers lead into options, which outlasts this call.
    std::vector<const char*> commandLine{"tesk_game"};
    for (const std::string& argument : options.gameArguments)
        commandLine.push_back(argument.c_str());
    Platform::SetCommandLine(static_cast<int>(commandLine.size()), commandLine.data());
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock, 1280, 800);
    Platform::SetWindowSystem(&windows);
    int failures = 0;
    {
        // The inner block destroys the app while the window system is still installed.
        auto app = std::make_unique<SteppedGameApp>(options, clock, windows);
        app->Init();
        PlayThrough::LoadOnSteppedClock(*app, clock);
        // Must follow the load, or the time spent loading would count as frames.
        app->StartFrames();
        windows.ShowAppWindow(app->mHWnd, SW_SHOW);
        while (!app->mShutdown)
        {
            // A shutdown the game asks for itself ends the run early, without waiting for the
            // remaining frames.
            if (app->mShutdownRequested)
                app->Shutdown();
            else
                app->ProcessStep(nullptr);
        }
        failures = app->mFailures;
        if (!app->FinishDemoRecording())
            ++failures;
    }
    // Both settings are cleared before the local window system and argument list they were given
    // go out of scope.
    Platform::SetWindowSystem(nullptr);
    Platform::SetCommandLine(0, nullptr);
    return failures == 0 ? 0 : 1;
}

} // namespace Program
