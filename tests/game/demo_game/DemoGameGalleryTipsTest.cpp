// What the gallery and its close-ups tell the player: a close-up the hint button cannot skip says
// so, and what to do, as it is entered, and the guide names those close-ups; coming back from a
// skipped puzzle or a stopped bomb, the gallery says so rather than giving its own tip again (its
// frames then are written as PNG under the test output folder). However a puzzle is skipped, the
// game counts it, and the hint in a close-up it cannot skip says what to do there.
#include "DemoGame.h"

#include "CEventListener.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "TextHelpers.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

const char kNoSkip[] = "cannot be skipped";

// The tip the screen shows now; empty when none shows.
std::string TipShown(DemoGame& game)
{
    return game.Screens().mTipTime > 0 ? game.Screens().mTipText : std::string();
}

// The achievement "Puzzler", for a puzzle solved in a game with no skips.
constexpr int kPuzzler = 1;

bool Granted(DemoGame& game, int achievement)
{
    return game.services->HasAchievement(achievement);
}

void PressHint(DemoGame& game)
{
    game.player->fHint = 1;
    game.Screens().mOverHintButton = 1;
    game.Screens().mHintPressed = 1;
    game.Screens().UseHint();
}

TEST(DemoGameGalleryTips, ACloseUpTheHintCannotSkipSaysSoAndWhatToDoAsItIsEntered)
{
    DemoGame game;
    game.PassTheIntro();
    std::vector<std::string> unskippable;
    for (const std::string& name : DemoGame::CloseUpList())
    {
        game.Enter("GALLERY");
        game.Enter(name.c_str());
        ASSERT_EQ(game.ActiveScreen(), name);
        Tesk::CEventListener* puzzle = game.Screen(name.c_str()).mPuzzle;
        ASSERT_NE(puzzle, nullptr) << name;
        const std::string tip = TipShown(game);
        // The bomb is stopped by the hint button instead.
        const bool skips = puzzle->CanSkip() || name == "PUZZLE_BOMB";
        EXPECT_EQ(tip.find(kNoSkip) == std::string::npos, skips) << name << ": " << tip;
        if (skips)
            continue;
        unskippable.push_back(game.app->GetString("TEXTG_" + name.substr(7)));
        // More than the words that it cannot be skipped.
        EXPECT_GT(tip.size(), std::string("This puzzle cannot be skipped. ").size() + 20)
            << name << ": " << tip;
    }
    EXPECT_EQ(unskippable.size(), 11u);

    // The guide's gallery page names them all.
    std::string guide;
    ASSERT_TRUE(Tesk::ReadPakText("Data/SG/guide.xml", 1 << 20, guide));
    const std::size_t line = guide.find(kNoSkip);
    ASSERT_NE(line, std::string::npos) << "the guide says of no puzzle that it cannot be skipped";
    const std::string names = guide.substr(line, guide.find("</li>", line) - line);
    for (const std::string& name : unskippable)
        EXPECT_GE(Tesk::FindNoCase(names.c_str(), name.c_str()), 0) << name << " in: " << names;
}

TEST(DemoGameGalleryTips, TheGallerySaysWhatTheCloseUpJustLeftDid)
{
    DemoGame game;
    game.PassTheIntro();
    const std::string gallery = game.app->GetString("GALLERY_TIP");
    const std::string skipped = game.app->GetString("PUZZLE_SKIPPED_TIP");
    const std::string stopped = game.app->GetString("BOMB_STOPPED_TIP");
    game.Enter("GALLERY");
    EXPECT_EQ(TipShown(game), gallery);

    // A puzzle skipped with the charged hint button.
    game.Enter("PUZZLE_SCALES");
    Tesk::CEventListener* scales = game.Screen("PUZZLE_SCALES").mPuzzle;
    ASSERT_NE(scales, nullptr);
    ASSERT_TRUE(scales->CanSkip());
    scales->mSkipCharge = 1;
    PressHint(game);
    game.Settle("GALLERY");
    ASSERT_EQ(game.ActiveScreen(), "GALLERY");
    EXPECT_TRUE(game.player->SF.IsSet("SCALES_DONE"));
    EXPECT_EQ(TipShown(game), skipped);
    Tesk::MemoryImage shot = game.DrawFrame();
    DemoGameTest::WriteShot(shot, std::string(TESK_TEST_OUTPUT_DIR) + "/gallery-after-a-skip.png");

    // The word is told once: the next way in from the hall gives the gallery's own tip.
    game.Enter("HALL");
    game.Enter("GALLERY");
    EXPECT_EQ(TipShown(game), gallery);

    // The bomb stopped with its code, then stopped by the hint button.
    game.Enter("PUZZLE_BOMB");
    ASSERT_TRUE(game.Run("PUZZLE_BOMB", "INIT", "SOLVED"));
    game.Settle("GALLERY");
    ASSERT_EQ(game.ActiveScreen(), "GALLERY");
    EXPECT_EQ(TipShown(game), stopped);
    Tesk::MemoryImage bombShot = game.DrawFrame();
    DemoGameTest::WriteShot(bombShot, std::string(TESK_TEST_OUTPUT_DIR) + "/gallery-after-the-bomb.png");
    game.player->SF.Remove("BOMB_DONE");
    game.Enter("PUZZLE_BOMB");
    PressHint(game);
    game.Settle("GALLERY");
    ASSERT_EQ(game.ActiveScreen(), "GALLERY");
    EXPECT_EQ(TipShown(game), skipped);
}

TEST(DemoGameGalleryTips, EveryWayOfSkippingIsCountedAndToldAndKeepsPuzzlerBack)
{
    struct Case
    {
        const char* name;
        const char* closeUp;
        const char* doneFlag;
        // The close-up's puzzle is skipped by the hint button with its own charge.
        bool charged;
        // The close-up stays a while after the skip, and tells it at once.
        bool toldAtOnce;
    };
    const Case cases[] = {{"the scales", "PUZZLE_SCALES", "SCALES_DONE", true, false},
                          {"the piano, which ends itself", "PUZZLE_PIANO", "PIANO_DONE", true, true},
                          {"the bomb, stopped by the hint", "PUZZLE_BOMB", "BOMB_DONE", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DemoGame game;
        game.PassTheIntro();
        game.Enter("GALLERY");
        game.Enter(c.closeUp);
        ASSERT_EQ(game.ActiveScreen(), c.closeUp);
        Tesk::CEventListener* puzzle = game.Screen(c.closeUp).mPuzzle;
        ASSERT_NE(puzzle, nullptr);
        ASSERT_EQ(puzzle->CanSkip(), c.charged);
        puzzle->mSkipCharge = 1;
        PressHint(game);
        EXPECT_EQ(game.player->mUsedSkips, 1);
        // The piano plays its melody out before it reports.
        for (int frame = 0; frame < 3000 && !game.player->SF.IsSet(c.doneFlag); ++frame)
            game.player->Update(1.0f);
        EXPECT_TRUE(game.player->SF.IsSet(c.doneFlag));
        // Every one goes back by itself, the piano once its melody is over.
        game.Settle("GALLERY");
        ASSERT_EQ(game.ActiveScreen(), "GALLERY");
        // The piano told its skip as it was taken: the gallery then gives its own tip.
        EXPECT_EQ(TipShown(game), game.app->GetString(c.toldAtOnce ? "GALLERY_TIP" : "PUZZLE_SKIPPED_TIP"));

        // A puzzle solved afterwards does not gain "Puzzler".
        game.Enter("PUZZLE_BUG");
        ASSERT_TRUE(game.Run("PUZZLE_BUG", "INIT", "SOLVED"));
        EXPECT_FALSE(Granted(game, kPuzzler));
    }
}

TEST(DemoGameGalleryTips, ThePianoTellsItsSkipAtOnceAndLeavesAsSolvedWhenItsMelodyEnds)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_PIANO");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_PIANO");
    Tesk::CEventListener* piano = game.Screen("PUZZLE_PIANO").mPuzzle;
    ASSERT_NE(piano, nullptr);
    ASSERT_TRUE(piano->CanSkip());
    piano->mSkipCharge = 1;
    game.Screens().mTipTime = 0;
    PressHint(game);
    EXPECT_EQ(TipShown(game), game.app->GetString("PUZZLE_SKIPPED_TIP")) << "told as the skip is taken";
    // The melody is still to come: the close-up stays for it.
    game.player->Update(1.0f);
    EXPECT_EQ(game.ActiveScreen(), "PUZZLE_PIANO");
    EXPECT_FALSE(game.Screens().mZoomLeaving);
    EXPECT_FALSE(game.player->SF.IsSet("PIANO_DONE"));

    // The melody's last note solves it, and the close-up goes back as a solved one does.
    int frames = 0;
    for (; frames < 3000 && !game.player->SF.IsSet("PIANO_DONE"); ++frames)
        game.player->Update(1.0f);
    ASSERT_TRUE(game.player->SF.IsSet("PIANO_DONE"));
    EXPECT_GT(frames, 100) << "the whole melody is played first";
    EXPECT_TRUE(game.ActiveScreen() != "PUZZLE_PIANO" || game.Screens().mZoomLeaving);
    game.Settle("GALLERY");
    EXPECT_EQ(game.ActiveScreen(), "GALLERY");
    Tesk::SceneObject* mark = game.Screen("GALLERY").mScene->FindObject("SOLVED_PIANO");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->mHidden) << "the gallery marks the piano's door";
}

TEST(DemoGameGalleryTips, TheHintInACloseUpItCannotSkipSaysWhatToDoThere)
{
    DemoGame game;
    game.PassTheIntro();
    const std::string nothing = game.app->GetString("NOTHINGTODO");
    int asked = 0;
    for (const std::string& name : DemoGame::CloseUpList())
    {
        game.Enter("GALLERY");
        game.Enter(name.c_str());
        Tesk::CEventListener* puzzle = game.Screen(name.c_str()).mPuzzle;
        ASSERT_NE(puzzle, nullptr) << name;
        if (puzzle->CanSkip() || name == "PUZZLE_BOMB")
            continue;
        ++asked;
        const std::string entered = TipShown(game);
        game.Screens().mTipTime = 0;
        PressHint(game);
        EXPECT_NE(TipShown(game), nothing) << name;
        EXPECT_EQ(TipShown(game), entered) << name;
        // A hint was given: something in the close-up shows where to begin.
        EXPECT_LT(game.player->fHint, 1.0f) << name;
    }
    EXPECT_EQ(asked, 11);
    EXPECT_EQ(game.player->mUsedSkips, 0);
}

TEST(DemoGameGalleryTips, TheGallerysTipLeavesEverySolvedMarkInSight)
{
    DemoGame game;
    game.PassTheIntro();
    Tesk::KivFile& gallery = *game.Screen("GALLERY").mScene;
    std::vector<Tesk::SceneObject*> marks;
    for (const auto& object : gallery.mObjects)
        if (std::string(gallery.GetObjectName(object.get())).rfind("SOLVED_", 0) == 0)
            marks.push_back(object.get());
    ASSERT_EQ(marks.size(), DemoGame::CloseUpList().size());
    // Every door solved, as its flag says.
    for (const std::string& name : DemoGame::CloseUpList())
        game.player->SF.Add((name == "PUZZLE_MECHANISM" ? std::string("MECHANISMFX") : name.substr(7)) +
                            "_DONE");
    game.Enter("GALLERY");
    for (int frame = 0; frame < 200; ++frame)
    {
        game.DrawFrame();
        game.player->Update(1.0f);
    }
    // The gallery's own tip, the longest it gives, over its doors.
    game.Screens().ShowTip(game.app->GetString("GALLERY_TIP"), 5);
    Tesk::MemoryImage with = game.DrawFrame();
    game.Screens().mTipTime = 0;
    Tesk::MemoryImage without = game.DrawFrame();
    const int width = with.GetWidth();
    for (Tesk::SceneObject* mark : marks)
    {
        ASSERT_FALSE(mark->mHidden) << gallery.GetObjectName(mark);
        const int w = gallery.GetFrameWidth(mark->mFrame);
        const int h = gallery.GetFrameHeight(mark->mFrame);
        const int left = static_cast<int>(mark->mX) - w / 2;
        const int top = static_cast<int>(mark->mY) - h / 2;
        int covered = 0;
        for (int y = std::max(top, 0); y < top + h; ++y)
            for (int x = std::max(left, 0); x < std::min(left + w, width); ++x)
                covered += with.GetBits()[y * width + x] != without.GetBits()[y * width + x];
        EXPECT_EQ(covered, 0) << gallery.GetObjectName(mark) << " lies under the tip";
    }
}

} // namespace
