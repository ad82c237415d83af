// A game of the demo saved anywhere and continued by a fresh player leaves its screen as the game
// it continues does: the back arrow, the press beside a frame, Skip and solving lead where they
// led before the save, a framed close-up zooms back into what was pressed to open it, a save taken
// while a close-up is being left goes on where the player was going, a puzzle whose progress is
// saved keeps it, and a close-up saved with a way back round a ring leads to its place.
#include "DemoGame.h"

#include "CEventListener.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named: the suite's files are built as one unit.
namespace DemoGameContinue
{

using DemoGameTest::DemoGame;
using namespace Tesk;

struct PressPoint
{
    int x;
    int y;
};

// Above the bottom band, beside every frame: a press there leaves a framed close-up.
constexpr PressPoint kBesideTheFrame{100, 400};
constexpr PressPoint kHallDesk{850, 560};
constexpr PressPoint kHallPortrait{890, 190};
constexpr PressPoint kGalleryToHall{640, 740};
constexpr PressPoint kGardenGate{1020, 420};

void Press(DemoGame& game, PressPoint at)
{
    ScreenSelect& screens = game.Screens();
    screens.MouseMove(at.x, at.y);
    screens.MouseDown(at.x, at.y, 1);
    screens.MouseUp(at.x, at.y, 1);
}

// The door of a puzzle close-up in the gallery, as the demo lays them out.
PressPoint DoorOf(const std::string& closeUp)
{
    const std::vector<std::string> closeUps = DemoGame::CloseUpList();
    int n = 0;
    while (n < static_cast<int>(closeUps.size()) && closeUps[static_cast<std::size_t>(n)] != closeUp)
        ++n;
    EXPECT_LT(n, static_cast<int>(closeUps.size())) << closeUp;
    return {130 + 170 * (n % 7), 88 + 128 * (n / 7)};
}

// The close-up opened as a player opens it: by a press on what shows it.
void Open(DemoGame& game, const char* closeUp, PressPoint at)
{
    Press(game, at);
    game.Settle(closeUp);
    ASSERT_EQ(game.ActiveScreen(), closeUp);
}

void OpenPuzzle(DemoGame& game, const char* closeUp)
{
    game.Enter("GALLERY");
    Open(game, closeUp, DoorOf(closeUp));
}

void PressBackArrow(DemoGame& game)
{
    ScreenRecord* screen = game.Screens().GetActiveScreen();
    ASSERT_NE(screen, nullptr);
    const KivFile& scene = *screen->mScene;
    const SceneObject* arrow = scene.FindObject("BACK");
    if (arrow == nullptr)
        arrow = scene.FindObject("NAV_BACK");
    ASSERT_NE(arrow, nullptr) << screen->mName;
    Press(game, {static_cast<int>(arrow->mX) + scene.mOriginX, static_cast<int>(arrow->mY) + scene.mOriginY});
}

// The hint button pressed and released over itself with its charge full: a skip where the puzzle
// can be skipped.
void PressSkip(DemoGame& game)
{
    ScreenSelect& screens = game.Screens();
    CEventListener* puzzle = screens.GetActiveScreen()->mPuzzle;
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(puzzle->CanSkip());
    puzzle->mSkipCharge = 1;
    screens.mOverHintButton = 1;
    screens.mHintPressed = 1;
    screens.UseHint();
}

void OpenDesk(DemoGame& game)
{
    game.Enter("HALL");
    Open(game, "DESK", kHallDesk);
}

void Solve(DemoGame& game)
{
    ASSERT_TRUE(game.Run(game.ActiveScreen().c_str(), "INIT", "SOLVED"));
}

// Plays on, drawn, until the screen shows settled or a while has passed.
std::string SettleOn(DemoGame& game, const std::string& expected)
{
    game.Settle(expected);
    return game.ActiveScreen();
}

ProfileStore Save(DemoGame& game)
{
    ProfileStore store;
    EXPECT_TRUE(game.player->SaveState(&store));
    return store;
}

// The game continued as the main menu continues it: a player that has started nothing loads it.
void Continue(DemoGame& game, ProfileStore& store)
{
    game.player = std::make_unique<Player>(nullptr, nullptr, game.services.get());
    ASSERT_TRUE(game.player->LoadState(&store));
}

std::string TipShown(DemoGame& game)
{
    return game.Screens().mTipTime > 0 ? game.Screens().mTipText : std::string();
}

struct ContinueCase
{
    const char* what;
    std::function<void(DemoGame&)> play;
    // What the player does in the game saved and in the game continued.
    std::function<void(DemoGame&)> leave;
    std::string leadsTo;
    // A flag the way there set.
    std::string flag = "";
    // The close-up shown at the save zooms back into the point its opening press was on.
    bool zooms = false;
    PressPoint opened{0, 0};
};

struct Outcome
{
    std::string screen;
    bool flag = false;
};

Outcome Leave(DemoGame& game, const ContinueCase& c)
{
    c.leave(game);
    Outcome outcome;
    outcome.screen = SettleOn(game, c.leadsTo);
    outcome.flag = c.flag.empty() || game.player->SF.IsSet(c.flag);
    return outcome;
}

const std::vector<ContinueCase>& Cases()
{
    static const std::vector<ContinueCase> cases = {
        {.what = "a location: the gallery's way to the hall",
         .play = [](DemoGame& game) { game.Enter("GALLERY"); },
         .leave = [](DemoGame& game) { Press(game, kGalleryToHall); },
         .leadsTo = "HALL"},
        {.what = "the crates' back arrow",
         .play = [](DemoGame& game) { OpenPuzzle(game, "PUZZLE_SOKOBAN"); },
         .leave = PressBackArrow,
         .leadsTo = "GALLERY"},
        {.what = "the crates skipped",
         .play = [](DemoGame& game) { OpenPuzzle(game, "PUZZLE_SOKOBAN"); },
         .leave = PressSkip,
         .leadsTo = "GALLERY",
         .flag = "SOKOBAN_DONE"},
        {.what = "the bug solved",
         .play = [](DemoGame& game) { OpenPuzzle(game, "PUZZLE_BUG"); },
         .leave = Solve,
         .leadsTo = "GALLERY",
         .flag = "BUG_DONE"},
        {.what = "the beetle's back arrow",
         .play = [](DemoGame& game) { OpenPuzzle(game, "PUZZLE_BEETLE"); },
         .leave = PressBackArrow,
         .leadsTo = "GALLERY"},
        {.what = "the desk left beside its frame",
         .play = OpenDesk,
         .leave = [](DemoGame& game) { Press(game, kBesideTheFrame); },
         .leadsTo = "HALL",
         .zooms = true,
         .opened = kHallDesk},
        {.what = "the portrait left beside its frame",
         .play =
             [](DemoGame& game) {
                 game.Enter("HALL");
                 Open(game, "PORTRAIT", kHallPortrait);
             },
         .leave =
             [](DemoGame& game) {
                 // The first press closes the caption.
                 Press(game, kBesideTheFrame);
                 for (int frame = 0; frame < 100 && game.Screens().mBoxUp; ++frame)
                     game.player->Update(1.0f);
                 Press(game, kBesideTheFrame);
             },
         .leadsTo = "HALL",
         .zooms = true,
         .opened = kHallPortrait},
        {.what = "the credits over the garden",
         .play =
             [](DemoGame& game) {
                 game.Enter("GARDEN");
                 game.Screens().MouseMove(kGardenGate.x, kGardenGate.y);
                 game.Enter("CREDITS");
             },
         .leave = [](DemoGame& game) { Press(game, kBesideTheFrame); },
         .leadsTo = "GARDEN",
         .zooms = true,
         .opened = kGardenGate},
    };
    return cases;
}

TEST(DemoGameContinue, EveryKindOfScreenLeadsWhereTheGameItContinuesLeads)
{
    for (const ContinueCase& c : Cases())
    {
        SCOPED_TRACE(c.what);
        ProfileStore store;
        Outcome uncontinued;
        std::string shown;
        {
            DemoGame game;
            game.PassTheIntro();
            c.play(game);
            shown = game.ActiveScreen();
            store = Save(game);
            uncontinued = Leave(game, c);
        }
        EXPECT_EQ(uncontinued.screen, c.leadsTo);
        EXPECT_TRUE(uncontinued.flag) << c.flag;

        DemoGame game;
        Continue(game, store);
        ASSERT_EQ(SettleOn(game, shown), shown);
        if (c.zooms)
        {
            EXPECT_EQ(game.Screens().mZoomFromX, c.opened.x);
            EXPECT_EQ(game.Screens().mZoomFromY, c.opened.y);
        }
        const Outcome continued = Leave(game, c);
        EXPECT_EQ(continued.screen, c.leadsTo);
        EXPECT_TRUE(continued.flag) << c.flag;
        EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
    }
}

struct LeavingCase
{
    const char* what;
    // Opens the close-up and starts leaving it; the save follows at once.
    std::function<void(DemoGame&)> play;
    std::string leadsTo;
    std::string flag;
    std::string tip;
};

TEST(DemoGameContinue, ASaveWhileACloseUpIsLeftGoesOnWhereThePlayerWasGoing)
{
    const LeavingCase cases[] = {
        {"the scales skipped, before the gallery is back",
         [](DemoGame& game) {
             OpenPuzzle(game, "PUZZLE_SCALES");
             PressSkip(game);
         },
         "GALLERY", "SCALES_DONE", "PUZZLE_SKIPPED_TIP"},
        {"the crates' back arrow pressed, before the gallery is back",
         [](DemoGame& game) {
             OpenPuzzle(game, "PUZZLE_SOKOBAN");
             PressBackArrow(game);
         },
         "GALLERY", "", "GALLERY_TIP"},
        {"the desk in the middle of its zoom-out",
         [](DemoGame& game) {
             OpenDesk(game);
             Press(game, kBesideTheFrame);
             for (int frame = 0; frame < 3; ++frame)
             {
                 game.DrawFrame();
                 game.player->Update(1.0f);
             }
             ASSERT_GT(game.Screens().mZoom, 0.2f);
             ASSERT_LT(game.Screens().mZoom, 1.0f);
         },
         "HALL", "", ""},
    };
    for (const LeavingCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileStore store;
        {
            DemoGame game;
            game.PassTheIntro();
            c.play(game);
            const std::string left = game.ActiveScreen();
            ASSERT_NE(left, c.leadsTo);
            ASSERT_EQ(game.Screens().mZoomLeaving, 1);
            store = Save(game);
            // The game saved gets there too.
            EXPECT_EQ(SettleOn(game, c.leadsTo), c.leadsTo);
        }
        DemoGame game;
        Continue(game, store);
        EXPECT_EQ(game.ActiveScreen(), c.leadsTo);
        if (!c.flag.empty())
        {
            EXPECT_TRUE(game.player->SF.IsSet(c.flag));
            // The gallery shows the puzzle done.
            const std::string mark = "SOLVED_" + c.flag.substr(0, c.flag.size() - 5);
            const SceneObject* solved = game.Screen("GALLERY").mScene->FindObject(mark.c_str());
            ASSERT_NE(solved, nullptr) << mark;
            EXPECT_FALSE(solved->mHidden) << mark;
        }
        if (!c.tip.empty())
        {
            EXPECT_EQ(TipShown(game), game.app->GetString(c.tip));
        }
        EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
    }
}

// The beetle's pieces lie where they were carried; the puzzles that save nothing start afresh.
TEST(DemoGameContinue, AContinuedBeetleKeepsItsPiecesWhereTheyWereCarried)
{
    std::map<std::string, std::string> carried;
    std::map<std::string, std::string> fresh;
    ProfileStore store;
    {
        DemoGame game;
        game.PassTheIntro();
        OpenPuzzle(game, "PUZZLE_BEETLE");
        CEventListener* beetle = game.Screens().GetActiveScreen()->mPuzzle;
        ASSERT_NE(beetle, nullptr);
        ProfileStore before;
        beetle->SaveState(&before);
        fresh = before.GetEntries();
        const KivFile& scene = *game.Screens().GetActiveScreen()->mScene;
        const SceneObject* piece = scene.FindObject("PIECE_1");
        ASSERT_NE(piece, nullptr);
        const PressPoint from{static_cast<int>(piece->mX) + scene.mOriginX,
                              static_cast<int>(piece->mY) + scene.mOriginY};
        game.Screens().MouseMove(from.x, from.y);
        game.Screens().MouseDown(from.x, from.y, 1);
        for (int step = 1; step <= 10; ++step)
        {
            game.Screens().MouseMove(from.x + 9 * step, from.y + 5 * step);
            game.player->Update(1.0f);
        }
        game.Screens().MouseUp(from.x + 90, from.y + 50, 1);
        ProfileStore after;
        beetle->SaveState(&after);
        carried = after.GetEntries();
        ASSERT_NE(carried, fresh) << "the piece was not carried";
        store = Save(game);
    }
    DemoGame game;
    Continue(game, store);
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_BEETLE");
    ProfileStore loaded;
    game.Screens().GetActiveScreen()->mPuzzle->SaveState(&loaded);
    EXPECT_EQ(loaded.GetEntries(), carried);
}

// A save that holds neither where a screen was entered from nor the pointer's place at a
// close-up's opening (an older game's): the close-up leads to its own place and zooms into what
// opens it there.
TEST(DemoGameContinue, ASaveWithoutTheWayBackLeavesACloseUpForItsPlace)
{
    struct OldSaveCase
    {
        const char* closeUp;
        std::function<void(DemoGame&)> play;
        std::function<void(DemoGame&)> leave;
        std::string place;
    };
    const OldSaveCase cases[] = {
        {"PUZZLE_SOKOBAN", [](DemoGame& game) { OpenPuzzle(game, "PUZZLE_SOKOBAN"); }, PressBackArrow,
         "GALLERY"},
        {"DESK", OpenDesk, [](DemoGame& game) { Press(game, kBesideTheFrame); }, "HALL"},
    };
    for (const OldSaveCase& c : cases)
    {
        SCOPED_TRACE(c.closeUp);
        ProfileStore store;
        {
            DemoGame game;
            game.PassTheIntro();
            c.play(game);
            store = Save(game);
        }
        std::vector<std::string> added;
        for (const auto& [key, value] : store.GetEntries())
            if (key.rfind("CameFrom", 0) == 0 || key.rfind("ZoomFrom", 0) == 0)
                added.push_back(key);
        ASSERT_FALSE(added.empty());
        for (const std::string& key : added)
            store.Remove(key.c_str());

        DemoGame game;
        Continue(game, store);
        ASSERT_EQ(SettleOn(game, c.closeUp), c.closeUp);
        ScreenSelect& screens = game.Screens();
        KivFile& place = *game.Screen(c.place.c_str()).mScene;
        const SceneObject* door = place.FindObject(c.closeUp);
        ASSERT_NE(door, nullptr);
        const int hit = place.HitTest(screens.mZoomFromX, screens.mZoomFromY, 0);
        EXPECT_EQ(hit, place.FindObjectIndex(c.closeUp))
            << "the zoom's origin " << screens.mZoomFromX << "," << screens.mZoomFromY;
        c.leave(game);
        EXPECT_EQ(SettleOn(game, c.place), c.place);
    }
}

// A save edited so that the crates' way back goes round a ring: continued, the back arrow and a
// skip (the puzzle's own way back) lead to the gallery.
TEST(DemoGameContinue, ACloseUpSavedWithAWayBackRoundARingLeadsToItsPlace)
{
    struct Ring
    {
        const char* what;
        // Screen and the screen it is saved as entered from.
        std::vector<std::pair<const char*, const char*>> cameFrom;
    };
    const Ring rings[] = {
        {"the crates entered from themselves", {{"PUZZLE_SOKOBAN", "PUZZLE_SOKOBAN"}}},
        {"the crates and the bomb entered from each other",
         {{"PUZZLE_SOKOBAN", "PUZZLE_BOMB"}, {"PUZZLE_BOMB", "PUZZLE_SOKOBAN"}}},
    };
    const std::pair<const char*, std::function<void(DemoGame&)>> leaves[] = {
        {"the back arrow", PressBackArrow}, {"a skip", PressSkip}};
    std::vector<ProfileStore> edited;
    {
        DemoGame game;
        game.PassTheIntro();
        OpenPuzzle(game, "PUZZLE_SOKOBAN");
        const ProfileStore saved = Save(game);
        for (const Ring& ring : rings)
        {
            edited.push_back(saved);
            for (const auto& [screen, from] : ring.cameFrom)
                edited.back().SetString(edited.back().MakeKey("CameFrom", game.Screens().FindScreen(screen)),
                                        from);
        }
    }
    for (std::size_t r = 0; r < std::size(rings); ++r)
        for (const auto& [way, leave] : leaves)
        {
            SCOPED_TRACE(std::string(rings[r].what) + ", left by " + way);
            DemoGame game;
            ProfileStore store = edited[r];
            Continue(game, store);
            ASSERT_EQ(SettleOn(game, "PUZZLE_SOKOBAN"), "PUZZLE_SOKOBAN");
            leave(game);
            EXPECT_EQ(SettleOn(game, "GALLERY"), "GALLERY");
        }
}

} // namespace DemoGameContinue
