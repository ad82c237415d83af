// The end of the process on a fatal error: its status, the boxes other threads asked for, and the
// threads that must not run on while the process's end destroys its static objects.
#include "AudioMixer.h"
#include "AudioOutput.h"
#include "HeadlessApp.h"
#include "PlatformThreads.h"
#include "ResourceManager.h"
#include "ScopedUserHome.h"
#include "SoundInstance.h"
#include "SoundManager.h"
#include "SoundTestFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace
{

std::atomic<bool> gFatalExitLoaderRuns{false};
Tesk::TeskAppBase* gFatalExitApp = nullptr;

// Loads for as long as the program runs, as a long load does.
class EndlessLoadApp : public Tesk::TeskAppBase
{
public:
    EndlessLoadApp()
    {
        mProductName = "FatalExitProduct";
        mRegKey = "Tesk\\FatalExit";
        mWidth = 320;
        mHeight = 200;
    }
    bool ChangeDirHook(const std::string&) override { return true; }
    void LoadingThreadProc() override
    {
        gFatalExitLoaderRuns = true;
        while (!mShutdown)
        {
            ++mCompletedLoadingThreadTasks;
            Platform::SleepMilliseconds(1);
        }
        gFatalExitLoaderRuns = false;
    }
};

// Whether the device still pulls the mix. It pulls a block every 23 ms: a running one moves the
// mixer's clock long before the bound, however busy the machine, and a stopped one never does.
bool TheMixerStillMoves()
{
    const std::uint64_t mixed = Platform::AudioMixer::Instance().MixedFrames();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Platform::AudioMixer::Instance().MixedFrames() == mixed)
    {
        if (std::chrono::steady_clock::now() >= bound)
            return false;
        Platform::SleepMilliseconds(1);
    }
    return true;
}

// Registered last, it runs first of what the process's end runs: before any static object goes.
void FailIfTheAppStillRuns()
{
    const char* running = nullptr;
    if (gFatalExitLoaderRuns)
        running = "the loading thread";
    else if (gFatalExitApp->mCursorThread != nullptr && gFatalExitApp->mCursorThread->IsRunning())
        running = "the cursor thread";
    else if (TheMixerStillMoves())
        running = "the sound";
    if (running == nullptr)
        return;
    std::fprintf(stderr, "%s still runs as the process ends\n", running);
    std::_Exit(3);
}

void WaitFor(const std::function<bool()>& done)
{
    while (!done())
        Platform::SleepMilliseconds(1);
}

// What keeps the scene from being set up, and the end of the process for it.
[[noreturn]] void SetUpFailed(const char* what)
{
    std::fprintf(stderr, "not set up: %s\n", what);
    std::_Exit(4);
}

// A fatal error while the loading thread loads, the cursor thread follows the pointer and a sound
// plays through a device of its own thread.
void RaiseAFatalErrorWhileLoadingAndPlaying(const std::string& tone, const std::string& missing)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Platform::SetAudioBackend(Platform::AudioBackend::Sdl);
    TeskTest::HeadlessBackend backend;
    EndlessLoadApp app;
    gFatalExitApp = &app;
    app.mCommandLineParsed = true;
    app.Init();
    if (!app.mSoundManager->IsInitialized())
        SetUpFailed("no sound device");
    const int id = app.mSoundManager->LoadSound(tone);
    if (id < 0 || !app.mSoundManager->GetSoundInstance(id)->Play(true, false))
        SetUpFailed("the sound does not play");
    app.StartCursorThread();
    app.StartLoadingThread();
    const std::uint64_t mixed = Platform::AudioMixer::Instance().MixedFrames();
    WaitFor([&] {
        return app.mCompletedLoadingThreadTasks > 0 && Platform::AudioMixer::Instance().MixedFrames() > mixed;
    });
    std::atexit(FailIfTheAppStillRuns);
    app.mResourceManager->ParseResourcesFile(missing);
    app.ShowResourceError(true);
}

} // namespace

TEST(FatalExitDeathTest, AFatalErrorWhileTheLoadingThreadAndTheSoundRunEndsWithItsStatusAndStopsThemFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TeskTest::ScopedUserHome home;
    TeskTest::TempDir dir;
    dir.Write("tone.ogg", SoundTest::EncodeOgg(2, 44100, SoundTest::Sine(2, 44100, 44100, 440.0, 0.5)));
    // Sounds are named without their extension.
    const std::string tone = dir.File("tone");
    EXPECT_EXIT(RaiseAFatalErrorWhileLoadingAndPlaying(tone, dir.File("none.xml")),
                ::testing::ExitedWithCode(1), "Resource file not found: .*none.xml");
}

TEST(FatalExitDeathTest, TheBoxesOtherThreadsAskedForAreShownBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    std::thread loader([&] { app.PopupA("The loader's failure"); });
    loader.join();
    EXPECT_TRUE(backend.windows.MessageBoxes().empty());
    EXPECT_EXIT(app.DoExit(1), ::testing::ExitedWithCode(1), "The loader's failure");
}

namespace
{

// Loads until told to stop, and then asks for a box: after the main thread's last step.
class LastWordLoadApp : public Tesk::TeskAppBase
{
public:
    void LoadingThreadProc() override
    {
        gFatalExitLoaderRuns = true;
        while (!mShutdown)
            Platform::SleepMilliseconds(1);
        PopupA("The loader's last word");
    }
};

void EndWhileTheLoaderRuns()
{
    TeskTest::HeadlessBackend backend;
    LastWordLoadApp app;
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    app.StartLoadingThread();
    WaitFor([] { return gFatalExitLoaderRuns.load(); });
    app.DoExit(1);
}

} // namespace

TEST(FatalExitDeathTest, ABoxAskedForWhileTheThreadsStopIsWrittenToTheTerminal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndWhileTheLoaderRuns(), ::testing::ExitedWithCode(1),
                "\\[FATAL ERROR\\] The loader's last word");
}
