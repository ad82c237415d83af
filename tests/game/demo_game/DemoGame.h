// The demo game as built beside the program: a player over the program folder's tree, with the
// language file read, a screen of 1280 x 800 and a log of what the director reports.
#pragma once

#include "DirectorServices.h"
#include "MemoryImage.h"
#include "Player.h"
#include "ProfileInfo.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace DemoGameTest
{

// The program folder the build fills with the demo tree and main.pak.
std::string ProgramFolder();
// Writes the picture, made opaque, as a PNG file; false when it cannot be written.
bool WriteShot(Tesk::MemoryImage& image, const std::string& path);
// The text in upper or lower case (ASCII letters).
std::string InCase(std::string text, bool upper);

class Services : public Tesk::DirectorServices
{
public:
    explicit Services(Tesk::TeskAppBase* app) : mApp(app) {}

    Tesk::TeskAppBase* GetApp() override { return mApp; }
    void StartFade() override {}
    bool IsSettingsDialogOpen() override { return false; }
    float GetPlayTime() override { return mPlayTime; }
    void AddPlayTime(float seconds) override { mPlayTime += seconds; }
    bool IsHardMode() override { return false; }
    void LogLine(const std::string& text) override { mLog.push_back(text); }
    void PlaySound(const char* name, float minVolume, float maxVolume, bool release, bool loop) override
    {
        mSounds.emplace_back(name);
        if (mSoundRoad != nullptr)
            mSoundRoad->PlaySound(name, minVolume, maxVolume, release, loop);
    }
    void ReleaseSounds() override {}
    std::string GetString(const std::string& id) override { return mApp->GetString(id); }
    void SetSceneFlags(bool, bool, bool) override {}
    void FadeOutMusic() override {}
    Tesk::SceneObject* FindCursorObject(const char*) override { return nullptr; }
    void SetBackToMenu() override { mBackToMenu = true; }
    void Shutdown() override {}
    void ShowFatalError(const std::string& text) override { mLog.push_back(text); }
    void EndPlayWithFatalError(const std::string& text) override { mLog.push_back(text); }
    // The game screen's frame and input: no dialog, window or profile behind them here.
    void SaveProfile() override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void SetCursorByName(const char*) override {}
    void SetCursorPicture(Tesk::SceneObject*) override {}
    bool PlacePointer(int, int) override { return false; }
    void DrawBoardFade(Tesk::Graphics*) override {}
    bool IsExtrasWindowOpen() override { return false; }
    void CloseAnsweredExtrasWindow() override {}
    int RunOptionsDialog(int) override { return 1; }
    void RunDifficultyDialog() override {}
    void OpenGuide() override { ++mGuidesOpened; }
    bool HasAchievement(int index) override
    {
        return std::find(mAchievements.begin(), mAchievements.end(), index) != mAchievements.end();
    }
    void SetAchievement(int index) override { mAchievements.push_back(index); }
    void DrawAchievementNotice(Tesk::Graphics*, int, int, int, bool) override {}
    void CloseNoticeWindow() override {}
    // As the profile counts them, against its total.
    bool CountMorphingObject() override { return ++mMarksFound >= Tesk::ProfileInfo().mMOTotal; }
    void GetPointerPosition(int& x, int& y) override { x = y = 0; }
    bool IsBoardFading() override { return false; }

    std::vector<std::string> mLog;
    std::vector<std::string> mSounds;
    // When set, the sounds also go on to the game's real sound road.
    Tesk::DirectorServices* mSoundRoad = nullptr;
    float mPlayTime = 10;
    bool mBackToMenu = false;
    int mGuidesOpened = 0;
    // The achievements granted, in order.
    std::vector<int> mAchievements;
    int mMarksFound = 0;

private:
    Tesk::TeskAppBase* mApp;
};

// Works in the program folder for its lifetime; the game is started by the constructor.
class DemoGame
{
public:
    DemoGame();
    ~DemoGame();
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    Tesk::ScreenSelect& Screens() { return *player->mScreenSelect; }
    Tesk::ScreenRecord& Screen(const char* name);
    // The handler of a record of a screen (null screen: a global record); fails the test when
    // either is missing.
    bool Run(const char* screen, const char* record, const char* handler);
    // The record's APPLY handler on that target object.
    bool Apply(const char* screen, const char* item, const char* target);
    // Hands over every queued item, as closing the found box does.
    void TakeQueuedItems();
    // Stops the opening cut-scene as a click stops it, and runs the game until it has ended.
    void PassTheIntro();
    // The name of the screen shown.
    std::string ActiveScreen();
    // One frame of the game screen drawn as the window draws it, and the picture drawn (kept until
    // the next frame): a scene's pictures load on its first draw, and close-ups' overlays place
    // their buttons there.
    const Tesk::MemoryImage& DrawFrame();
    // Runs the game, drawn, until the screen is shown and its zoom and fades are over, or a while
    // has passed.
    void Settle(const std::string& screen);
    // Goes to the screen and lets it settle.
    void Enter(const char* screen);
    // The screen names of Data/Scripts/all.xml in order, "main" left out.
    static std::vector<std::string> ScreenList();
    // The puzzle close-ups among them (upper case, "PUZZLE_..."), in the same order.
    static std::vector<std::string> CloseUpList();

    std::string mPrevious;
    std::unique_ptr<Tesk::TeskAppBase> app;
    std::unique_ptr<Services> services;
    std::unique_ptr<Tesk::Player> player;

private:
    // Most frames are drawn only to run the game: they reuse one picture.
    Tesk::MemoryImage mFrame;
};

} // namespace DemoGameTest
