/*
 * Checks which picture the mouse pointer shows over the objects of a scene. PointerGame puts the
 * screen clock past the first second, moves the pointer, runs one update and reads back what the
 * fake board was told to show. The tests hang pictures on script records and vary the list order,
 * the top mark, the bottom band and the states in which the choice is not made. Two further tests
 * use the same update for the gear mark and for the sparkle of objects with stars.
 */
#include "GameFixture.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScriptRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tesk;
using DirectorTest::GameFixture;
using DirectorTest::OpaquePoint;
using DirectorTest::ScreenPoint;

namespace
{

// The board only shows the picture it is handed: any objects of the game tell them apart.
SceneObject* Picture(GameFixture& game, const char* name)
{
    return game.Screens().mItemsScene->FindObject(name);
}

// A further record of the object, listed last.
void AddRecord(GameFixture& game, const char* object, bool top, SceneObject* picture)
{
    // A bad index makes at() throw here instead of writing into some other memory.
    ScreenRecord& hall = game.Screens().mScreens.at(static_cast<std::size_t>(game.ScreenIndex("HALL")));
    auto record = std::make_unique<ScriptRecord>();
    record->mName = object;
    // The record does not come from a script, so its object is set by hand. The screen's list
    // takes ownership of the record, while the object and the picture stay plain pointers into
    // their scenes.
    record->mObject = game.Object("HALL", object);
    record->mTop = top;
    record->mCursorPicture = picture;
    hall.mItems.push_back(std::move(record));
}

// A game past its first second of play, so that the pointer picture is chosen.
struct PointerGame : GameFixture
{
    PointerGame() { Screens().mClock = 2; }

    // The pointer moved there and one update run: what the board was last told to show
    // ("picture", "none" for no picture, or the name of a plain pointer; empty for nothing).
    std::string PointerAt(ScreenPoint at)
    {
        Move(at);
        // Cleared after the move and before the update, so that the answer comes from this one
        // update and not from the move or an earlier frame.
        services.mCursor.clear();
        services.mCursorPicture = nullptr;
        Screens().Update(1);
        return services.mCursor;
    }
};

constexpr ScreenPoint kEmptyWall{640, 150};

} // namespace

TEST(PointerPicture, ARecordsPictureShowsOverItsObjectAndThePlainPointerElsewhere)
{
    PointerGame game;
    SceneObject* chest = game.Object("HALL", "CHEST");
    game.Record("HALL", "CHEST")->mCursorPicture = Picture(game, "KEY");
    EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "picture");
    EXPECT_EQ(game.services.mCursorPicture, Picture(game, "KEY"));
    EXPECT_EQ(game.PointerAt(kEmptyWall), "cursor");
    // The 0x02 bit marks the object passive. Its record still has the picture, but the pointer
    // passes through to the plain one.
    chest->mFlags |= 0x02;
    EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "cursor") << "a passive object takes no part";
}

TEST(PointerPicture, TheLastListedRecordOfAnObjectWinsUnlessAnEarlierOneIsOnTop)
{
    struct Case
    {
        bool firstTop;
        bool secondTop;
        bool firstWins;
    };
    // Records are visited from the last listed. The second one added (OIL) takes the pointer
    // first, and the one before it (KEY) can take it over only when it is on top itself; with both
    // on top, KEY therefore still wins.
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, true},
                          Case{true, true, true}})
    {
        // A new game for each case, since the added records would otherwise pile up on the chest.
        PointerGame game;
        AddRecord(game, "CHEST", c.firstTop, Picture(game, "KEY"));
        AddRecord(game, "CHEST", c.secondTop, Picture(game, "OIL"));
        EXPECT_EQ(game.PointerAt(OpaquePoint(*game.Object("HALL", "CHEST"))), "picture");
        EXPECT_EQ(game.services.mCursorPicture, Picture(game, c.firstWins ? "KEY" : "OIL"))
            << c.firstTop << c.secondTop;
    }
}

TEST(PointerPicture, TheWayBackShowsOverTheBottomBandUnlessATopObjectHoldsThePointer)
{
    PointerGame game;
    game.Record("HALL", "NAV_BACK")->mCursorPicture = Picture(game, "FLASHLIGHT");
    EXPECT_EQ(game.PointerAt({700, 700}), "picture");
    EXPECT_EQ(game.services.mCursorPicture, Picture(game, "FLASHLIGHT"));
    EXPECT_EQ(game.PointerAt({700, 600}), "cursor") << "above the band";

    // The chest brought down into the band: its own picture gives way to the way back, unless
    // it is a top record.
    SceneObject* chest = game.Object("HALL", "CHEST");
    // At this height the chest reaches into the band, so its opaque point lies over both the chest
    // and the way back.
    chest->mY = 690;
    ScriptRecord& record = *game.Record("HALL", "CHEST");
    record.mCursorPicture = Picture(game, "KEY");
    EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "picture");
    EXPECT_EQ(game.services.mCursorPicture, Picture(game, "FLASHLIGHT"));
    record.mTop = true;
    EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "picture");
    EXPECT_EQ(game.services.mCursorPicture, Picture(game, "KEY"));
}

TEST(PointerPicture, ARecordListedAfterTheWayBackKeepsThePointerOnlyWhenItIsOnTop)
{
    // Records are visited from the last listed: the way back comes after these, and takes the
    // pointer unless a top record already holds it.
    for (bool top : {false, true})
    {
        PointerGame game;
        game.Record("HALL", "NAV_BACK")->mCursorPicture = Picture(game, "FLASHLIGHT");
        SceneObject* chest = game.Object("HALL", "CHEST");
        chest->mY = 690;
        // Added at the end of the list, the record is visited before NAV_BACK. Without the top
        // mark OIL is chosen and then replaced by FLASHLIGHT; with it OIL stays.
        AddRecord(game, "CHEST", top, Picture(game, "OIL"));
        EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "picture");
        EXPECT_EQ(game.services.mCursorPicture, Picture(game, top ? "OIL" : "FLASHLIGHT")) << top;
    }
}

TEST(PointerPicture, NoPictureIsChosenEarlyUnderABoxADialogOrOverTheHud)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, because none of the lambdas below captures anything.
        void (*set)(PointerGame&);
    };
    const Case cases[] = {
        {"the first second", [](PointerGame& game) { game.Screens().mClock = 0.5f; }},
        {"a text box", [](PointerGame& game) { game.Screens().ShowDialog("Hi", 0, 1, true, false, false); }},
        {"the options dialog", [](PointerGame& game) { game.services.mDialogOpen = true; }},
        {"the hud's corner",
         [](PointerGame& game) {
             game.Object("HALL", "CHEST")->mX = 60;
             game.Object("HALL", "CHEST")->mY = 740;
         }},
    };
    for (const Case& c : cases)
    {
        PointerGame game;
        game.Record("HALL", "CHEST")->mCursorPicture = Picture(game, "KEY");
        // The state is set after the picture is hung on the chest, so it alone is the reason that
        // the plain pointer shows. The chest's point is worked out later still, which lets the
        // last case move the chest into the corner first.
        c.set(game);
        EXPECT_EQ(game.PointerAt(OpaquePoint(*game.Object("HALL", "CHEST"))), "cursor") << c.what;
        EXPECT_EQ(game.services.mCursorPicture, nullptr) << c.what;
    }
}

TEST(PointerPicture, WhileAnItemIsHeldOrItsDelayRunsThePictureIsTakenOff)
{
    PointerGame game;
    SceneObject* chest = game.Object("HALL", "CHEST");
    game.Record("HALL", "CHEST")->mCursorPicture = Picture(game, "KEY");
    game.Screens().mHeldDelay = 1;
    // "none" differs from "cursor": the board is told to show a picture but is handed no picture,
    // and so drops the one it had.
    EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "none");
    // The delay goes back to 0 so that the second check rests on the held item alone.
    game.Screens().mHeldDelay = 0;
    game.Hold("OIL", 100, 100);
    EXPECT_EQ(game.PointerAt(OpaquePoint(*chest)), "none");
}

TEST(PointerPicture, OverAPartsTargetInAHiddenObjectSceneTheGearShows)
{
    PointerGame game;
    game.GoTo("ATTIC");
    // The answer of the board is not used here; the outcome is the mShowGear flag. The second move
    // shows that the flag is taken back once the pointer leaves the target.
    game.PointerAt(OpaquePoint(*game.Object("ATTIC", "target_WHEEL")));
    EXPECT_TRUE(game.Screens().mShowGear);
    game.PointerAt({640, 100});
    EXPECT_FALSE(game.Screens().mShowGear);
}

TEST(PointerPicture, ObjectsWithStarsStartTheirSparkle)
{
    PointerGame game;
    SceneObject* door = game.Object("HALL", "DOOR");
    SceneObject* chest = game.Object("HALL", "CHEST");
    door->mStars = 1;
    chest->mStars = 1;
    chest->mFlags |= 0x02;
    // The pointer rests on the empty wall, so the sparkle needs no pointer over the object. One
    // update of 1 moves the phase from 0 to 0.1.
    game.PointerAt(kEmptyWall);
    EXPECT_FLOAT_EQ(door->mSparklePhase, 0.1f);
    EXPECT_FLOAT_EQ(chest->mSparklePhase, 0.0f) << "a passive object does not sparkle";
}
