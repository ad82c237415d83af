/*
 * Runs the main menu and, while a player object exists, passes updates and mouse input to the
 * running game and the windows over it. In menu mode each update advances the scene and timers,
 * then acts on dialog results once no menu dialog is still waiting for an answer. Mouse input goes
 * to the first listener present in a fixed order and reaches the menu's own buttons only when
 * there is none. A return from the game is requested by a flag and carried out at the start of the
 * next update.
 */
#include "MainMenu.h"

#include "BigMessage.h"
#include "DDImage.h"
#include "Difficulty.h"
#include "EffectSystem.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "HelpWindow.h"
#include "MenuDialog.h"
#include "NewGame.h"
#include "Options.h"
#include "PlatformFiles.h"
#include "Profile.h"
#include "ProfileFiles.h"
#include "ScenePlayerName.h"

namespace Tesk
{

MainMenu* gMainMenu = nullptr;

namespace
{

const char* const kButtonNames[MainMenu::kButtonCount] = {"PLAY", "OPTIONS", "PROFILES", "QUIT", "HELP"};

} // namespace

MainMenuBase* MainMenu::Create(GameApp* app)
{
    return new MainMenu(app);
}

MainMenu::MainMenu(GameApp* app)
    : KivFile(app, kMainMenuScene, false), mApp(app), mOwnedEffects(std::make_unique<EffectSystem>(*app))
{
    gMainMenu = this;
    app->RequireScene(*this);
    app->CheckStageScenes(SceneStage::Menu, this);
    mEffects = mOwnedEffects.get();
    // The offset is the screen width less 1280: a width of 1920 gives 640, and a narrower screen
    // gives a negative offset.
    mOriginX = app->mWidth - 1280;
    mFlameRate = 7;
    mTime = 0;
    HideObjectsByPrefix("extra_locked", false);

    mProfile.Reset();
    const int corrupted = ScanProfiles(false);
    ReadLastProfile(mApp->mProductName, &mPlayerName);
    const int last = FindProfile(mProfiles, mPlayerName);
    // If the last player is found, that profile is copied. If not, but other profiles or corrupted
    // ones exist, the name stays for now and UpdateMenu shows the message later. With no profiles
    // at all the name is cleared, which opens the new game dialog below.
    if (last >= 0)
        mProfile = mProfiles[static_cast<std::size_t>(last)];
    else if (corrupted > 0 || !mProfiles.empty())
        mShowCorrupted = true;
    else
        mPlayerName.clear();
    SetPlayerName(mPlayerName);
    if (mPlayerName.empty())
        OpenNewGame();

    for (int i = 0; i < kButtonCount; ++i)
    {
        // A button is up to three scene objects, for example PLAY, PLAY_HIGHLIGHT and
        // PLAY_PRESSED; the last two start hidden.
        const std::string name = kButtonNames[i];
        mButtons[i].mNormal = FindObject(name.c_str());
        mButtons[i].mHighlight = FindObject((name + "_HIGHLIGHT").c_str());
        mButtons[i].mPressed = FindObject((name + "_PRESSED").c_str());
        SetShown(mButtons[i].mHighlight, false);
        SetShown(mButtons[i].mPressed, false);
    }
    SetShown(FindObject("LOGO"), false);
    for (auto& object : mObjects)
        object->SetCropMargins(0);

    // The file is only a switch: it is closed unread, and its presence decides whether the image
    // is loaded.
    if (FILE* link = Platform::OpenFile("more.url", "rt"))
    {
        std::fclose(link);
        mMoreImage.reset(mApp->LoadImageFile("Data/MainMenu/more", true));
    }
    SetShown(FindObject("EFFECT_LIGHTNING"), false);
    SceneObject* curtain = FindObject("KIV_CURTAIN_ANIM");
    if (curtain != nullptr && curtain->mTween != nullptr)
    {
        curtain->mTween->mLoop = 1;
        curtain->mTween->mCrossFade = 0;
        curtain->mTween->mRunning = 1;
    }
}

MainMenu::~MainMenu()
{
    // The game and the dialogs may still look at the menu while they go.
    mPlayer.reset();
    mNewGame.reset();
    mProfileDialog.reset();
    mOptions.reset();
    mHelpWindow.reset();
    // Another menu may have registered itself since, and its pointer must stay.
    if (gMainMenu == this)
        gMainMenu = nullptr;
}

void MainMenu::SetPlayerName(const std::string& name)
{
    mPlayerName = name;
    SetScenePlayerName(mPlayerName);
}

RunningGameView* MainMenu::GetRunningGame()
{
    return mPlayer != nullptr ? mPlayer->GetView() : nullptr;
}

void MainMenu::OpenNewGame()
{
    mNewGame = std::make_unique<NewGame>(mApp, this);
}

void MainMenu::FallBackToDefaultPlayer()
{
    SetPlayerName(mApp->GetString("DEFAULT_PLAYER"));
    mProfile.Reset();
}

void MainMenu::LeaveGame()
{
    mApp->ReleaseSounds();
    mApp->SetCursorByName("cursor");
    // Cleared here so that one request leaves the game once.
    mBackToMenu = false;
    mTime = 0;
    mFadeIn = 1;
    if (mPlayerName.empty())
        FallBackToDefaultPlayer();
    // The profile is saved while the game object still exists, and the profiles are scanned again
    // only after the save.
    SaveProfile(mPlayerName);
    mPlayer.reset();
    ScanProfiles(false);
}

namespace
{

// The list is read again before each update: an update may close a window (which frees it) or
// open one. A window closed meanwhile is not reached; one opened waits for the next update.
template <typename Listeners> void UpdateEach(Listeners listeners, float elapsed)
{
    const auto atStart = listeners();
    for (std::size_t i = 0; i < atStart.size(); ++i)
    {
        // The pointers in atStart may be stale, so they are compared but never followed. If the
        // first listener closes the second, its slot now reads null and is skipped.
        CEventListener* target = listeners()[i];
        if (target != nullptr && target == atStart[i])
            target->Update(elapsed);
    }
}

} // namespace

void MainMenu::Update(float elapsed)
{
    // Done before anything is dispatched, so the game is not destroyed from inside its own update.
    // The player is then null and this same call goes on to the menu.
    if (mBackToMenu)
        LeaveGame();
    if (mPlayer != nullptr)
    {
        UpdateEach([this] { return GameListeners(); }, elapsed);
        return;
    }
    UpdateMenu(elapsed);
}

void MainMenu::UpdateMenu(float elapsed)
{
    const float dt = elapsed * 0.01f;
    mApp->SetCursorByName("cursor");
    KivFile::Update(elapsed);
    mOwnedEffects->Update(elapsed, true);
    mMenuTime += dt;
    mThunderTimer -= dt;
    // Falls at half the rate of the other timers, so a value of 1 takes a total dt of 2 to reach
    // 0.
    mLightning -= dt * 0.5f;
    if (mThunderTimer <= 0)
        Thunder();
    // The clamp makes the fade end at exactly 0, which the comparison below relies on.
    mFadeIn = std::max(mFadeIn - dt, 0.0f);
    if (mShowCorrupted && !mApp->IsFading() && mFadeIn == 0)
    {
        // Cleared before the modal box opens, because the box runs this update again and would
        // otherwise open another.
        mShowCorrupted = false;
        ShowMessageBox(mApp->GetString("PROFILE_CORRUPTED_TEXT"), mApp->GetString("PROFILE_CORRUPTED"), false,
                       false, false, false);
        SetPlayerName("");
        mProfile.Reset();
        OpenNewGame();
    }
    // Results wait until every dialog checked has answered, so one that closes has no effect while
    // another is still open.
    if (!AnyDialogOpen())
        TakeDialogResults();
    mTime += dt;
    ForwardToDialogs(dt * 100);
}

// A result of -1 means the dialog is still running; other values are its answer. gDifficulty is
// not looked at here.
bool MainMenu::AnyDialogOpen() const
{
    return (mOptions != nullptr && mOptions->mResult == -1) ||
           (mNewGame != nullptr && mNewGame->mResult == -1) ||
           (mProfileDialog != nullptr && mProfileDialog->mResult == -1) ||
           (mHelpWindow != nullptr && mHelpWindow->mResult == -1);
}

void MainMenu::TakeDialogResults()
{
    // Each dialog is let go before its result is acted on: a modal box started here runs the
    // menu's update again.
    if (mOptions != nullptr)
    {
        // 2 shows the credits, 3 runs the difficulty dialog and 100 builds a fresh Options in
        // place of the old one. Other values just close it.
        const int result = mOptions->mResult;
        mOptions.reset();
        if (result == 2)
            ShowMessageBox(mApp->GetString("CREDITS_TEXT"), mApp->GetString("CREDITS_HEADER"), false, true,
                           false, false);
        else if (result == 3)
            RunDifficultyDialog();
        else if (result == 100)
            mOptions = std::make_unique<Options>(mApp, 0);
    }
    if (mNewGame != nullptr)
        TakeNewGameResult();
    mHelpWindow.reset();
    if (mProfileDialog != nullptr)
        TakeProfileResult();
}

void MainMenu::TakeNewGameResult()
{
    // Moving the dialog to a local empties the member at once and destroys the dialog on return.
    // With a result other than 1, the player name and profile stay as they are.
    std::unique_ptr<NewGame> dialog = std::move(mNewGame);
    if (dialog->mResult != 1)
        return;
    SetPlayerName(dialog->mName);
    if (mPlayerName.empty())
        FallBackToDefaultPlayer();
    WriteLastProfile(mApp->mProductName, mPlayerName);
    // Loading is tried first so that an existing profile of that name is used; one is written only
    // when the load fails.
    if (!LoadGame(mPlayerName))
        SaveProfile(mPlayerName);
}

void MainMenu::TakeProfileResult()
{
    std::unique_ptr<Profile> dialog = std::move(mProfileDialog);
    const int selected = dialog->mSelected;
    if (dialog->mResult == 1)
        OpenNewGame();
    else if (dialog->mResult == 3 && selected >= 0 && selected < static_cast<int>(mProfiles.size()))
    {
        mProfile = mProfiles[static_cast<std::size_t>(selected)];
        SetPlayerName(mProfile.mName);
        if (mPlayerName.empty())
            FallBackToDefaultPlayer();
    }
    // A result of 1 has already opened the new game dialog above, so the null test keeps it from
    // being replaced by a second one.
    if (mProfiles.empty() && mNewGame == nullptr)
    {
        SetPlayerName("");
        OpenNewGame();
    }
}

void MainMenu::ForwardToDialogs(float elapsed)
{
    UpdateEach([this] { return MenuDialogs(); }, elapsed);
}

// Absent listeners stay in the array as null, because UpdateEach matches entries by position.
std::array<CEventListener*, 4> MainMenu::GameListeners()
{
    return {mPlayer.get(), gOptions, gDifficulty, mHelpWindow.get()};
}

std::array<CEventListener*, 5> MainMenu::MenuDialogs()
{
    return {mOptions.get(), mNewGame.get(), mHelpWindow.get(), mProfileDialog.get(), gDifficulty};
}

void MainMenu::KeyChar(char ch)
{
    if (mPlayer != nullptr)
        mPlayer->KeyChar(ch);
    else if (mNewGame != nullptr)
        mNewGame->KeyChar(ch);
}

// Unlike mouse input, a key press goes to every listener present in this list, not just the first.
void MainMenu::KeyDown(int keyCode)
{
    for (CEventListener* target :
         std::array<CEventListener*, 4>{mOptions.get(), mProfileDialog.get(), gOptions, mPlayer.get()})
        if (target != nullptr)
            target->KeyDown(keyCode);
}

void MainMenu::KeyUp(int keyCode)
{
    if (mPlayer != nullptr)
        mPlayer->KeyUp(keyCode);
}

namespace
{

template <typename List> CEventListener* FirstPresent(const List& listeners)
{
    for (CEventListener* listener : listeners)
        if (listener != nullptr)
            return listener;
    return nullptr;
}

} // namespace

// Windows over the game come before the player. Callers test mPlayer first, so the result is not
// null and they use it unchecked.
CEventListener* MainMenu::FirstGameTarget()
{
    return FirstPresent(
        std::array<CEventListener*, 4>{mHelpWindow.get(), gOptions, gDifficulty, mPlayer.get()});
}

CEventListener* MainMenu::FirstDialogForMove()
{
    return FirstPresent(std::array<CEventListener*, 5>{mOptions.get(), mNewGame.get(), mHelpWindow.get(),
                                                       gDifficulty, mProfileDialog.get()});
}

void MainMenu::MouseMove(int x, int y)
{
    if (mPlayer != nullptr)
        FirstGameTarget()->MouseMove(x, y);
    else if (CEventListener* dialog = FirstDialogForMove())
        dialog->MouseMove(x, y);
    else
        OwnMouseMove(x, y);
}

// During a game a drag goes straight to the player, even with a window open; in the menu it counts
// as a plain move.
void MainMenu::MouseDrag(int x, int y)
{
    if (mPlayer != nullptr)
        mPlayer->MouseDrag(x, y);
    else
        MouseMove(x, y);
}

void MainMenu::MouseDown(int x, int y, int clickCount)
{
    // The move comes first because OwnPress takes no position and depends on what the last move
    // recorded.
    MouseMove(x, y);
    if (mPlayer != nullptr)
        FirstGameTarget()->MouseDown(x, y, clickCount);
    else if (CEventListener* dialog = FirstPresent(MenuDialogs()))
        dialog->MouseDown(x, y, clickCount);
    else
        OwnPress();
}

void MainMenu::MouseUp(int x, int y, int clickCount)
{
    if (mPlayer != nullptr)
        FirstGameTarget()->MouseUp(x, y, clickCount);
    else if (CEventListener* dialog = FirstPresent(MenuDialogs()))
        dialog->MouseUp(x, y, clickCount);
    else
        OwnRelease();
}

} // namespace Tesk
