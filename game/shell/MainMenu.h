#pragma once

#include "KivFile.h"
#include "MainMenuBase.h"
#include "ProfileInfo.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class EffectSystem;
class GameDirector;
class Image;
class HelpWindow;
class NewGame;
class Options;
class Profile;
struct ProfileFileFault;

// A button of the menu: its normal, highlight and pressed sprites (null where the scene lacks one).
struct MenuButton
{
    SceneObject* mNormal = nullptr;
    SceneObject* mHighlight = nullptr;
    SceneObject* mPressed = nullptr;
};

// The front screen under rain and thunder with PLAY, OPTIONS, PROFILES, QUIT and HELP, the welcome
// line and the link corner; host of the profiles, the menu's dialogs and the running game.
class MainMenu : public MainMenuBase, public KivFile
{
public:
    enum
    {
        kPlay,
        kOptions,
        kProfiles,
        kQuit,
        kHelp,
        kButtonCount
    };

    explicit MainMenu(GameApp* app);
    ~MainMenu() override;

    // The maker SetMainMenuFactory takes.
    static MainMenuBase* Create(GameApp* app);

    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void KeyChar(char ch) override;
    void KeyDown(int keyCode) override;
    void KeyUp(int keyCode) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void SaveOnExit() override;
    void SaveGameInPlay() override;
    RunningGameView* GetRunningGame() override;

    // The first button whose normal sprite has a pixel at the scene point, -1 when none.
    int ButtonHitTest(int x, int y);
    // Rebuilds mProfiles; the number of profile files that did not load, each told in faults when
    // given.
    int ScanProfiles(bool deleteCorrupted, std::vector<ProfileFileFault>* faults = nullptr);
    // Writes the current record (and the running game) into the named profile; false when nothing
    // was written.
    bool SaveProfile(const std::string& name);
    // Makes the named profile current and gives its saved game to the running game; false when
    // there is no such profile or it does not load, or the game refuses it (refusal then holds
    // the game's reason, else it is left empty).
    bool LoadGame(const std::string& name, std::string* refusal = nullptr);
    // Opens the "URL=" address of "more.url" when it is a web address.
    void OpenMoreLink();
    // The current player's name; scene texts show it.
    void SetPlayerName(const std::string& name);
    std::string ProfileFolder() const;

    GameApp* mApp;
    float mMenuTime = 0;
    float mThunderTimer = 2;
    float mLightning = 0;
    std::unique_ptr<Options> mOptions;
    std::unique_ptr<NewGame> mNewGame;
    std::unique_ptr<Profile> mProfileDialog;
    std::unique_ptr<HelpWindow> mHelpWindow;
    MenuButton mButtons[kButtonCount];
    int mHoverButton = -1;
    int mPressedButton = -1;
    std::unique_ptr<Image> mMoreImage;
    bool mMoreHover = false;
    bool mWelcomeHover = false;
    std::unique_ptr<GameDirector> mPlayer;
    bool mBackToMenu = false;
    float mFadeIn = 1;
    std::string mPlayerName;
    ProfileInfo mProfile;
    bool mShowCorrupted = false;
    // A failed save was shown to the player (once a run).
    bool mSaveFailureTold = false;
    std::vector<ProfileInfo> mProfiles;

private:
    // Owned here and lent to the scene as its effect system.
    std::unique_ptr<EffectSystem> mOwnedEffects;

    void LeaveGame();
    void UpdateMenu(float elapsed);
    void Thunder();
    void TakeDialogResults();
    void TakeNewGameResult();
    void TakeProfileResult();
    void ForwardToDialogs(float elapsed);
    bool AnyDialogOpen() const;
    // While a game runs: the game and what it may have open, in the order updates and drawing
    // reach them.
    std::array<CEventListener*, 4> GameListeners();
    // At the menu: its dialogs, in the order updates, drawing and buttons reach them.
    std::array<CEventListener*, 5> MenuDialogs();
    // The first taker of a pointer movement at the menu; null when no dialog is open.
    CEventListener* FirstDialogForMove();
    // The first taker of a mouse event while a game runs.
    CEventListener* FirstGameTarget();
    void OwnMouseMove(int x, int y);
    void OwnPress();
    void OwnRelease();
    void Play();
    void Quit();
    void OpenProfileDialog();
    void OpenNewGame();
    void DrawMenu(Graphics* g);
    void DrawLightning();
    void DrawWelcome(Graphics* g);
    void DrawMoreLink(Graphics* g);
    void ShowButtonLooks();
    void FallBackToDefaultPlayer();
};

// The menu in use, null when none: the dialogs and the game read its current profile.
extern MainMenu* gMainMenu;

} // namespace Tesk
