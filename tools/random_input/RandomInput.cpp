#include "RandomInput.h"

#include "BigMessage.h"
#include "Board.h"
#include "Diary.h"
#include "Difficulty.h"
#include "Folders.h"
#include "HelpWindow.h"
#include "MainMenu.h"
#include "NewGame.h"
#include "Options.h"
#include "Player.h"
#include "Profile.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "SteppedGame.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace RandomInput
{

void ClickAt(PlayThrough::SteppedGame& game, int x, int y, UINT down, UINT up)
{
    game.mWindows.InjectMouseMove(game.mHWnd, x, y);
    game.mWindows.InjectMouseButton(game.mHWnd, down, x, y);
    game.mWindows.InjectMouseButton(game.mHWnd, up, x, y);
}

void ClickObject(PlayThrough::SteppedGame& game, const Tesk::KivFile& scene, const char* name)
{
    if (const Tesk::SceneObject* object = scene.FindObject(name))
        ClickAt(game, static_cast<int>(object->mX + scene.GetLayerOffset(object->mLayer)) + scene.mOriginX,
                static_cast<int>(object->mY) + scene.mOriginY);
}

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// The bottom band the HUD panel and the close-ups' ways back share.
constexpr int kPanelTop = kHeight - 130;
// How near an edge a press counts as "along the edge".
constexpr int kEdge = 40;
// Updates between two clicks that take the title screen away.
constexpr int kTitleClickGap = 20;
// How far from an object's place a press meant for it may fall.
constexpr int kNear = 20;
// Points tried for one on an object's picture.
constexpr int kPictureTries = 8;
// Updates between two presses that lead from the menu into a game.
constexpr int kMenuGap = 10;

struct Point
{
    int x;
    int y;
};

class Hand
{
public:
    Hand(const Setup& setup, Run& run) : mSetup(setup), mRun(run), mRandom(setup.seed) {}

    // One game, from its start to its end or to the last frame; true when frames are left.
    bool PlayOneGame()
    {
        Platform::SteppedClock clock;
        Platform::HeadlessWindowSystem windows(&clock, kWidth, kHeight);
        Platform::SetWindowSystem(&windows);
        {
            auto game = std::make_unique<PlayThrough::SteppedGame>(mSetup.programFolder, clock, windows);
            mGame = game.get();
            mNextInput = 0;
            mLastUpdate = -1;
            game->mAfterStep = [this] { Step(); };
            PlayThrough::RunSteppedGame(*game);
            mGame = nullptr;
        }
        Platform::SetWindowSystem(nullptr);
        return mRun.frames < mSetup.frames && !mRun.stopped;
    }

private:
    void Step()
    {
        PlayThrough::SteppedGame& game = *mGame;
        if (game.mUpdateCount == mLastUpdate || game.mShutdownRequested)
            return;
        mLastUpdate = game.mUpdateCount;
        if (mNamed)
        {
            if (mSetup.onUpdate)
                mSetup.onUpdate(game);
            ++mRun.frames;
            NoteScreen();
            NoteAnswer();
        }
        if (mRun.frames >= mSetup.frames || mRun.stopped)
        {
            game.mShutdownRequested = true;
            return;
        }
        if (game.mBoard == nullptr)
        {
            if (game.mUpdateCount >= mNextInput)
            {
                Click({5, 5});
                mNextInput = game.mUpdateCount + kTitleClickGap;
            }
            return;
        }
        if (!mNamed)
        {
            NameThePlayer();
            return;
        }
        if (game.mUpdateCount < mNextInput)
            return;
        if (mGame->Game() == nullptr && TowardTheGame())
        {
            mNextInput = game.mUpdateCount + kMenuGap;
            return;
        }
        RandomEvent();
        ++mRun.inputs;
        ++mStill.inputs;
        if (mGame->Game() != nullptr)
            ++mRun.gameInputs;
        mNextInput =
            game.mUpdateCount + std::uniform_int_distribution<int>(1, 2 * mSetup.meanGap - 1)(mRandom);
    }

    // At the menu, the way into a game: PLAY, then a difficulty; false when neither can be
    // pressed now (a dialog or a box of the menu is up, or it fades), which random input answers.
    bool TowardTheGame()
    {
        if (Tesk::gDifficulty != nullptr)
        {
            if (Tesk::gDifficulty->mFade != 0)
                return false;
            if (!mDifficultyChosen)
                ClickObject(*Tesk::gDifficulty, Between(0, 1) == 0 ? "BOX_1" : "BOX_2");
            else
                ClickObject(*Tesk::gDifficulty, "OK_Unpressed copy");
            mDifficultyChosen = !mDifficultyChosen;
            return true;
        }
        Tesk::MainMenu* menu = mGame->Menu();
        // With its players deleted, the menu asks for a new one: a name only keys give, once for
        // each time the dialog opens.
        if (menu != nullptr && menu->mNewGame == nullptr)
            mNameTyped = false;
        if (menu != nullptr && menu->mNewGame != nullptr && menu->mNewGame->mFade == 0 && !mNameTyped)
        {
            TypeAName();
            return true;
        }
        if (menu == nullptr || menu->mOptions != nullptr || menu->mNewGame != nullptr ||
            menu->mProfileDialog != nullptr || menu->mHelpWindow != nullptr || Tesk::gBigMessage != nullptr ||
            Tesk::gOptions != nullptr || menu->mFadeIn != 0 || mGame->IsFading())
            return false;
        mDifficultyChosen = false;
        ClickObject(*menu, "PLAY");
        ++mRun.plays;
        return true;
    }

    void ClickObject(const Tesk::KivFile& scene, const char* name)
    {
        RandomInput::ClickObject(*mGame, scene, name);
    }

    void NoteScreen()
    {
        Tesk::Player* player = mGame->Game();
        if (player == nullptr)
        {
            ++mRun.seen["menu"];
            return;
        }
        ++mRun.gameFrames;
        if (player->mScreenSelect != nullptr)
            if (Tesk::ScreenRecord* screen = player->mScreenSelect->GetActiveScreen())
                ++mRun.seen[screen->mName];
    }

    // What takes the pointer now, as the report names it.
    std::string Where()
    {
        Tesk::Player* player = mGame->Game();
        Tesk::ScreenSelect* screens = player != nullptr ? player->mScreenSelect.get() : nullptr;
        Tesk::ScreenRecord* screen = screens != nullptr ? screens->GetActiveScreen() : nullptr;
        std::string where = player == nullptr ? "menu" : screen != nullptr ? screen->mName : "no screen";
        Tesk::MainMenu* menu = mGame->Menu();
        if (Tesk::gBigMessage != nullptr)
            where += ", a message box open";
        if (Tesk::gOptions != nullptr || (menu != nullptr && menu->mOptions != nullptr))
            where += ", the options open";
        if (Tesk::gDifficulty != nullptr)
            where += ", the difficulty dialog open";
        if (menu != nullptr && menu->mNewGame != nullptr)
            where += ", the new player dialog open";
        if (menu != nullptr && menu->mProfileDialog != nullptr)
            where += ", the players dialog open";
        if (menu != nullptr && menu->mHelpWindow != nullptr)
            where += ", the help open";
        if (screens != nullptr && screens->mDiaryOpen)
            where += ", the diary open at page " + std::to_string(screens->mDiary->mPage);
        return where;
    }

    void NoteAnswer()
    {
        std::string where = Where();
        if (where != mStill.where || mStill.inputs == 0)
        {
            mStill = {mRun.frames, 0, 0, std::move(where)};
            return;
        }
        ++mStill.updates;
        if (mStill.updates > mRun.still.updates)
            mRun.still = mStill;
        mRun.stopped = mStill.updates >= mSetup.stillLimit;
    }

    void NameThePlayer()
    {
        Tesk::MainMenu* menu = mGame->Menu();
        if (menu == nullptr || menu->mNewGame == nullptr || menu->mNewGame->mFade != 0)
            return;
        TypeAName();
        mNamed = true;
    }

    // A name of letters, another each time, so that none is refused as taken.
    void TypeAName()
    {
        mNameTyped = true;
        static const char* const kNames[] = {"Ann", "Ben", "Cleo", "Dan", "Eve", "Finn", "Gus", "Hal"};
        for (char ch : std::string(kNames[mNamesTyped++ % std::size(kNames)]) + "\r")
            mGame->mWindows.InjectChar(mGame->mHWnd, ch);
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }

    // While a box or dialog holds the input, half the presses go to one of its shown pieces (its
    // buttons among them), read from the live widget, so that the game gets past its questions.
    // Otherwise four in ten on the bottom panel, a quarter along an edge, a fifth on a shown
    // object of the screen (a door, a close-up's piece), the rest anywhere.
    Point RandomPoint()
    {
        Point onObject{0, 0};
        if (Tesk::KivFile* box = OpenBox();
            box != nullptr && Between(0, 1) == 0 && PointOnAShownObject(*box, kNear, onObject))
            return onObject;
        const int where = Between(0, 99);
        if (where < 40)
            return {Between(0, kWidth - 1), Between(kPanelTop, kHeight - 1)};
        if (where < 65)
        {
            switch (Between(0, 3))
            {
            case 0:
                return {Between(0, kEdge - 1), Between(0, kHeight - 1)};
            case 1:
                return {Between(kWidth - kEdge, kWidth - 1), Between(0, kHeight - 1)};
            case 2:
                return {Between(0, kWidth - 1), Between(0, kEdge - 1)};
            default:
                return {Between(0, kWidth - 1), Between(kHeight - kEdge, kHeight - 1)};
            }
        }
        if (where < 85 && PointOnAnObject(onObject))
            return onObject;
        return {Between(0, kWidth - 1), Between(0, kHeight - 1)};
    }

    // The scene of the box or window that takes the pointer now: the message box before the
    // dialogs above the game or the menu (the players' list among them), then the game's diary;
    // null when none is open.
    Tesk::KivFile* OpenBox()
    {
        if (Tesk::gBigMessage != nullptr)
            return Tesk::gBigMessage;
        if (Tesk::gOptions != nullptr)
            return Tesk::gOptions;
        if (Tesk::gDifficulty != nullptr)
            return Tesk::gDifficulty;
        Tesk::MainMenu* menu = mGame->Menu();
        if (menu != nullptr && menu->mHelpWindow != nullptr)
            return menu->mHelpWindow.get();
        if (menu != nullptr && menu->mProfileDialog != nullptr)
            return menu->mProfileDialog.get();
        Tesk::Player* player = mGame->Game();
        Tesk::ScreenSelect* screens = player != nullptr ? player->mScreenSelect.get() : nullptr;
        return screens != nullptr && screens->mDiaryOpen ? screens->mDiary : nullptr;
    }

    // A point near the place of a shown object of the active screen's scene; false when none.
    bool PointOnAnObject(Point& at)
    {
        Tesk::Player* player = mGame->Game();
        Tesk::ScreenRecord* screen = player != nullptr && player->mScreenSelect != nullptr
                                         ? player->mScreenSelect->GetActiveScreen()
                                         : nullptr;
        return screen != nullptr && screen->mScene != nullptr &&
               PointOnAShownObject(*screen->mScene, kNear, at);
    }

    // A point of the picture of a shown object of the scene (within near of its place), one that
    // takes presses where the scene has any (doors, findable things, pieces, buttons); false when
    // none is shown. Without a point of its picture found in a few tries, a point near its place.
    // A button is often a plain picture with its pressed look over it, kept invisible until
    // pressed: the invisible look takes the presses, so it counts among those that do.
    bool PointOnAShownObject(Tesk::KivFile& scene, int near, Point& at)
    {
        std::vector<int> shown;
        std::vector<int> active;
        for (std::size_t i = 0; i < scene.mObjects.size(); ++i)
        {
            const Tesk::SceneObject* object = scene.mObjects[i].get();
            if (object == nullptr || object->mHidden)
                continue;
            if (!object->mInvisible)
                shown.push_back(static_cast<int>(i));
            if (!object->IsPassive())
                active.push_back(static_cast<int>(i));
        }
        if (!active.empty())
            shown.swap(active);
        if (shown.empty())
            return false;
        const int index = shown[static_cast<std::size_t>(Between(0, static_cast<int>(shown.size()) - 1))];
        const Tesk::SceneObject& object = *scene.mObjects[static_cast<std::size_t>(index)];
        const int x = static_cast<int>(object.mX + scene.GetLayerOffset(object.mLayer)) + scene.mOriginX;
        const int y = static_cast<int>(object.mY) + scene.mOriginY;
        for (int attempt = 0; attempt < kPictureTries; ++attempt)
        {
            at = {std::clamp(x + Between(-near, near), 0, kWidth - 1),
                  std::clamp(y + Between(-near, near), 0, kHeight - 1)};
            if (scene.HitTest(at.x, at.y, 0) == index)
                return true;
        }
        return true;
    }

    void Move(Point at) { mGame->mWindows.InjectMouseMove(mGame->mHWnd, at.x, at.y); }

    void Click(Point at, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP)
    {
        ClickAt(*mGame, at.x, at.y, down, up);
    }

    // Half clicks, a quarter moves, the rest drags, right clicks and double clicks.
    void RandomEvent()
    {
        const Point at = RandomPoint();
        const int kind = Between(0, 99);
        if (kind < 50)
            Click(at);
        else if (kind < 75)
            Move(at);
        else if (kind < 88)
        {
            const Point to = RandomPoint();
            Move(at);
            mGame->mWindows.InjectMouseButton(mGame->mHWnd, WM_LBUTTONDOWN, at.x, at.y);
            Move({(at.x + to.x) / 2, (at.y + to.y) / 2});
            Move(to);
            mGame->mWindows.InjectMouseButton(mGame->mHWnd, WM_LBUTTONUP, to.x, to.y);
        }
        else if (kind < 95)
            Click(at, WM_RBUTTONDOWN, WM_RBUTTONUP);
        else
        {
            Click(at);
            Click(at, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
        }
    }

    const Setup& mSetup;
    Run& mRun;
    std::mt19937 mRandom;
    PlayThrough::SteppedGame* mGame = nullptr;
    bool mNamed = false;
    std::size_t mNamesTyped = 0;
    bool mNameTyped = false;
    bool mDifficultyChosen = false;
    int mNextInput = 0;
    int mLastUpdate = -1;
    Still mStill;
};

} // namespace

Run Play(const Setup& setup)
{
    Run run;
    PlayThrough::PrepareDemoGame();
    const std::string previousFolder = Platform::GetCurrentFolder();
    Hand hand(setup, run);
    // A game that ends without playing a frame would end the same way again.
    for (int before = run.frames; hand.PlayOneGame() && run.frames > before; before = run.frames)
        ++run.restarts;
    Platform::SetCurrentFolder(previousFolder);
    return run;
}

} // namespace RandomInput
