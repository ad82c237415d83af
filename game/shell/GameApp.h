#pragma once

#include "IntroHost.h"
#include "IntroVideoFactory.h"
#include "PlatformThreads.h"
#include "SceneRoster.h"
#include "SceneSounds.h"
#include "TeskAppBase.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Tesk
{

class Board;
class KivFile;
class TitleScreen;

// The game's application: fixes its identity and screen size, reads its own settings and the
// language file, loads behind the title screen and hands over to the Board, plays named sounds.
class GameApp : public TeskAppBase, public SceneSoundPlayer, public IntroHost
{
public:
    // programFolder becomes the working folder (the folder of the executable by default; tests
    // give their own). An empty folder leaves the working folder as it is.
    explicit GameApp(const std::string& programFolder);
    GameApp();
    ~GameApp() override;

    void ButtonPress(int id) override;
    void LoadingThreadCompleted() override;
    void LoadingThreadProc() override;
    Dialog* NewDialog(int id, bool modal, const std::string& header, const std::string& lines,
                      const std::string& footer, int buttonMode) override;
    void Shutdown() override;
    void Init() override;
    void GotFocus() override;
    void LostFocus() override;
    void UpdateFraction(float fraction) override;
    void StopThreads() override;
    // A game in play is saved, as a quit saves it.
    void KeepPlayBeforeFatalEnd() override;

    // False when the file cannot be read or is not well-formed (nothing stored then).
    bool LoadLanguageFile(const char* path);
    // Called by the title screen when it closes.
    void CreateBoard();
    // Loads the scene's pictures. A dialog or screen carries its buttons in its scene's objects and on
    // its sheet: without its tables, all its objects or its sheet it could be neither used nor
    // left, so each ends the program naming the file (EndPlayWithFatalError).
    void RequireScene(KivFile& scene);
    // The stage's scenes (SceneRoster), checked before play without decoding their sheets: the first
    // one that could be neither used nor left ends the program as a fatal error naming its file,
    // saving nothing. made is one of them already made.
    void CheckStageScenes(SceneStage stage, const KivFile* made);
    // True while the Board's fade-in from black is in its first part.
    bool IsFading();
    // Restarts the Board's fade-in on behalf of requester (see ScreenFade::Restart).
    void StartFade(const void* requester) override;
    // The Board's cursor from the named object of the cursor scene; null hides it.
    void SetCursorByName(const char* name) override;

    // Plays (or with release, unloads) the sound "Sounds/" + name at a random volume between the
    // bounds; the first use of a name loads and caches it.
    bool PlaySound(const char* name, float minVolume, float maxVolume, bool release, bool loop);
    void ReleaseSounds();
    // Scenes play named sounds at full volume, once.
    bool PlaySound(const std::string& name) override;

    TitleScreen* mTitleScreen = nullptr;
    Board* mBoard = nullptr;
    float mGamma = 0.5f;
    std::vector<std::string> mSoundNames;
    std::vector<int> mSoundIds;
    // The pause after each resource the loading thread loads, so that the title screen shows the
    // progress; tests set it to 0.
    int mLoadingPauseMs = 50;
    // Waits until the application's clock has moved milliseconds on from start (or the program
    // shuts down).
    void PauseOnAppClock(std::uint32_t start, int milliseconds);
    // Set by the loading thread after each resource; the main thread then repaints the title screen.
    std::atomic<bool> mTitleRepaintPending{false};
    // Set by the loading thread when a resource failed; the main thread shows the error and ends.
    std::atomic<bool> mLoadFailed{false};
    // Decodes the final splash and the main menu's pictures into the preloaded images from the end
    // of the framework's Init on; the loading thread waits for it before it ends.
    Platform::Thread mStartPictureLoader;
    // Makes the videos scene objects play, through the cut-scene player.
    IntroVideoFactory mVideoFactory{this};

private:
    bool mEndingPlay = false;
};

extern GameApp* gGameApp;

} // namespace Tesk
