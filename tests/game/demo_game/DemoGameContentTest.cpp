// The demo game's content as the director reads it: every screen of all.xml loads with its
// script, every step is a keyword, every object, screen, item and text a step names exists.
#include "DemoGame.h"

#include "DDImage.h"
#include "Diary.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptFile.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

// Steps whose argument names an object of the record's screen.
bool NamesObject(int kind)
{
    // HINT is not among these kinds: a hint may light either an object of the screen or a BIG_
    // picture of the items scene, so the hints' loop below checks it by its own rule.
    switch (kind)
    {
    case HIDE:
    case SHOW:
    case INVISIBLE:
    case DISABLE:
    case ENABLE:
    case IFVISIBLE:
    case IFHIDDEN:
    case PLAY:
    case STOP:
        return true;
    default:
        return false;
    }
}

// Steps whose argument is a text id of the language file.
bool NamesText(int kind)
{
    return kind == DIALOG || kind == TALK || kind == TIP || kind == STORY || kind == CLUE;
}

// Steps whose argument is a global item.
bool NamesItem(int kind)
{
    return kind == IFHAVE || kind == IFNOTHAVE || kind == ADD || kind == REMOVE;
}

// Gathers the problems as text instead of failing at the first, so one run reports all the broken
// steps. It keeps a reference to the game, which must outlive it.
struct Checker
{
    DemoGame& game;
    std::vector<std::string> problems;

    // With onScreen false a missing mTarget is not reported, because the steps of the global
    // records belong to no screen. Pass true only for steps already bound to a screen. One step
    // can add several problems, since the tests below do not exclude each other.
    void Check(const std::vector<ScriptStep>& steps, const std::string& where, bool onScreen)
    {
        for (const ScriptStep& step : steps)
        {
            const std::string what = where + ": " + std::to_string(step.mKind) + "=" + step.mArgument;
            if (step.mKind == 0)
                problems.push_back(where + ": unknown step " + step.mArgument);
            // Relies on mTarget having been bound before the call. A step with an empty argument
            // names nothing and passes.
            if (onScreen && NamesObject(step.mKind) && !step.mArgument.empty() && step.mTarget == nullptr)
                problems.push_back(what + " names no object of the screen");
            // An id whose text is there but empty is reported like a missing one, since both give
            // an empty string here.
            if (NamesText(step.mKind) && game.app->GetString(step.mArgument).empty())
                problems.push_back(what + " names no text");
            if (NamesItem(step.mKind) && game.player->FindRecord(step.mArgument.c_str(), nullptr) == nullptr)
                problems.push_back(what + " names no item");
            // PREV stands for no fixed screen, so it is not looked up. Other arguments are put in
            // upper case first, the case in which the loaded screens keep their names.
            if (step.mKind == NAV && DemoGameTest::InCase(step.mArgument, true) != "PREV" &&
                game.Screens().FindScreen(DemoGameTest::InCase(step.mArgument, true).c_str()) < 0)
                problems.push_back(what + " names no screen");
            if ((step.mKind == CLUE || step.mKind == STORY || step.mKind == INTRO) &&
                !PictureOrClipExists(step))
                problems.push_back(what + " has no picture or clip");
            // A clue needs two texts: CLUE=X needs X, checked above with the other texts, and
            // X_desc, checked here.
            if (step.mKind == CLUE && game.app->GetString(step.mArgument + "_desc").empty())
                problems.push_back(what + " has no description");
            // The text id uses the part of the argument before the first comma: "3,1" asks for
            // HELP_3. Without a comma find gives npos and substr keeps the whole argument. An
            // argument of -1 needs no text.
            if (step.mKind == HELP && step.mArgument != "-1" &&
                game.app->GetString("HELP_" + step.mArgument.substr(0, step.mArgument.find(','))).empty())
                problems.push_back(what + " has no help text");
        }
    }

    // Meant for CLUE, STORY and INTRO steps; a step that is not INTRO is looked up as a picture.
    // The paths are relative, so the result depends on the working directory being the game's
    // folder.
    bool PictureOrClipExists(const ScriptStep& step)
    {
        // A clip counts as present only with both of its files, the .ogg and the .xml of the same
        // name.
        if (step.mKind == INTRO)
            return std::filesystem::exists("Video/" + step.mArgument + ".ogg") &&
                   std::filesystem::exists("Video/" + step.mArgument + ".xml");
        // The picture is really loaded, so a file that exists but gives no image fails too. The
        // unique_ptr frees it on return.
        std::unique_ptr<DDImage> picture(game.app->LoadImageFile("Data/pics/" + step.mArgument, true));
        return picture != nullptr;
    }
};

TEST(DemoGameContent, EveryScreenOfTheListLoadsWithItsScript)
{
    DemoGame game;
    const std::vector<std::string> names = DemoGame::ScreenList();
    // A lower bound, so screens may be added to the list without touching this line; the 35 puzzle
    // close-ups are counted exactly in the gallery's test below.
    ASSERT_GE(names.size(), 7u + 35u);
    // Must be an ASSERT: the loop uses one index for both lists, and a shorter mScreens would be
    // read past its end. It also expects both to be in the same order.
    ASSERT_EQ(game.Screens().mScreens.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const ScreenRecord& screen = game.Screens().mScreens[i];
        EXPECT_EQ(screen.mName, DemoGameTest::InCase(names[i], true));
        EXPECT_FALSE(screen.mItems.empty()) << names[i] << ": its script gave no items";
        // Passing the screen looks for that screen's own INIT; the nullptr in the loop below asks
        // for the global record of the same name.
        EXPECT_NE(game.player->FindRecord("INIT", &game.Screens().mScreens[i]), nullptr) << names[i];
    }
    for (const char* item : {"INIT", "KEY", "LENS", "HINT_SYSTEM"})
        EXPECT_NE(game.player->FindRecord(item, nullptr), nullptr) << item;
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

// Works in three passes that fill one list of problems: the global records, then the records of
// each screen, then the hints, which have to be bound to a screen before they can be checked.
TEST(DemoGameContent, EveryStepIsAKeywordAndNamesWhatExists)
{
    DemoGame game;
    Checker checker{game, {}};
    std::set<std::string> globals;
    for (const auto& record : game.player->mItems)
    {
        // Kept in upper case so that the screens' records below match an item whatever case either
        // script writes it in.
        globals.insert(DemoGameTest::InCase(record->mName, true));
        checker.Check(record->mSteps, "main " + record->mName, false);
        for (const ScriptHandler& handler : record->mHandlers)
            checker.Check(handler.mSteps, "main " + record->mName + " " + handler.mName, false);
    }
    for (std::size_t s = 0; s < game.Screens().mScreens.size(); ++s)
    {
        ScreenRecord& screen = game.Screens().mScreens[s];
        for (const auto& record : screen.mItems)
        {
            const std::string where = screen.mName + " " + record->mName;
            // A screen's record named like a global item holds what that item does on this screen,
            // so it may lack an object of its own. INIT and the way back are let through below for
            // the same lack.
            const bool item = globals.count(DemoGameTest::InCase(record->mName, true)) > 0;
            if (record->mObject == nullptr && !item && record->mName != "INIT" && !record->mNavBack)
                checker.problems.push_back(where + " has no object");
            checker.Check(record->mSteps, where, true);
            for (const ScriptHandler& handler : record->mHandlers)
            {
                checker.Check(handler.mSteps, where + " " + handler.mName, true);
                // APPLY needs both ends: the target object must be bound, and the record holding
                // the handler must be named like a global item.
                if (handler.mKind == APPLY && (handler.mTargetObject == nullptr || !item))
                    checker.problems.push_back(where + " APPLY on " + handler.mTarget +
                                               ": no object or no item");
                // Being an item does not excuse a record here: it passes the object check above,
                // but with a CLICK handler it still needs an object or the way back to be pressed.
                if (handler.mKind == CLICK && record->mObject == nullptr && !record->mNavBack)
                    checker.problems.push_back(where + " CLICK: no object to click");
            }
        }
    }
    // The hints of every location run bound to that location.
    ScriptRecord* hints = game.player->FindRecord("HINT_SYSTEM", nullptr);
    // Stops the test here, because the loop below dereferences the record.
    ASSERT_NE(hints, nullptr);
    for (ScriptHandler& handler : hints->mHandlers)
    {
        // The handlers of HINT_SYSTEM are named after screens, so the handler's name gives the
        // screen its steps are bound to. A negative index means no such screen, and binding is
        // skipped.
        int screen = game.Screens().FindScreen(handler.mName.c_str());
        if (screen < 0)
        {
            checker.problems.push_back("HINT_SYSTEM " + handler.mName + " names no screen");
            continue;
        }
        // Binding writes into the steps, so it is done on a copy and the player's own record stays
        // as loaded.
        std::vector<ScriptStep> steps = handler.mSteps;
        game.player->BindStepTargets(&steps, screen);
        // HINT=KEY passes if the screen gave it a target, or if the items scene has BIG_KEY.
        for (const ScriptStep& step : steps)
            if (step.mKind == HINT && step.mTarget == nullptr &&
                game.Screens().mItemsScene->FindObject(("BIG_" + step.mArgument).c_str()) == nullptr)
                checker.problems.push_back("HINT_SYSTEM " + handler.mName + ": HINT=" + step.mArgument +
                                           " lights nothing");
        // onScreen can be true because the copy was bound to this handler's screen just above.
        checker.Check(steps, "HINT_SYSTEM " + handler.mName, true);
    }
    for (const std::string& problem : checker.problems)
        ADD_FAILURE() << problem;
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

TEST(DemoGameContent, TheGameFrameHasEveryPanelObjectAndItsScenes)
{
    DemoGame game;
    ScreenSelect& screens = game.Screens();
    for (KivFile* scene : {screens.mPanel, screens.mTipScene, screens.mFrameSmall, screens.mFrameBig,
                           screens.mPencil, screens.mItemsScene})
    {
        // The ASSERT guards the dereference on the next line, so a scene that was never made ends
        // the test instead of crashing it.
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->mLoaded);
    }
    std::vector<std::string> names = {"CORNER_1",
                                      "CORNER_2A",
                                      "CORNER_2",
                                      "CORNER_3",
                                      "CORNER_4",
                                      "LEFTCORNER",
                                      "RIGHTCORNER",
                                      "LEFT_LAMP",
                                      "RIGHT_LAMP",
                                      "LEFT",
                                      "RIGHT",
                                      "TOP",
                                      "BOTTOM",
                                      "CLOSE",
                                      "CLOSE_PRESSED",
                                      "HINT_HIGHLIGHT",
                                      "HINT_PRESSED",
                                      "HINT",
                                      "HINTBUTTON_HIGHLIGHT",
                                      "HINTBUTTON_PRESSED",
                                      "HINTBUTTON",
                                      "HINT_EMPTY_HIGHLIGHT",
                                      "HINT_EMPTY_PRESSED",
                                      "HINT_EMPTY",
                                      "DIARY_HIGHLIGHT",
                                      "DIARY_PRESSED",
                                      "DIARY",
                                      "MENU_HIGHLIGHT",
                                      "MENU_PRESSED",
                                      "MENU",
                                      "OK_HIGHLIGHT",
                                      "OK_PRESSED",
                                      "OK",
                                      "SLOT",
                                      "LARROW",
                                      "ARROW_LEFT_HIGHLIGHT",
                                      "RARROW",
                                      "ARROW_RIGHT_HIGHLIGHT",
                                      "PANEL",
                                      "SG_HIGHLIGHT",
                                      "SG_PRESSED",
                                      "SG",
                                      "BLOOD",
                                      "SNAKES",
                                      "WING_LEFT",
                                      "WING_RIGHT",
                                      "HEART_SHADOW",
                                      "LENSFLARE",
                                      "TASKS",
                                      "LATASK",
                                      "LATASK_A",
                                      "RATASK",
                                      "RATASK_A"};
    // The numbered objects count from 1 with both ends included: DIARY_1 to DIARY_16, HINT_FRAME_1
    // to HINT_FRAME_3 and HEART_1 to HEART_7.
    for (int k = 1; k <= 16; ++k)
        names.push_back("DIARY_" + std::to_string(k));
    for (int k = 1; k <= 3; ++k)
        names.push_back("HINT_FRAME_" + std::to_string(k));
    for (int k = 1; k <= 7; ++k)
        names.push_back("HEART_" + std::to_string(k));
    for (const std::string& name : names)
        EXPECT_NE(screens.mPanel->FindObject(name.c_str()), nullptr) << name;
    for (const char* name : {"ARROW", "TIP"})
        EXPECT_NE(screens.mTipScene->FindObject(name), nullptr) << name;
    for (const char* name : {"FRAME", "CLOSE", "CLOSE_PUSHED"})
        EXPECT_NE(screens.mFrameBig->FindObject(name), nullptr) << name;
    for (const char* name : {"OK", "OK_HIGHLIGHT", "OK_PRESSED"})
        EXPECT_NE(screens.mFrameSmall->FindObject(name), nullptr) << name;
    // Every global item has its inventory picture and the larger one of the found box.
    for (const auto& record : game.player->mItems)
        if (record->mName != "INIT" && record->mName != "HINT_SYSTEM")
        {
            // INIT and HINT_SYSTEM are left out above because they are script records and not
            // things to carry. An item KEY needs both KEY and BIG_KEY in the items scene; hints
            // fall back on the second.
            EXPECT_NE(screens.mItemsScene->FindObject(record->mName.c_str()), nullptr) << record->mName;
            EXPECT_NE(screens.mItemsScene->FindObject(("BIG_" + record->mName).c_str()), nullptr)
                << record->mName;
        }
    for (const char* picture :
         {"smalltip", "flare", "gear", "flashlight_ray", "flashlight_spot", "flashlight_spot_inv"})
    {
        std::unique_ptr<DDImage> image(game.app->LoadImageFile(std::string("Data/Images/") + picture, true));
        EXPECT_NE(image, nullptr) << picture;
    }
    EXPECT_TRUE(screens.mDiary->mLoaded);
}

TEST(DemoGameContent, EveryPuzzleOfTheGalleryIsMadeByItsCloseUp)
{
    DemoGame game;
    ScreenRecord& gallery = game.Screen("GALLERY");
    int doors = 0;
    for (const ScreenRecord& screen : game.Screens().mScreens)
    {
        // rfind with position 0 can match only at the start, so this tests the prefix: a name with
        // PUZZLE_ further in is skipped.
        if (screen.mName.rfind("PUZZLE_", 0) != 0)
            continue;
        EXPECT_NE(screen.mPuzzle, nullptr) << screen.mName;
        EXPECT_EQ(screen.mParent, "GALLERY") << screen.mName;
        // A door carries the same name as the close-up it opens, so renaming one without the other
        // fails here.
        EXPECT_NE(gallery.mScene->FindObject(screen.mName.c_str()), nullptr)
            << screen.mName << " has no door";
        ++doors;
    }
    // The exact count also catches a loop that matched no screen and so checked nothing. Change it
    // together with the number of puzzle close-ups.
    EXPECT_EQ(doors, 35);
}

TEST(DemoGameContent, TheStudyListsTwelveThingsWithTheLensAndTheCrank)
{
    DemoGame game;
    ScreenRecord& study = game.Screen("STUDY");
    ASSERT_TRUE(study.mIsHoScene);
    EXPECT_EQ(study.mHoItem, "LENS");
    ASSERT_EQ(study.mHoSceneItems.size(), 12u);
    std::set<std::string> listed;
    for (int index : study.mHoSceneItems)
    {
        // The list holds indexes into the scene's objects. at() throws on a bad index, which fails
        // the test instead of reading outside the vector.
        const SceneObject& object = *study.mScene->mObjects.at(static_cast<std::size_t>(index));
        listed.insert(object.mDisplayName);
        // The list shows the object's text, so every listed thing has one.
        EXPECT_FALSE(game.app->GetString(object.mDisplayName).empty()) << object.mDisplayName;
    }
    // These are display names, compared in the exact case the scene gives them, unlike mHoItem
    // above, which holds the script's name LENS.
    EXPECT_EQ(listed.count("Lens"), 1u);
    EXPECT_EQ(listed.count("Crank"), 1u);
}

// The notice of the quick finds' achievement tells the rule the game keeps.
TEST(DemoGameContent, TheQuickFindsAchievementSaysItsRule)
{
    DemoGame game;
    const std::string text = game.app->GetString("ACH_4_DESC");
    // The expected words are built from the game's own constants, so changing the rule without the
    // text, or the text without the rule, fails. The number must be written in digits, followed by
    // one space and the word.
    EXPECT_NE(text.find(std::to_string(ScreenSelect::kQuickFinds) + " finds"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(ScreenSelect::kQuickFindSeconds) + " seconds"), std::string::npos)
        << text;
}

} // namespace
