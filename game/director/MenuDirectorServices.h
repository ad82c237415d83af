#pragma once

#include "DirectorServices.h"

namespace Tesk
{

class GameApp;
class MainMenu;

// The director's services as the running game of the main menu has them: the application's
// sounds, strings and fade, the Board's cursors and music, the menu's current profile.
class MenuDirectorServices : public DirectorServices
{
public:
    MenuDirectorServices(GameApp* app, MainMenu* menu);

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

private:
    GameApp* mApp;
    MainMenu* mMenu;
};

} // namespace Tesk
