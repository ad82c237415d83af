#pragma once

#include "DirectorServices.h"
#include "KivFileWriter.h"
#include "Player.h"
#include "TempDir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DirectorTest
{

// The application's side as the tests see it.
class FakeServices : public Tesk::DirectorServices
{
public:
    Tesk::TeskAppBase* GetApp() override { return nullptr; }
    void StartFade() override { ++mFades; }
    bool IsSettingsDialogOpen() override { return mDialogOpen; }
    float GetPlayTime() override { return mPlayTime; }
    void LogLine(const std::string& text) override { mLog.push_back(text); }
    void AddPlayTime(float seconds) override { mPlayTime += seconds; }
    bool IsHardMode() override { return mHardMode; }
    void PlaySound(const char* name, float minVolume, float, bool release, bool loop) override
    {
        mSounds.push_back(std::string(release ? "-" : "") + (loop ? "!" : "") + name +
                          (minVolume != 1 && !release ? "~" : ""));
    }
    void ReleaseSounds() override { ++mSoundReleases; }
    std::string GetString(const std::string& id) override
    {
        auto found = mStrings.find(id);
        return found != mStrings.end() ? found->second : std::string();
    }
    void SetSceneFlags(bool indoor, bool hoScene, bool water) override
    {
        mSceneFlags = std::to_string(indoor) + std::to_string(hoScene) + std::to_string(water);
    }
    void FadeOutMusic() override { ++mMusicFades; }
    Tesk::SceneObject* FindCursorObject(const char*) override { return nullptr; }
    void SetBackToMenu() override { mBackToMenu = true; }
    void Shutdown() override { mShutdown = true; }
    void ShowFatalError(const std::string& text) override
    {
        mFatalErrors.push_back(text);
        mShutdown = true;
    }
    void EndPlayWithFatalError(const std::string& text) override
    {
        mFatalErrorsInPlay.push_back(text);
        mShutdown = true;
    }

    int mFades = 0;
    bool mDialogOpen = false;
    float mPlayTime = 10;
    std::vector<std::string> mLog;
    bool mHardMode = false;
    // Sounds played: "-" marks a release, "!" a loop, "~" a volume drawn from a range.
    std::vector<std::string> mSounds;
    int mSoundReleases = 0;
    std::map<std::string, std::string> mStrings;
    std::string mSceneFlags;
    int mMusicFades = 0;
    bool mBackToMenu = false;
    bool mShutdown = false;
    std::vector<std::string> mFatalErrors;
    std::vector<std::string> mFatalErrorsInPlay;

    // The game screen's frame.
    void SaveProfile() override { ++mProfileSaves; }
    bool AskYesNo(const std::string& text, const std::string& title) override
    {
        mQuestions.push_back(title + ": " + text);
        return mAnswerYes;
    }
    void SetCursorByName(const char* name) override { mCursor = name; }
    void SetCursorPicture(Tesk::SceneObject* picture) override
    {
        mCursor = picture != nullptr ? "picture" : "none";
        mCursorPicture = picture;
    }
    bool PlacePointer(int x, int y) override
    {
        mPointerPlacements.push_back({x, y});
        return mCanPlacePointer;
    }
    void DrawBoardFade(Tesk::Graphics*) override { ++mBoardFadeDraws; }
    bool IsExtrasWindowOpen() override { return mExtrasOpen; }
    void CloseAnsweredExtrasWindow() override { ++mExtrasChecks; }

    int mProfileSaves = 0;
    std::vector<std::string> mQuestions;
    bool mAnswerYes = false;
    std::string mCursor;
    Tesk::SceneObject* mCursorPicture = nullptr;
    std::vector<std::pair<int, int>> mPointerPlacements;
    bool mCanPlacePointer = true;
    int mBoardFadeDraws = 0;
    bool mExtrasOpen = false;
    int mExtrasChecks = 0;

    // The game input's hooks: scripted dialog results, a recorded profile and notices.
    int RunOptionsDialog(int mode) override
    {
        mOptionsModes.push_back(mode);
        int result = mOptionsResults.empty() ? 0 : mOptionsResults.front();
        if (!mOptionsResults.empty())
            mOptionsResults.erase(mOptionsResults.begin());
        return result;
    }
    void RunDifficultyDialog() override { ++mDifficultyDialogs; }
    void OpenGuide() override { ++mGuidesOpened; }
    bool HasAchievement(int index) override { return mAchievements.at(static_cast<std::size_t>(index)); }
    void SetAchievement(int index) override { mAchievements.at(static_cast<std::size_t>(index)) = true; }
    void DrawAchievementNotice(Tesk::Graphics*, int index, int x, int y, bool blink) override
    {
        mNotices.push_back({index, x, y, blink});
    }
    void CloseNoticeWindow() override { ++mNoticeWindowsClosed; }
    bool CountMorphingObject() override { return ++mMorphsFound >= mMorphTotal; }
    void GetPointerPosition(int& x, int& y) override
    {
        x = mPointerX;
        y = mPointerY;
    }
    bool IsBoardFading() override { return mBoardFading; }

    struct Notice
    {
        int index;
        int x;
        int y;
        bool blink;
    };
    // Results the options dialog gives in turn (0 once they are used up), and its modes.
    std::vector<int> mOptionsResults;
    std::vector<int> mOptionsModes;
    int mDifficultyDialogs = 0;
    int mGuidesOpened = 0;
    std::vector<bool> mAchievements = std::vector<bool>(6, false);
    std::vector<Notice> mNotices;
    int mNoticeWindowsClosed = 0;
    int mMorphsFound = 0;
    int mMorphTotal = 2;
    int mPointerX = 0;
    int mPointerY = 0;
    bool mBoardFading = false;
};

// A scene of one frame whose objects carry the given raw names, in that order.
Tesk::KivFileWriter SceneWriter(const std::vector<std::string>& objects);

// A game folder: scenes under Data/<scene>/, scripts under Data/Scripts/, and the working
// folder moved there for the fixture's life.
class GameFolder
{
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // A scene of these objects, each a frame of its sheet, and the sheet.
    void AddScene(const std::string& scene, const std::vector<std::string>& objects);
    // The scene's tables and objects alone.
    void AddScene(const std::string& scene, const Tesk::KivFileWriter& writer);
    // The scene's sheet, of one colour.
    void AddSheet(const std::string& scene);
    void AddScript(const std::string& name, const std::string& xml);
    // all.xml naming these screens in order.
    void AddScreenList(const std::vector<std::string>& screens);

    const std::string& Path() const { return mDir.Path(); }

private:
    TeskTest::TempDir mDir;
    std::string mPrevious;
};

// A player over the fake services in a fresh game folder; the deriving fixture writes its game
// and starts it.
struct PlayedGame
{
    GameFolder folder;
    FakeServices services;
    Tesk::Player player{nullptr, nullptr, &services};

    // Runs the steps text for the record; targets are not bound.
    bool RunSteps(const std::string& steps, Tesk::ScriptRecord* record, bool instant);
    Tesk::ScreenSelect& Screens();
};

// A player over the fake services with a game screen holding one screen "ROOM" of these
// objects, the active screen; no script is read.
struct OneScreenGame
{
    explicit OneScreenGame(const std::vector<std::string>& objects);

    FakeServices services;
    GameFolder folder;
    Tesk::Player player;
    Tesk::ScreenRecord* screen = nullptr;

    // A record of the screen with the own steps and handlers parsed from the texts, bound.
    Tesk::ScriptRecord* AddItem(const std::string& name, const std::string& steps = "",
                                const std::vector<std::pair<std::string, std::string>>& handlers = {});
    Tesk::SceneObject* Object(const std::string& name);
    // Runs the steps text for the record.
    bool Run(const std::string& steps, Tesk::ScriptRecord* record = nullptr, bool instant = true);
};

} // namespace DirectorTest
