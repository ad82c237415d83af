/*
 * Runs script steps through the player and checks the flags, objects and queue they leave. A text
 * is parsed into ScriptSteps, BindStepTargets ties the steps to scene objects, and RunActions
 * carries them out; a DELAY puts the step after it into mDelayed, where RunDelayedSteps or
 * UpdateDelayedSteps counts it down in hundredths of a second. The tests cover guards with ELSE
 * and BREAK, the queue with its edge cases, the binding of names that several objects share, and
 * the limit on handlers that call themselves.
 */
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>

#include <set>

using namespace Tesk;
using DirectorTest::OneScreenGame;

namespace
{

std::set<std::string> FlagsOf(const Player& player)
{
    // A set makes the comparison independent of the order in which flags were added. The two calls
    // have to return the same container, or the iterators would not belong together.
    return {player.SF.Names().begin(), player.SF.Names().end()};
}

} // namespace

TEST(Runner, GuardsElseAndBreakByFlagState)
{
    struct Case
    {
        const char* steps;
        std::set<std::string> before;
        std::set<std::string> after;
    };
    // A failed guard skips just the one step after it: with A alone, IFSET=B fails, SET=X is
    // skipped and SET=Y runs. Guards read the flags at their turn, so CLEAR=A lets a later
    // IFCLEAR=A hold. Words that are no action, such as FOO, are passed over without counting as a
    // failure, and an ELSE with no failure before it skips its step.
    const Case cases[] = {
        {"IFSET=A;SET=X", {"A"}, {"A", "X"}},
        {"IFSET=A;SET=X", {}, {}},
        {"IFSET=A;IFSET=B;SET=X;SET=Y", {"A"}, {"A", "Y"}},
        {"IFSET=A;IFSET=B;SET=X;SET=Y", {"A", "B"}, {"A", "B", "X", "Y"}},
        {"IFSET=A;SET=X;ELSE;SET=Y", {"A"}, {"A", "X"}},
        {"IFSET=A;SET=X;ELSE;SET=Y", {}, {"Y"}},
        {"IFSET=A;ELSE;SET=Y", {}, {"Y"}},
        {"IFSET=A;ELSE;SET=Y", {"A"}, {"A"}},
        {"IFSET=A;BREAK;SET=Y", {"A"}, {"A"}},
        {"IFSET=A;BREAK;SET=Y", {}, {"Y"}},
        {"BREAK;SET=Y", {}, {}},
        // A success after the failure cancels the else-step.
        {"IFSET=A;SET=X;SET=Y;ELSE;SET=Z", {}, {"Y"}},
        // A BREAK given to the failure case does nothing; the list goes on after the skipped step.
        {"IFSET=A;ELSE;BREAK;SET=Y;SET=Z", {}, {"Z"}},
        {"IFCLEAR=A;IFSET=B", {"B"}, {"B"}},
        {"IFSURVEY;SET=X;SET=Y", {}, {"Y"}},
        {"CLEAR=A;IFCLEAR=A;SET=X", {"A"}, {"X"}},
        {"FOO;CLICK;SET=X", {}, {"X"}},
        {"ELSE;SET=X", {}, {}},
        {"SET=X;ELSE;SET=Y", {}, {"X"}},
    };
    for (const Case& c : cases)
    {
        // Flag steps need neither services nor scenes, so a bare player will do. It is new for
        // each case, which keeps the flags apart.
        Player player(nullptr, nullptr, nullptr);
        for (const std::string& flag : c.before)
            player.SF.Add(flag);
        std::vector<ScriptStep> steps;
        Player::ParseCommand(c.steps, steps);
        // The result says that there was a list to run, not that its guards held: it is also true
        // where BREAK stops at the first step.
        EXPECT_TRUE(player.RunActions(&steps, nullptr, false)) << c.steps;
        EXPECT_EQ(FlagsOf(player), c.after) << c.steps;
    }
}

TEST(Runner, EmptyListIsFalse)
{
    Player player(nullptr, nullptr, nullptr);
    std::vector<ScriptStep> steps;
    EXPECT_FALSE(player.RunActions(&steps, nullptr, false));
    // A null list is allowed and counts as an empty one.
    EXPECT_FALSE(player.RunActions(nullptr, nullptr, false));
}

TEST(Runner, DelayedShowRunsOnceAfterTwoSeconds)
{
    OneScreenGame game({"LAMP"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    SceneObject* object = game.Object("LAMP");
    object->Hide(false);
    game.Run("IFSET=A;DELAY=2;SHOW", lamp, false);
    // The condition does not stop the queueing; the queued step is not run now.
    ASSERT_EQ(game.player.mDelayed.size(), 1u);
    EXPECT_EQ(game.player.mDelayed[0].mScreenIndex, 0);
    EXPECT_EQ(game.player.mDelayed[0].mRecordIndex, 0);
    EXPECT_TRUE(object->mHidden);

    // Not during the first half second of play time, nor while a settings dialog is open.
    game.services.mPlayTime = 0.5f;
    // These 10 seconds would use up the delay of 2 five times over, so the unchanged 2.0 below
    // shows that no time was counted in either state.
    game.player.UpdateDelayedSteps(1000);
    game.services.mPlayTime = 10;
    game.services.mDialogOpen = true;
    game.player.UpdateDelayedSteps(1000);
    game.services.mDialogOpen = false;
    ASSERT_EQ(game.player.mDelayed.size(), 1u);
    EXPECT_FLOAT_EQ(game.player.mDelayed[0].mSeconds, 2.0f);

    // Three passes of half a second leave 0.5 of the 2 seconds. The fourth brings the rest to 0,
    // and that is enough for the step to run.
    for (int i = 0; i < 3; ++i)
        game.player.UpdateDelayedSteps(50);
    EXPECT_TRUE(object->mHidden);
    game.player.UpdateDelayedSteps(50);
    EXPECT_FALSE(object->mHidden);
    // Run in play: a fade.
    EXPECT_NE(object->mFlags & 0x80, 0);
    EXPECT_TRUE(game.player.mDelayed.empty());
    // Hidden again and given 10 more seconds: a step left in the queue would show the lamp a
    // second time.
    object->Hide(false);
    game.player.UpdateDelayedSteps(1000);
    EXPECT_TRUE(object->mHidden);
}

TEST(Runner, DelayForms)
{
    OneScreenGame game({"LAMP"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    // As the last step DELAY does nothing.
    game.Run("SET=A;DELAY=2", lamp);
    EXPECT_TRUE(game.player.mDelayed.empty());
    // RND13 draws a wait of at least 1 and less than 3 seconds. Fifty draws make it practically
    // certain that they are not all equal, which the last check relies on.
    for (int i = 0; i < 50; ++i)
        game.Run("DELAY=RND13;SET=R", lamp);
    ASSERT_EQ(game.player.mDelayed.size(), 50u);
    // Both start outside the possible range, so the first entry replaces them.
    float smallest = 10;
    float largest = 0;
    for (const DelayedStep& queued : game.player.mDelayed)
    {
        smallest = std::min(smallest, queued.mSeconds);
        largest = std::max(largest, queued.mSeconds);
    }
    EXPECT_GE(smallest, 1.0f);
    EXPECT_LT(largest, 3.0f);
    EXPECT_LT(smallest, largest);
}

TEST(Runner, ADelayThatIsNoFiniteNumberCountsAsNone)
{
    // A NaN is never less than or equal to 0 and an infinite wait never shrinks, so such a step
    // would stay queued for good. Taken as 0, it runs in the next pass.
    for (const char* delay : {"nan", "inf", "-inf", "NAN"})
    {
        OneScreenGame game({"LAMP"});
        ScriptRecord* lamp = game.AddItem("LAMP");
        game.Run((std::string("DELAY=") + delay + ";SET=LIT").c_str(), lamp);
        ASSERT_EQ(game.player.mDelayed.size(), 1u) << delay;
        game.player.UpdateDelayedSteps(1);
        EXPECT_TRUE(game.player.SF.IsSet("LIT")) << delay;
        EXPECT_TRUE(game.player.mDelayed.empty()) << delay;
    }
}

TEST(Runner, DelayedStepsWithoutTheirRecordRunWithNone)
{
    OneScreenGame game({"LAMP"});
    game.AddItem("LAMP");
    // Queued without a record: a global step of no record.
    game.Run("DELAY=0;SET=NONE", nullptr);
    ASSERT_EQ(game.player.mDelayed.size(), 1u);
    // Both indexes at -1 are the mark for a step that was queued without a record.
    EXPECT_EQ(game.player.mDelayed[0].mScreenIndex, -1);
    EXPECT_EQ(game.player.mDelayed[0].mRecordIndex, -1);

    // Record indexes and screens that are gone: the step runs without a record.
    for (auto [screen, record] : {std::pair{0, 5}, std::pair{7, 0}, std::pair{-1, 3}, std::pair{0, -4}})
    {
        DelayedStep& queued = game.player.mDelayed.emplace_back();
        queued.mSeconds = 0.5f;
        queued.mScreenIndex = screen;
        queued.mRecordIndex = record;
        // A HIDE without an argument acts on its own record's object. With no record to be found
        // there is nothing to hide, so the lamp stays visible.
        queued.mStep.mKind = HIDE;
    }
    // SET needs no record, so it still takes effect when its indexes point nowhere.
    DelayedStep& set = game.player.mDelayed.emplace_back();
    set.mScreenIndex = 7;
    set.mRecordIndex = 7;
    set.mStep.mKind = SET;
    set.mStep.mArgument = "STALE";
    game.player.RunDelayedSteps(100);
    EXPECT_TRUE(game.player.SF.IsSet("NONE"));
    EXPECT_TRUE(game.player.SF.IsSet("STALE"));
    EXPECT_FALSE(game.Object("LAMP")->mHidden);
    EXPECT_TRUE(game.player.mDelayed.empty());
}

TEST(Runner, EveryStepThatRanLeavesTheQueue)
{
    Player player(nullptr, nullptr, nullptr);
    // 0 - 1 is exactly -1.
    DelayedStep& queued = player.mDelayed.emplace_back();
    queued.mStep.mKind = SET;
    queued.mStep.mArgument = "X";
    // The countdown lands on exactly -1 here, and the step has to leave the queue at that value as
    // at any other.
    player.RunDelayedSteps(100);
    EXPECT_TRUE(player.SF.IsSet("X"));
    EXPECT_TRUE(player.mDelayed.empty());
    player.SF.Clear();
    player.RunDelayedSteps(100);
    EXPECT_FALSE(player.SF.IsSet("X"));
}

TEST(Runner, StepsQueuedWhileTheQueueRunsCountInTheSamePass)
{
    OneScreenGame game({"LAMP"});
    ScriptRecord* lamp = game.AddItem("LAMP", "", {{"LATER", "DELAY=0;SET=SECOND;DELAY=5;SET=THIRD"}});
    game.Run("DELAY=1;ACTION=LATER", lamp);
    // The delay of 1 second runs out and LATER queues two more steps. The same pass takes its
    // second off them too: SECOND goes from 0 to -1 and runs, THIRD goes from 5 to 4 and stays.
    game.player.RunDelayedSteps(100);
    EXPECT_TRUE(game.player.SF.IsSet("SECOND"));
    EXPECT_FALSE(game.player.SF.IsSet("THIRD"));
    ASSERT_EQ(game.player.mDelayed.size(), 1u);
    EXPECT_FLOAT_EQ(game.player.mDelayed[0].mSeconds, 4.0f);
}

TEST(Binding, HideReachesEveryObjectOfTheName)
{
    // HIDE=GATE means objects 0, 2 and 4: case does not matter, but the prefix of object 3 makes
    // it another name.
    OneScreenGame game({"GATE", "WALL", "GATE", "#z2GATE", "gate"});
    ScriptRecord* wall = game.AddItem("WALL", "", {{"CLICK", "HIDE=GATE;SET=DONE;SHOW=WALL"}});
    KivFile& scene = *game.screen->mScene;
    const std::vector<ScriptStep>& steps = wall->mHandlers[0].mSteps;
    // The copies follow the steps of the file; the prefixed name is another raw name.
    ASSERT_EQ(steps.size(), 5u);
    // Steps 0 to 2 are those of the file, with the HIDE tied to the first GATE. Steps 3 and 4 are
    // copies for the other two, added at the end so that the file's steps keep their places.
    EXPECT_EQ(steps[0].mTarget, scene.mObjects[0].get());
    EXPECT_EQ(steps[2].mTarget, scene.mObjects[1].get());
    EXPECT_EQ(steps[3].mKind, HIDE);
    EXPECT_EQ(steps[3].mTarget, scene.mObjects[2].get());
    EXPECT_EQ(steps[4].mTarget, scene.mObjects[4].get());

    game.Run("ACTION=CLICK", wall, true);
    EXPECT_TRUE(scene.mObjects[0]->mHidden);
    EXPECT_TRUE(scene.mObjects[2]->mHidden);
    EXPECT_TRUE(scene.mObjects[4]->mHidden);
    EXPECT_FALSE(scene.mObjects[3]->mHidden);
    EXPECT_FALSE(scene.mObjects[1]->mHidden);
}

TEST(Binding, OnlyTheReachingKindsAreCopied)
{
    OneScreenGame game({"GATE", "GATE", "FLAG"});
    for (const char* text : {"SHOW=GATE", "DISABLE=GATE", "PLAY=GATE", "STOP=GATE", "ENABLE=GATE", "SET=GATE",
                             "IFSET=FLAG", "HIDE=NOPE", "HIDE"})
    {
        std::vector<ScriptStep> steps;
        Player::ParseCommand(text, steps);
        game.player.BindStepTargets(&steps, 0);
        std::string word(text);
        // A word is copied once for the second GATE only if its kind reaches every object of the
        // name. ENABLE and SET are tied to the first GATE and stay single.
        bool copies = word.find("=GATE") != std::string::npos &&
                      (word.starts_with("SHOW") || word.starts_with("DISABLE") || word.starts_with("PLAY") ||
                       word.starts_with("STOP"));
        EXPECT_EQ(steps.size(), copies ? 2u : 1u) << text;
        // Every argument is looked up, whatever the keyword.
        bool named = word.find("GATE") != std::string::npos || word.find("FLAG") != std::string::npos;
        EXPECT_EQ(steps[0].mTarget != nullptr, named) << text;
    }
    std::vector<ScriptStep> global;
    Player::ParseCommand("HIDE=GATE", global);
    // Screen -1 stands for the global script. It has no scene to look names up in, so the step
    // gets no target and no copies.
    game.player.BindStepTargets(&global, -1);
    EXPECT_EQ(global[0].mTarget, nullptr);
    EXPECT_EQ(global.size(), 1u);
}

TEST(Binding, HideOfAnAbsentNameDoesNothingEvenWithAnOwnObject)
{
    OneScreenGame game({"LAMP"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    // A name that finds nothing must not fall back to the record's own object. Only the HIDE
    // without an argument below means the lamp itself.
    game.Run("HIDE=GATE", lamp, true);
    EXPECT_FALSE(game.Object("LAMP")->mHidden);
    game.Run("HIDE", lamp, false);
    // Fading out: still drawn until the fade ends.
    EXPECT_NE(game.Object("LAMP")->mFlags & 0x20, 0);
}

TEST(Runner, HandlersThatFanOutStopAtTheStepBudget)
{
    OneScreenGame game({"LAMP"});
    // Each call makes two more, so the calls double at every level (1, 2, 4, 8) and would not end
    // by themselves.
    ScriptRecord* lamp = game.AddItem("LAMP", "", {{"TWICE", "ACTION=TWICE;ACTION=TWICE"}});
    EXPECT_TRUE(game.Run("ACTION=TWICE;SET=NEVER", lamp));
    // The budget ends the outer list as well, not just the handler that used it up, though
    // RunActions still returns true.
    EXPECT_FALSE(game.player.SF.IsSet("NEVER"));
    ASSERT_FALSE(game.services.mLog.empty());
    EXPECT_NE(game.services.mLog.back().find("stopped"), std::string::npos);
    // The next run has a fresh budget.
    game.Run("SET=NEXT", lamp);
    EXPECT_TRUE(game.player.SF.IsSet("NEXT"));
}

TEST(Runner, AStepThatQueuesItselfWithoutDelayWaitsForTheNextPass)
{
    OneScreenGame game({"LAMP"});
    // The handler queues itself again each time it runs. Were that step also run in the same pass,
    // the pass would never end.
    ScriptRecord* lamp = game.AddItem("LAMP", "", {{"AGAIN", "DELAY=0;ACTION=AGAIN"}});
    game.Run("DELAY=0;ACTION=AGAIN", lamp);
    game.player.RunDelayedSteps(1);
    ASSERT_EQ(game.player.mDelayed.size(), 1u);
    // Still exactly 0 and not -0.01, so this pass took no time off the new entry. The second pass
    // runs it once and again leaves one.
    EXPECT_FLOAT_EQ(game.player.mDelayed[0].mSeconds, 0.0f);
    game.player.RunDelayedSteps(1);
    EXPECT_EQ(game.player.mDelayed.size(), 1u);
}
