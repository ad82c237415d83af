/*
 * Declares the adapter through which a game director reaches the application and the main menu. It
 * holds plain pointers to both and owns just one object, the help window used for achievement
 * notices. That window appears with the first DrawAchievementNotice and goes with
 * CloseNoticeWindow or with the adapter itself.
 */
#pragma once

#include "DirectorServices.h"

#include <memory>

namespace Tesk
{

class GameApp;
// A declaration is enough for the unique_ptr member as long as the constructor and destructor are
// defined where the full class is known.
class HelpWindow;
class MainMenu;

// The director's services as the running game of the main menu has them: the application's
// sounds, strings and fade, the Board's cursors and music, the menu's current profile.
class MenuDirectorServices : public DirectorServices
{
public:
    MenuDirectorServices(GameApp* app, MainMenu* menu);
    ~MenuDirectorServices() override;
    // Copying is ruled out because the notice window has a single owner.
    MenuDirectorServices(const MenuDirectorServices&) = delete;
    MenuDirectorServices& operator=(const MenuDirectorServices&) = delete;

    TeskAppBase* GetApp() override;
    void StartFade() override;
    bool IsSettingsDialogOpen() override;
    float GetPlayTime() override;
    void AddPlayTime(float seconds) override;
    bool IsHardMode() override;
    void LogLine(const std::string& text) override;
    void PlaySound(const char* name, float minVolume, float maxVolume, bool release, bool loop) override;
    void ReleaseSounds() override;
    std::string GetString(const std::string& id) override;
    void SetSceneFlags(bool indoor, bool hoScene, bool water) override;
    void FadeOutMusic() override;
    SceneObject* FindCursorObject(const char* name) override;
    void SetBackToMenu() override;
    void Shutdown() override;
    void ShowFatalError(const std::string& text) override;
    void EndPlayWithFatalError(const std::string& text) override;

    int RunOptionsDialog(int mode) override;
    void RunDifficultyDialog() override;
    void OpenGuide() override;
    bool HasAchievement(int index) override;
    void SetAchievement(int index) override;
    void DrawAchievementNotice(Graphics* g, int index, int x, int y, bool blink) override;
    void CloseNoticeWindow() override;
    bool CountMorphingObject() override;
    void GetPointerPosition(int& x, int& y) override;
    bool IsBoardFading() override;

    void SaveProfile() override;
    bool AskYesNo(const std::string& text, const std::string& title) override;
    void SetCursorByName(const char* name) override;
    void SetCursorPicture(SceneObject* picture) override;
    bool PlacePointer(int x, int y) override;
    void DrawBoardFade(Graphics* g) override;
    bool IsExtrasWindowOpen() override;
    void CloseAnsweredExtrasWindow() override;

private:
    // Neither pointer is owned or deleted here, so both objects must outlive the calls made
    // through this one. Either may be null; the methods check before they dereference.
    GameApp* mApp;
    MainMenu* mMenu;
    // Draws the achievement notices from the first until they have all ended.
    std::unique_ptr<HelpWindow> mNoticeWindow;
};

} // namespace Tesk
