#pragma once

#include <string>

namespace Tesk
{

class Graphics;
class SceneObject;
class TeskAppBase;

// What the director needs of the game application, the board, the main menu's profile and the
// diary. The application implements it; tests give a double.
class DirectorServices
{
public:
    virtual ~DirectorServices() = default;

    // The application the scenes load their pictures through; null loads none.
    virtual TeskAppBase* GetApp() = 0;
    // The board restarts its fade-in from black.
    virtual void StartFade() = 0;
    // The options or the difficulty dialog is open.
    virtual bool IsSettingsDialogOpen() = 0;
    // The current profile's play time in seconds.
    virtual float GetPlayTime() = 0;
    virtual void AddPlayTime(float seconds) = 0;
    // The current profile's difficulty flag.
    virtual bool IsHardMode() = 0;
    // A line for the developer's log.
    virtual void LogLine(const std::string& text) = 0;
    // A named sound effect at a volume drawn between the bounds; release stops and frees it.
    virtual void PlaySound(const char* name, float minVolume, float maxVolume, bool release, bool loop) = 0;
    // Frees every sound played so far.
    virtual void ReleaseSounds() = 0;
    // The localised text of an id; empty when the id has none.
    virtual std::string GetString(const std::string& id) = 0;
    // The music manager's ambience flags for the location entered.
    virtual void SetSceneFlags(bool indoor, bool hoScene, bool water) = 0;
    // Every music fades out and the next track is due at once.
    virtual void FadeOutMusic() = 0;
    // The cursor scene's object of that name (compared without case); null when none.
    virtual SceneObject* FindCursorObject(const char* name) = 0;
    // The main menu closes the game at its next update.
    virtual void SetBackToMenu() = 0;
    // The application shuts down.
    virtual void Shutdown() = 0;
    // The game cannot go on: the application's error box says why, and the program ends as a
    // failure at once, saving nothing of the game it could not make.
    virtual void ShowFatalError(const std::string& text) = 0;
    // A file the game in play cannot go on without failed: what the player has is saved, as a quit
    // saves it, then the error box says why and the program ends as a failure.
    virtual void EndPlayWithFatalError(const std::string& text) = 0;

    // The game screen's frame: the autosave, the tutorial question, the board's pointer and fade,
    // the pointer drift and the extras window opened from the game.
    // The main menu saves the profile under its player's name.
    virtual void SaveProfile() = 0;
    // A yes/no question in the message box; true for yes.
    virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;
    // The board's pointer: the cursor scene's picture of that name, or a scene object's picture
    // (null removes the picture).
    virtual void SetCursorByName(const char* name) = 0;
    virtual void SetCursorPicture(SceneObject* picture) = 0;
    // Places the pointer at a point of the logical screen, kept inside the client area; false
    // when the backend cannot move the pointer.
    virtual bool PlacePointer(int x, int y) = 0;
    // The board's fade layer, when it has one.
    virtual void DrawBoardFade(Graphics* g) = 0;
    // The main menu's extras window opened from the game exists.
    virtual bool IsExtrasWindowOpen() = 0;
    // An extras window that has answered goes; its guide page is kept in the profile.
    virtual void CloseAnsweredExtrasWindow() = 0;

    // The game input: the panel's dialogs and guide, the profile's achievements and their
    // notices, the morphing objects and the system pointer.
    // The options dialog run to its end; its result: 2 back to the menu, 3 the difficulty
    // dialog, 100 the options once more.
    virtual int RunOptionsDialog(int mode) = 0;
    virtual void RunDifficultyDialog() = 0;
    // The extras window becomes the main menu's, opened on the strategy guide at the profile's
    // guide page, not reached through its menu.
    virtual void OpenGuide() = 0;
    // The current profile's achievements, index 0 to kAchievementCount - 1.
    static constexpr int kAchievementCount = 6;
    virtual bool HasAchievement(int index) = 0;
    virtual void SetAchievement(int index) = 0;
    // One sliding notice as the extras window draws an achievement (blink, in a box). The
    // application keeps that window from the first notice until CloseNoticeWindow.
    virtual void DrawAchievementNotice(Graphics* g, int index, int x, int y, bool blink) = 0;
    virtual void CloseNoticeWindow() = 0;
    // The profile counts one more morphing object found; true once all of them are.
    virtual bool CountMorphingObject() = 0;
    // The system pointer on the logical screen (the window service's query).
    virtual void GetPointerPosition(int& x, int& y) = 0;
    // The Board's fade-in from black is in its first part: no click is taken meanwhile.
    virtual bool IsBoardFading() = 0;
};

} // namespace Tesk
