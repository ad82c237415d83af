/*
 * These tests press the hint button and check which kind of help it gives and what it costs. On a
 * puzzle that can be skipped the press uses the puzzle's own skip charge; in a hidden-object scene
 * it lights a part or a listed object; elsewhere it runs the handler of the global HINT_SYSTEM
 * item named after the screen. Charges run from 0 to 1, and below 1 the press just shows the
 * reload text. Each test compares the charge, the use counters, the sounds and the objects left
 * bursting.
 */
#include "ClassicRandom.h"
#include "GameFixture.h"
#include "KivFile.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Tesk;
using DirectorTest::GameFixture;
using DirectorTest::OpaquePoint;

namespace
{

int Count(const GameFixture& game, const std::string& sound)
{
    return static_cast<int>(std::count(game.services.mSounds.begin(), game.services.mSounds.end(), sound));
}

// The press goes through the normal click path at an opaque point of the button, so the button's
// own hit test is covered too.
void PressHint(GameFixture& game)
{
    game.Click(OpaquePoint(*game.Screens().mHintButton));
}

// The whole scene is searched, not just the hint list, so an object lit by mistake makes the count
// wrong.
std::vector<SceneObject*> Bursting(const KivFile& scene)
{
    std::vector<SceneObject*> lit;
    for (const auto& object : scene.mObjects)
        if (object->mParticleBurst)
            lit.push_back(object.get());
    return lit;
}

// A puzzle that can be skipped; Skip answers as told.
class SkippablePuzzle : public CEventListener
{
public:
    explicit SkippablePuzzle(bool solvesItself) : CEventListener(20, nullptr), mSolvesItself(solvesItself) {}
    bool CanSkip() override { return true; }
    // The return value tells the caller whether the puzzle will report its own solution. The
    // counter lets a test show that Skip was not called at all.
    bool Skip() override
    {
        ++mSkips;
        return mSolvesItself;
    }

    bool mSolvesItself;
    int mSkips = 0;
};

} // namespace

TEST(Hint, BelowFullChargeShowsReloadAndChangesNothingElse)
{
    GameFixture game;
    game.services.mStrings["HINT_RELOAD"] = "wait";
    // The charge has to be full: 0.99 is still refused, and the refusal spends nothing.
    game.player.fHint = 0.99f;
    PressHint(game);
    EXPECT_EQ(game.Screens().mTipText, "wait");
    EXPECT_EQ(game.player.fHint, 0.99f);
    EXPECT_EQ(game.player.mUsedHints, 0);
    EXPECT_EQ(Count(game, "HINT"), 0);
}

TEST(Hint, AHiddenObjectHintLightsAPartFirst)
{
    GameFixture game;
    game.GoTo("ATTIC");
    PressHint(game);
    std::vector<SceneObject*> lit = Bursting(*game.Screens().mScreens[3].mScene);
    ASSERT_EQ(lit.size(), 2u);
    std::set<std::string> names;
    for (SceneObject* object : lit)
        names.insert(game.Screens().mScreens[3].mScene->GetObjectName(object));
    // The first part in the list with its handle and target in place.
    EXPECT_TRUE((names == std::set<std::string>{"PART_WHEEL", "target_WHEEL"}) ||
                (names == std::set<std::string>{"PART_GEAR", "target_GEAR"}));
    // A hint that lit something empties the charge.
    EXPECT_EQ(game.player.fHint, 0);
    EXPECT_EQ(game.player.mUsedHints, 1);
    EXPECT_EQ(Count(game, "HINT"), 1);
}

TEST(Hint, AHiddenObjectHintPicksAmongTheFirstFourEligibleEntries)
{
    std::set<int> picked;
    for (unsigned seed = 1; seed <= 24; ++seed)
    {
        // A new game for each seed starts from the same scene, so the seed alone decides which
        // entry is lit.
        GameFixture game(seed);
        game.GoTo("ATTIC");
        ScreenRecord& attic = game.Screens().mScreens[3];
        // Parts placed already: only listed objects are left to hint.
        for (const char* part : {"PART_WHEEL", "PART_GEAR"})
            game.Object("ATTIC", part)->mFlags |= 0x02;
        // The list is built before the press, in list order, because the picked index is counted
        // within it.
        std::vector<SceneObject*> eligible;
        for (int index : attic.mHoSceneItems)
            if (!attic.mScene->mObjects[static_cast<std::size_t>(index)]->mHidden)
                eligible.push_back(attic.mScene->mObjects[static_cast<std::size_t>(index)].get());
        PressHint(game);
        std::vector<SceneObject*> lit = Bursting(*attic.mScene);
        ASSERT_EQ(lit.size(), 1u);
        // If the lit object were not eligible, find would return the end and the index would equal
        // the size of the list. The comparison after the loop would then fail, as long as the list
        // holds four or more entries.
        picked.insert(
            static_cast<int>(std::find(eligible.begin(), eligible.end(), lit[0]) - eligible.begin()));
        EXPECT_EQ(game.player.fHint, 0);
    }
    // rand() % 5 of 0 and 1 both give the first entry; the fifth is never picked.
    EXPECT_EQ(picked, (std::set<int>{0, 1, 2, 3}));
}

TEST(Hint, AHiddenObjectSceneWithNothingLeftKeepsTheCharge)
{
    GameFixture game;
    game.GoTo("ATTIC");
    // With an empty list the press still counts as used and plays its sound, but the charge stays
    // at 1 because nothing was lit.
    game.Screens().mScreens[3].mHoSceneItems.clear();
    PressHint(game);
    EXPECT_EQ(Count(game, "HINT"), 1);
    EXPECT_EQ(game.player.mUsedHints, 1);
    EXPECT_EQ(game.player.fHint, 1);
}

TEST(Hint, TheHintSystemLightsWhatTheScreensHandlerSaysOnACopyOfItsSteps)
{
    GameFixture game;
    auto hints = std::make_unique<ScriptRecord>();
    hints->mName = "HINT_SYSTEM";
    // The handler is named in lower case and the screen is HALL, so the two are matched without
    // regard to case.
    ScriptHandler& hall = hints->mHandlers.emplace_back();
    hall.mName = "hall";
    Player::ParseCommand("HINT=CHEST DELAY=1 SET=LATE_HINT", hall.mSteps);
    // The length is kept so the test can show that running the hint neither adds steps to the
    // shared list nor takes any away.
    const std::size_t written = hall.mSteps.size();
    game.player.mItems.push_back(std::move(hints));
    // The pointer stays valid after the move, since moving a unique_ptr does not move the record
    // it owns.
    ScriptRecord* record = game.player.mItems.back().get();

    PressHint(game);
    SceneObject* chest = game.Object("HALL", "CHEST");
    EXPECT_TRUE(chest->mParticleBurst);
    EXPECT_EQ(game.player.fHint, 0);
    EXPECT_EQ(game.player.mUsedHints, 1);
    EXPECT_EQ(Count(game, "HINT"), 1);
    // The shared list is as written, unbound; the delayed step waits with no record.
    EXPECT_EQ(record->mHandlers[0].mSteps.size(), written);
    EXPECT_EQ(record->mHandlers[0].mSteps[0].mTarget, nullptr);
    ASSERT_EQ(game.player.mDelayed.size(), 1u);
    game.player.RunDelayedSteps(200);
    EXPECT_TRUE(game.player.SF.IsSet("LATE_HINT"));

    // Once more, the same.
    chest->mParticleBurst = 0;
    // The first press emptied the charge, so it is filled by hand. A step list changed by the
    // first run would show up in this second one.
    game.player.fHint = 1;
    PressHint(game);
    EXPECT_TRUE(chest->mParticleBurst);
    EXPECT_EQ(game.player.mUsedHints, 2);
    EXPECT_EQ(record->mHandlers[0].mSteps.size(), written);
}

TEST(Hint, AHintSystemThatLightsNothingSaysNothingToDo)
{
    GameFixture game;
    game.services.mStrings["NOTHINGTODO"] = "nothing to do";
    auto hints = std::make_unique<ScriptRecord>();
    hints->mName = "HINT_SYSTEM";
    ScriptHandler& hall = hints->mHandlers.emplace_back();
    hall.mName = "HALL";
    Player::ParseCommand("SET=LOOKED", hall.mSteps);
    game.player.mItems.push_back(std::move(hints));
    PressHint(game);
    // The handler did run, but no object was lit, so the press is not counted and costs nothing.
    // This differs from the empty hidden-object scene above, where the use is counted.
    EXPECT_TRUE(game.player.SF.IsSet("LOOKED"));
    EXPECT_EQ(game.player.fHint, 1);
    EXPECT_EQ(game.player.mUsedHints, 0);
    EXPECT_EQ(game.Screens().mTipText, "nothing to do");
}

TEST(Hint, ASkipOfAPuzzleThatDoesNotSolveItselfRunsSolvedThenSkip)
{
    for (bool solvesItself : {false, true})
    {
        GameFixture game;
        ScreenRecord& hall = game.Screens().mScreens[0];
        auto* puzzle = new SkippablePuzzle(solvesItself);
        hall.mPuzzle = puzzle;
        puzzle->mSkipCharge = 1;
        // With no hint charge at all, a successful press shows that the skip is paid from the
        // puzzle's charge.
        game.player.fHint = 0;
        PressHint(game);
        EXPECT_EQ(puzzle->mSkips, 1);
        EXPECT_EQ(puzzle->mSkipCharge, 0);
        EXPECT_EQ(game.player.mUsedSkips, 1);
        EXPECT_EQ(Count(game, "HINT"), 1);
        // When Skip returns false the button's code runs SOLVED and then SKIP itself, and the
        // first flag depends on that order. When it returns true SOLVED is left to the puzzle, so
        // neither flag is set yet.
        EXPECT_EQ(game.player.SF.IsSet("SKIP_AFTER_SOLVED"), !solvesItself);
        EXPECT_EQ(game.player.SF.IsSet("SOLVED_RAN"), !solvesItself);
        // A puzzle that ends itself reports its own "SOLVED" later, but the skip is told at once.
        EXPECT_TRUE(game.player.SF.IsSet("SKIP_RAN"));
    }
}

TEST(Hint, ASkipBelowFullChargeShowsReload)
{
    GameFixture game;
    game.services.mStrings["HINT_RELOAD"] = "wait";
    auto* puzzle = new SkippablePuzzle(false);
    game.Screens().mScreens[0].mPuzzle = puzzle;
    // The hint charge is full here, yet it does not stand in for the half-filled skip charge, and
    // it is not spent either.
    puzzle->mSkipCharge = 0.5f;
    PressHint(game);
    EXPECT_EQ(puzzle->mSkips, 0);
    EXPECT_EQ(game.Screens().mTipText, "wait");
    EXPECT_EQ(game.player.fHint, 1);
}
