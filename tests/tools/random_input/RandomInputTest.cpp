// The random-input hand on the demo game: a screen that never lets the pointer go fails the seed,
// naming where and from when, and a player who quits plays on in a new game.
#include "RandomInput.h"
#include "RandomInputReport.h"

#include "BigMessage.h"
#include "MainMenu.h"
#include "PlayThrough.h"
#include "Player.h"
#include "ScreenSelect.h"
#include "SteppedGame.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const std::string kProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

// The stall's limit: a short stretch keeps the case quick, and is still longer than the hand takes
// to close the diary and leave a close-up when the game answers.
constexpr int kStillLimit = 4000;

// The diary opened through the game's own hint step on the portrait's framed close-up: while its
// zoom runs, as the game opened it before it held the book back until the zoom was over, or once
// the zoom is over. The update stops at the open book, so a zoom under it never ends and its
// picture takes every press, the diary's close button among them.
struct DiaryOnPortrait
{
    bool duringZoom = true;
    // The hand's update the diary opened at; -1 until it has.
    int openedAt = -1;
    int update = 0;

    void operator()(PlayThrough::SteppedGame& game)
    {
        const int now = update++;
        Tesk::Player* player = game.Game();
        if (openedAt >= 0 || player == nullptr || player->mScreenSelect == nullptr ||
            player->mIntro != nullptr)
            return;
        Tesk::ScreenSelect& screens = *player->mScreenSelect;
        const Tesk::ScreenRecord* active = screens.GetActiveScreen();
        if (active == nullptr || screens.mDiaryOpen)
            return;
        if (active->mName != "PORTRAIT")
        {
            if (screens.mZoomImage == nullptr && !screens.mZoomLeaving)
                screens.GoToScreen(screens.FindScreen("PORTRAIT"));
            return;
        }
        const bool zooming = screens.mZoomImage != nullptr;
        if (zooming != duringZoom || (!zooming && screens.mZoomLeaving))
            return;
        screens.mOverDiaryButton = 1;
        screens.mDiaryPressed = 1;
        screens.UseHint();
        screens.mDiaryPressed = 0;
        screens.mOverDiaryButton = 0;
        if (screens.mDiaryOpen)
            openedAt = now;
    }
};

// The menu's QUIT pressed in the first game once the menu is free, and its question answered yes;
// the games after it are the hand's own.
struct QuitTheFirstGame
{
    int games = 0;
    int lastUpdate = -1;
    int pressedAt = -kQuitGap;
    const Tesk::BigMessage* answered = nullptr;
    int answers = 0;
    // Whether a later game came as far as a player's game.
    bool playedAgain = false;

    void operator()(PlayThrough::SteppedGame& game)
    {
        if (game.mUpdateCount < lastUpdate)
            ++games;
        lastUpdate = game.mUpdateCount;
        if (games > 0)
        {
            playedAgain = playedAgain || game.Game() != nullptr;
            return;
        }
        Tesk::MainMenu* menu = game.Menu();
        if (Tesk::gBigMessage != nullptr && Tesk::gBigMessage != answered)
        {
            answered = Tesk::gBigMessage;
            ++answers;
            RandomInput::ClickObject(game, *Tesk::gBigMessage, "OK_Unpressed copy");
        }
        else if (menu != nullptr && game.Game() == nullptr && Tesk::gBigMessage == nullptr &&
                 menu->mNewGame == nullptr && menu->mOptions == nullptr && menu->mProfileDialog == nullptr &&
                 menu->mHelpWindow == nullptr && menu->mFadeIn == 0 && !game.IsFading() &&
                 game.mUpdateCount - pressedAt >= kQuitGap)
        {
            pressedAt = game.mUpdateCount;
            RandomInput::ClickObject(game, *menu, "QUIT");
        }
    }

    static constexpr int kQuitGap = 20;
};

RandomInput::Run PlayWith(const TeskTest::TempDir& home, std::uint32_t seed, int frames,
                          std::function<void(PlayThrough::SteppedGame&)> onUpdate)
{
    PlayThrough::IsolateUserFolders(home.Path());
    RandomInput::Setup setup;
    setup.programFolder = kProgramFolder;
    setup.seed = seed;
    setup.frames = frames;
    setup.stillLimit = kStillLimit;
    setup.onUpdate = std::move(onUpdate);
    return RandomInput::Play(setup);
}

} // namespace

TEST(RandomInputHand, ACloseUpThatNeverLetsThePointerGoFailsTheSeedNamingTheUpdateAndTheScreen)
{
    TeskTest::TempDir home;
    DiaryOnPortrait lock;
    const int frames = 2 * kStillLimit;
    RandomInput::Setup setup;
    setup.frames = frames;
    const RandomInput::Run run = PlayWith(home, 7, frames, std::ref(lock));
    ASSERT_GE(lock.openedAt, 0) << "the diary never opened over the zoom";
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.still.updates, kStillLimit);
    // The stretch starts at the first input after the diary opened.
    EXPECT_GT(run.still.from, lock.openedAt);
    EXPECT_LT(run.still.from, lock.openedAt + 2 * setup.meanGap);
    EXPECT_EQ(run.frames, run.still.from + kStillLimit);
    EXPECT_EQ(run.still.where.rfind("PORTRAIT, the diary open at page ", 0), 0u) << run.still.where;
    const std::vector<std::string> failures = RandomInput::Failures(7, setup, run, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("stopped answering its input at update " + std::to_string(run.still.from) +
                               " (PORTRAIT, the diary open"),
              std::string::npos)
        << failures[0];
}

TEST(RandomInputHand, TheDiaryOpenedOnceTheZoomIsOverLetsTheSeedPlayOn)
{
    TeskTest::TempDir home;
    DiaryOnPortrait diary;
    diary.duringZoom = false;
    const int frames = 2 * kStillLimit;
    const RandomInput::Run run = PlayWith(home, 7, frames, std::ref(diary));
    ASSERT_GE(diary.openedAt, 0) << "the diary never opened after the zoom";
    ASSERT_LT(diary.openedAt + kStillLimit + 2 * RandomInput::Setup().meanGap, frames)
        << "the run ends before a stall at the diary would be found: the case shows nothing";
    EXPECT_FALSE(run.stopped) << run.still.where << " from update " << run.still.from;
    EXPECT_EQ(run.frames, frames);
}

TEST(RandomInputHand, ASeedWhosePlayerQuitsPlaysOnInANewGame)
{
    TeskTest::TempDir home;
    QuitTheFirstGame quit;
    const int frames = 3000;
    const RandomInput::Run run = PlayWith(home, 3, frames, std::ref(quit));
    EXPECT_EQ(quit.answers, 1) << "QUIT was not asked once";
    EXPECT_EQ(quit.games, 1);
    EXPECT_EQ(run.restarts, 1);
    EXPECT_EQ(run.frames, frames);
    EXPECT_FALSE(run.stopped);
    EXPECT_TRUE(quit.playedAgain) << "the new game never came as far as a player's game";
}
