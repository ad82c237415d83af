/*
 * Steps that act on scene objects, their tweens, inventory pictures, the scene lock and the clue
 * return point are run, and the resulting state is compared. A step may work on the own object of
 * the running record, on a target named in its argument, or, for tween steps, on a whole screen.
 * Most tests go through the fixture's Run, whereas the table test parses, binds and executes the
 * steps itself to get at the return value. Cases that change state get a new game, so nothing
 * carries over from one to the next.
 */
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "ObjectTween.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tesk;
using DirectorTest::OneScreenGame;

namespace
{

// The own object is LAMP; DOOR is the other object, SHADE the lamp's shadow.
struct ObjectCase
{
    // Steps are separated by semicolons and run in order, so earlier ones can prepare the state
    // that the last one tests.
    const char* steps;
    // Return value expected from the last step alone; results of the steps before it are not
    // looked at.
    bool result;
    // Examines the objects after the whole list has run. Cases that are just about the return
    // value use a check that returns true.
    std::function<bool(SceneObject& lamp, SceneObject& door)> check;
};

} // namespace

TEST(ObjectSteps, Table)
{
    // With no argument most steps here act on the lamp, but IFDISABLED without a target holds even
    // though the lamp is enabled. A target that doesn't exist satisfies both IFVISIBLE and
    // IFHIDDEN. The second doesn't fall back to the lamp, as a plain IFHIDDEN is false for it.
    // BLINK reduces a number to on or off, so 2 is stored as 1.
    const ObjectCase cases[] = {
        {"HIDE=DOOR", true, [](SceneObject& l, SceneObject& d) { return d.mHidden && !l.mHidden; }},
        {"HIDE", true,
         [](SceneObject& l, SceneObject& d) { return l.mHidden && !d.mHidden && l.mShadow->mHidden; }},
        {"HIDE;SHOW", true, [](SceneObject& l, SceneObject&) { return !l.mHidden && l.mAlpha == 255; }},
        {"INVISIBLE", true,
         [](SceneObject& l, SceneObject&) { return l.mInvisible && l.mShadow->mInvisible; }},
        {"INVISIBLE=DOOR", true,
         [](SceneObject& l, SceneObject& d) { return d.mInvisible && !l.mInvisible; }},
        {"APPLY=DOOR", true, [](SceneObject& l, SceneObject& d) { return l.IsPassive() && d.IsPassive(); }},
        {"DISABLE", true, [](SceneObject& l, SceneObject& d) { return l.IsPassive() && !d.IsPassive(); }},
        {"DISABLE=DOOR", true,
         [](SceneObject& l, SceneObject& d) { return d.IsPassive() && !l.IsPassive(); }},
        {"DISABLE;ENABLE", true, [](SceneObject& l, SceneObject&) { return !l.IsPassive(); }},
        {"FORCECENTER=DOOR", true, [](SceneObject& l, SceneObject& d) { return d.mCentred && !l.mCentred; }},
        {"BLINK", true, [](SceneObject& l, SceneObject&) { return l.mBlink == 1; }},
        {"BLINK;BLINK=0", true, [](SceneObject& l, SceneObject&) { return l.mBlink == 0; }},
        {"BLINK=0;BLINK=2", true, [](SceneObject& l, SceneObject&) { return l.mBlink == 1; }},
        // A target is always switched on, whatever the number.
        {"BLINK=DOOR", true, [](SceneObject& l, SceneObject& d) { return d.mBlink == 1 && l.mBlink == 0; }},
        {"STARS=1", true, [](SceneObject& l, SceneObject&) { return l.mStars == 1 && l.mBlink == 0; }},
        {"ALPHASPEED=7.5", true,
         [](SceneObject& l, SceneObject&) { return l.mFadeSpeed == 7.5f && l.mShadow->mFadeSpeed == 7.5f; }},
        {"IFVISIBLE", true, [](SceneObject&, SceneObject&) { return true; }},
        {"INVISIBLE;IFVISIBLE", false, [](SceneObject&, SceneObject&) { return true; }},
        {"HIDE=DOOR;IFVISIBLE=DOOR", false, [](SceneObject&, SceneObject&) { return true; }},
        {"IFVISIBLE=NOTHING", true, [](SceneObject&, SceneObject&) { return true; }},
        {"IFHIDDEN", false, [](SceneObject&, SceneObject&) { return true; }},
        {"INVISIBLE=DOOR;IFHIDDEN=DOOR", true, [](SceneObject&, SceneObject&) { return true; }},
        {"IFHIDDEN=NOTHING", true, [](SceneObject&, SceneObject&) { return true; }},
        {"IFDISABLED", true, [](SceneObject&, SceneObject&) { return true; }},
        {"IFDISABLED=DOOR", false, [](SceneObject&, SceneObject&) { return true; }},
        {"DISABLE=DOOR;IFDISABLED=DOOR", true, [](SceneObject&, SceneObject&) { return true; }},
        {"IFENABLED=DOOR", true, [](SceneObject&, SceneObject&) { return true; }},
        {"DISABLE=DOOR;IFENABLED=DOOR", false, [](SceneObject&, SceneObject&) { return true; }},
        {"CLICK;ELSE;DELAY;BREAK;FOO", true, [](SceneObject&, SceneObject&) { return true; }},
    };
    for (const ObjectCase& c : cases)
    {
        // The steps hide, disable and fade objects, so each case needs its own scene.
        OneScreenGame game({"LAMP", "DOOR", "LAMP_Shadow"});
        SceneObject& lamp = *game.Object("LAMP");
        SceneObject& door = *game.Object("DOOR");
        // The shadow is linked by hand; the HIDE, INVISIBLE and ALPHASPEED cases read it through
        // the lamp.
        lamp.mShadow = game.Object("LAMP_Shadow");
        ScriptRecord* record = game.AddItem("LAMP");
        // The result of the list's last step.
        std::vector<ScriptStep> steps;
        Player::ParseCommand(c.steps, steps);
        // Binding has to follow parsing and come before execution, because the calls below pass on
        // mTarget as found in the step and not the name.
        game.player.BindStepTargets(&steps, 0);
        // Runs everything except the last step. Writing i + 1 < size() rather than i < size() - 1
        // avoids unsigned wrap-around for an empty list, though back() below still needs at least
        // one step.
        for (std::size_t i = 0; i + 1 < steps.size(); ++i)
            game.player.ExecuteStep(steps[i].mKind, steps[i].mArgument.c_str(), record->mObject,
                                    steps[i].mTarget, record, true);
        const ScriptStep& last = steps.back();
        EXPECT_EQ(game.player.ExecuteStep(last.mKind, last.mArgument.c_str(), record->mObject, last.mTarget,
                                          record, true),
                  c.result)
            << c.steps;
        EXPECT_TRUE(c.check(lamp, door)) << c.steps;
    }
}

TEST(ObjectSteps, WithoutObjectsNothingHappensAndConditionsHold)
{
    // A player built from three null pointers, with no game started, so the steps have to cope
    // without screens, objects or records.
    Player player(nullptr, nullptr, nullptr);
    const int steps[] = {APPLY,     HIDE,      SHOW,        INVISIBLE, CLICK,   IFVISIBLE,  ELSE,
                         IFHAVE,    IFNOTHAVE, IFHIDDEN,    IFSET,     IFCLEAR, SET,        CLEAR,
                         DISABLE,   ENABLE,    FORCECENTER, BLINK,     STARS,   ACTION,     IFDISABLED,
                         IFENABLED, PLAY,      PAUSE,       LOOP,      ONEWAY,  REVERSE,    NOSMOOTH,
                         LASTFRAME, CYCLE,     NOLOOP,      STOP,      DELAY,   ALPHASPEED, DELETEACTION,
                         TOP,       IFSURVEY,  CLUEREF,     HINT,      LOCK,    BREAK};
    for (int kind : steps)
    {
        bool result = player.ExecuteStep(kind, "", nullptr, nullptr, nullptr, false);
        // The conditions that need something to be present fail: IFHAVE, IFSET and IFSURVEY. Their
        // opposites IFNOTHAVE and IFCLEAR hold, and the visibility and enabled checks hold too
        // because there is no object to contradict them.
        EXPECT_EQ(result, kind != IFSURVEY && kind != IFHAVE && kind != IFSET) << ScriptKeywordName(kind);
    }
    // Kind 0 with a plain word is accepted as a step without effect and returns true.
    EXPECT_TRUE(player.ExecuteStep(0, "WORD", nullptr, nullptr, nullptr, false));
    // A null argument has to work as well as the empty string used in the loop.
    EXPECT_TRUE(player.ExecuteStep(HIDE, nullptr, nullptr, nullptr, nullptr, false));
}

// Runs each list twice, first against the own object without arguments and then against DOOR by
// name. Both forms must leave the tween in the same state.
TEST(TweenSteps, ObjectForm)
{
    struct Case
    {
        const char* steps;
        std::function<bool(const ObjectTween&)> check;
    };
    // Undoing steps are paired with the step they undo. After CYCLE has cleared mHoldEnd, for
    // example, a 1 can only come from ONEWAY, so the check doesn't pass merely on a starting
    // value.
    const Case cases[] = {
        {"PLAY", [](const ObjectTween& t) { return t.mRunning == 1; }},
        {"PLAY;PAUSE", [](const ObjectTween& t) { return t.mRunning == 0; }},
        {"LOOP", [](const ObjectTween& t) { return t.mLoop == 1; }},
        {"LOOP;NOLOOP", [](const ObjectTween& t) { return t.mLoop == 0; }},
        {"CYCLE", [](const ObjectTween& t) { return t.mHoldEnd == 0; }},
        {"CYCLE;ONEWAY", [](const ObjectTween& t) { return t.mHoldEnd == 1; }},
        {"REVERSE", [](const ObjectTween& t) { return t.mReverse == 1; }},
        {"LASTFRAME", [](const ObjectTween& t) { return t.mDrawAtEnd == 1; }},
        // A looping tween keeps its time; a non-looping one rewinds and runs forward again.
        {"PLAY;LOOP;REVERSE;STOP",
         [](const ObjectTween& t) { return t.mRunning == 0 && t.mTime == 1.5f && t.mReverse == 1; }},
        {"PLAY;REVERSE;STOP",
         [](const ObjectTween& t) { return t.mRunning == 0 && t.mTime == 0 && t.mReverse == 0; }},
    };
    for (const Case& c : cases)
        for (bool named : {false, true})
        {
            OneScreenGame game({"LAMP", "DOOR"});
            SceneObject& object = *game.Object(named ? "DOOR" : "LAMP");
            ScriptRecord* lamp = game.AddItem("LAMP");
            ASSERT_EQ(object.mTween, nullptr);
            std::string steps = c.steps;
            // Turns the list into its named form. Inserting the five characters of =DOOR pushes
            // the semicolon from at to at + 5, so adding 6 goes just past it and the search can't
            // find it again. PLAY;PAUSE becomes PLAY=DOOR;PAUSE, and the last step gets its
            // argument after the loop.
            if (named)
                for (std::size_t at = 0; (at = steps.find(';', at)) != std::string::npos; at += 6)
                    steps.insert(at, "=DOOR");
            if (named)
                steps += "=DOOR";
            // A time other than zero lets the STOP cases tell a kept position (1.5) from a rewound
            // one (0).
            object.CreateTween(nullptr)->mTime = 1.5f;
            game.Run(steps, lamp);
            ASSERT_NE(object.mTween, nullptr) << steps;
            EXPECT_TRUE(c.check(*object.mTween)) << steps;
        }
}

TEST(TweenSteps, PlayMakesATweenAndNosmoothEndsTheCrossFade)
{
    OneScreenGame game({"LAMP", "DOOR"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    // Neither object has a tween yet, so PLAY must create one both for a named target and for the
    // own object.
    game.Run("PLAY=DOOR;PLAY", lamp);
    ASSERT_NE(game.Object("DOOR")->mTween, nullptr);
    EXPECT_TRUE(game.Object("DOOR")->mTween->mRunning);
    ASSERT_NE(game.Object("LAMP")->mTween, nullptr);
    EXPECT_TRUE(game.Object("LAMP")->mTween->mRunning);
    // Switched on by hand so that NOSMOOTH has something to end.
    game.Object("LAMP")->mTween->mCrossFade = 1;
    game.Run("NOSMOOTH", lamp);
    EXPECT_EQ(game.Object("LAMP")->mTween->mCrossFade, 0);
}

// Here the argument matches the screen's name, in either case, and the step reaches the tweens of
// the objects on it. An unknown name such as ELSEWHERE leaves them as they were.
TEST(TweenSteps, ScreenForm)
{
    struct Case
    {
        const char* steps;
        std::function<bool(const ObjectTween&)> check;
    };
    const Case cases[] = {
        {"PLAY=room", [](const ObjectTween& t) { return t.mRunning == 1; }},
        {"LOOP=ROOM", [](const ObjectTween& t) { return t.mLoop == 1; }},
        {"CYCLE=ROOM", [](const ObjectTween& t) { return t.mHoldEnd == 0; }},
        {"CYCLE=ROOM;ONEWAY=ROOM", [](const ObjectTween& t) { return t.mHoldEnd == 1; }},
        {"LOOP=ROOM;NOLOOP=ROOM", [](const ObjectTween& t) { return t.mLoop == 0; }},
        // STOP only stops; PAUSE, REVERSE and LASTFRAME do nothing on a screen.
        {"PLAY=ROOM;STOP=ROOM", [](const ObjectTween& t) { return t.mRunning == 0 && t.mTime == 1.5f; }},
        {"PLAY=ROOM;PAUSE=ROOM;REVERSE=ROOM;LASTFRAME=ROOM",
         [](const ObjectTween& t) { return t.mRunning == 1 && t.mReverse == 0 && t.mDrawAtEnd == 0; }},
        {"PLAY=ELSEWHERE", [](const ObjectTween& t) { return t.mRunning == 0; }},
    };
    for (const Case& c : cases)
    {
        OneScreenGame game({"LAMP", "DOOR", "WALL"});
        ScriptRecord* lamp = game.AddItem("LAMP");
        // DOOR and WALL get tweens in advance and LAMP doesn't. That separates the effect on
        // existing tweens from the creation of one for the own object.
        game.Object("DOOR")->CreateTween(nullptr)->mTime = 1.5f;
        game.Object("WALL")->CreateTween(nullptr)->mTime = 1.5f;
        game.Run(c.steps, lamp);
        EXPECT_TRUE(c.check(*game.Object("DOOR")->mTween)) << c.steps;
        EXPECT_TRUE(c.check(*game.Object("WALL")->mTween)) << c.steps;
        // The own object gets a tween when it has none; the screen form then reaches it too.
        ASSERT_NE(game.Object("LAMP")->mTween, nullptr) << c.steps;
    }
    // Without any object the argument names the screen as well.
    OneScreenGame game({"DOOR"});
    // With no own object in the call, the tween is made beforehand so that the screen form has one
    // to start.
    game.Object("DOOR")->CreateTween(nullptr);
    EXPECT_TRUE(game.player.ExecuteStep(PLAY, "ROOM", nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(game.Object("DOOR")->mTween->mRunning);
}

TEST(HintStep, TargetsAndInventoryPictures)
{
    OneScreenGame game({"LAMP", "DOOR"});
    // The index order matters below: 0 is KEY, 1 is BIG_COIN, 2 is the prefixed BIG_KEY and 3 the
    // plain one. The scene is added before StartGame so that mItemsScene can be read after it.
    game.folder.AddScene("Items", {"KEY", "BIG_COIN", "#z1BIG_KEY", "BIG_KEY"});
    game.player.StartGame();
    // The screen pointer is taken again after StartGame so that it refers to an entry in the
    // present mScreens.
    game.screen = &game.player.mScreenSelect->mScreens.at(0);
    KivFile& items = *game.player.mScreenSelect->mItemsScene;
    ASSERT_EQ(items.mObjects.size(), 4u);
    ScriptRecord* lamp = game.AddItem("LAMP");
    auto key = std::make_unique<ScriptRecord>();
    key->mName = "KEY";
    game.player.mItems.push_back(std::move(key));

    // Two bursts are left running, one in the room and one in the inventory scene. A new hint must
    // end both, so that a single hint shows at a time, and must restart the target's burst time
    // from 0.
    game.Object("LAMP")->mParticleBurst = 1;
    items.mObjects[1]->mParticleBurst = 1;
    game.Object("DOOR")->mBurstTime = 3;
    game.Run("HINT=DOOR", lamp);
    EXPECT_TRUE(game.Object("DOOR")->mParticleBurst);
    EXPECT_EQ(game.Object("DOOR")->mBurstTime, 0);
    EXPECT_FALSE(game.Object("LAMP")->mParticleBurst);
    EXPECT_FALSE(items.mObjects[1]->mParticleBurst);

    game.Object("LAMP")->mParticleBurst = 1;
    // With flag 0x02 set the door can't be hinted. The refused hint must not clear the one already
    // running on the lamp, which is why the lamp's burst is switched on again first.
    game.Object("DOOR")->mFlags |= 0x02;
    game.Object("DOOR")->mParticleBurst = 0;
    game.Run("HINT=DOOR", lamp);
    EXPECT_FALSE(game.Object("DOOR")->mParticleBurst);
    EXPECT_TRUE(game.Object("LAMP")->mParticleBurst);

    // An inventory picture only for a held item; the prefixed name is matched first.
    game.Run("HINT=key", lamp);
    EXPECT_FALSE(items.mObjects[2]->mParticleBurst);
    // An mUsed of 0 makes the record count as held. The same step that did nothing above now
    // lights picture 2, leaves picture 3 dark and ends the lamp's burst.
    game.player.mItems[0]->mUsed = 0;
    game.Run("HINT=key", lamp);
    EXPECT_TRUE(items.mObjects[2]->mParticleBurst);
    EXPECT_FALSE(items.mObjects[3]->mParticleBurst);
    EXPECT_FALSE(game.Object("LAMP")->mParticleBurst);
    // There is a BIG_COIN picture but no COIN record among the player's items, so the step is
    // refused and the key's hint keeps running.
    game.Run("HINT=COIN", lamp);
    EXPECT_FALSE(items.mObjects[1]->mParticleBurst);
    EXPECT_TRUE(items.mObjects[2]->mParticleBurst);
}

TEST(LockStep, OnlyTheNamedObjectStaysClickable)
{
    OneScreenGame game({"LAMP", "DOOR", "#z3KEY"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    KivFile& scene = *game.screen->mScene;
    // Both bits are set, giving 3, so that the lock has a value worth saving and the unlock can be
    // seen to restore it exactly.
    game.Object("DOOR")->mFlags = 0x02 | 0x01;
    // Without the TUTORIAL flag a LOCK with a name has no effect.
    game.Run("LOCK=key", lamp);
    EXPECT_FALSE(scene.mLocked);
    EXPECT_FALSE(game.Object("LAMP")->IsPassive());

    game.player.SF.Add("TUTORIAL");
    game.Run("LOCK=key", lamp);
    EXPECT_TRUE(scene.mLocked);
    EXPECT_TRUE(game.Object("LAMP")->IsPassive());
    EXPECT_TRUE(game.Object("DOOR")->IsPassive());
    EXPECT_FALSE(game.Object("KEY")->IsPassive());
    // A saved value of -1 means that nothing was saved: the named object is left out of the lock.
    // The door's flags of 3 are kept in mSavedFlags until the unlock.
    EXPECT_EQ(game.Object("KEY")->mSavedFlags, -1);
    EXPECT_EQ(game.Object("DOOR")->mSavedFlags, 3);
    // Locked: another name changes nothing.
    game.Run("LOCK=LAMP", lamp);
    EXPECT_FALSE(game.Object("LAMP")->mSavedFlags == -1 && !game.Object("LAMP")->IsPassive());
    EXPECT_TRUE(game.Object("KEY")->mSavedFlags == -1 && !game.Object("KEY")->IsPassive());

    // Unlocking needs no tutorial.
    game.player.SF.Remove("TUTORIAL");
    // An empty argument unlocks, and this works without a record or an object. Flags go back to
    // their saved values, the door to 3, and mSavedFlags returns to -1 throughout the scene.
    EXPECT_TRUE(game.player.ExecuteStep(LOCK, "", nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(scene.mLocked);
    EXPECT_FALSE(game.Object("LAMP")->IsPassive());
    EXPECT_EQ(game.Object("DOOR")->mFlags, 3);
    for (auto& object : scene.mObjects)
        EXPECT_EQ(object->mSavedFlags, -1);
    // Unlocked with an empty argument: nothing.
    game.Object("DOOR")->mSavedFlags = 0;
    game.Run("LOCK", lamp);
    EXPECT_EQ(game.Object("DOOR")->mFlags, 3);
}

TEST(ClueRefStep, ReferencePoint)
{
    OneScreenGame game({"LAMP", "DOOR"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    ScreenSelect& screens = *game.player.mScreenSelect;
    EXPECT_EQ(screens.mClueReturnX, 512);
    EXPECT_EQ(screens.mClueReturnY, 384);
    // The point is the scene origin plus the object's position, with the fraction dropped. For the
    // door this gives 100 + 40.75 = 140.75, stored as 140, and -5 + 30.5 = 25.5, stored as 25.
    game.screen->mScene->mOriginX = 100;
    game.screen->mScene->mOriginY = -5;
    game.Object("DOOR")->mX = 40.75f;
    game.Object("DOOR")->mY = 30.5f;
    game.Run("CLUEREF=DOOR", lamp);
    EXPECT_EQ(screens.mClueReturnX, 140);
    EXPECT_EQ(screens.mClueReturnY, 25);
    game.Object("LAMP")->mX = 7;
    game.Object("LAMP")->mY = 9;
    // Without an argument the own object is used: 100 + 7 = 107 and -5 + 9 = 4.
    game.Run("CLUEREF", lamp);
    EXPECT_EQ(screens.mClueReturnX, 107);
    EXPECT_EQ(screens.mClueReturnY, 4);
    // With neither a target nor a record the point returns to its starting value of 512, 384.
    game.Run("CLUEREF", nullptr);
    EXPECT_EQ(screens.mClueReturnX, 512);
    EXPECT_EQ(screens.mClueReturnY, 384);
}

// The mark is kept on the script record that ran the step.
TEST(TopStep, MarksTheRecord)
{
    OneScreenGame game({"LAMP"});
    ScriptRecord* lamp = game.AddItem("LAMP");
    game.Run("TOP", lamp);
    EXPECT_TRUE(lamp->mTop);
}
