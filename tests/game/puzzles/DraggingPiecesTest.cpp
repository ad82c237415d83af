/*
 * Plays a jigsaw of scattered pieces by pointer and checks the board, the reports and the saved
 * profile. A helper class builds a seeded board, picks pieces up, turns them upright and carries
 * them home, and the tests are written in those moves. The scene's object list ties the checks
 * together, as it is also the draw order: a taken piece goes to its end, on top, while a placed
 * one goes to its front and becomes passive. When no piece is loose, the finished picture fades in
 * and the puzzle reports.
 */
#include "CEventListener.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{

class Pieces
{
public:
    explicit Pieces(const std::string& description = PuzzleFixture("beetle"))
    {
        // The scatter draws from the shared generator: the same start whatever ran before, so
        // that a piece taken at its centre is the one on top there.
        Tesk::SeedClassicRand(1);
        std::string error;
        // EXPECT is needed in a constructor: gtest's ASSERT macros return from the function with a
        // void expression, which a constructor does not allow.
        EXPECT_EQ(mDriver.AddScreen(description, error), 0) << error;
        mDriver.RunPuzzleStep(0, "beetle");
        mDriver.Frame();
    }

    PuzzleDriver& Driver() { return mDriver; }
    Tesk::KivFile& Scene() { return *mDriver.Scene(0); }
    Tesk::SceneObject& Object(const char* name) { return *Scene().FindObject(name); }

    // Picks the piece up at its centre and turns it upright with right clicks; it is then held,
    // centred on the pointer.
    Tesk::SceneObject& TakeUpright(Tesk::SceneObject& piece)
    {
        int x = static_cast<int>(piece.mX);
        int y = static_cast<int>(piece.mY);
        mDriver.MouseMove(x, y);
        mDriver.Click(x, y);
        // The press has moved the piece to the end of the list, so the last object is the one in
        // hand.
        Tesk::SceneObject& held = *Scene().mObjects.back();
        // Another piece than the one pressed may be held: it may never come upright.
        for (int turns = 0; held.mRotation != 0; ++turns)
        {
            // A right click turns the piece by 90 degrees, so a scattered piece needs three at
            // most, for example from 90 to 180, 270 and 0. The cap only ends a loop that would
            // otherwise run on.
            if (turns == 36)
            {
                ADD_FAILURE() << "the held piece does not come upright";
                break;
            }
            mDriver.MouseDown(x, y, -1);
        }
        return held;
    }

    // Carries the held piece by (dx, dy) from its home and puts it down.
    void PutNearHome(Tesk::SceneObject& held, int dx, int dy)
    {
        // Aims from the piece's home and not from where it lies now, which works because the held
        // piece is centred on the pointer. The click then puts it down.
        int x = static_cast<int>(held.mHomeX) + dx;
        int y = static_cast<int>(held.mHomeY) + dy;
        mDriver.MouseMove(x, y);
        mDriver.Click(x, y);
    }

    // Carries every piece home, whichever is on top at the centre of the one looked at.
    void PlaceAll()
    {
        // A round places one piece, so the six of the fixture need six rounds at most. The guard
        // turns a piece that does not snap into a failure instead of an endless loop.
        for (int guard = 0; guard < 20; ++guard)
        {
            Tesk::SceneObject* loose = nullptr;
            // There is no break, so the last match wins: the loose piece nearest the top. The
            // finished picture is left out, being passive and hidden until the end.
            for (const auto& object : Scene().mObjects)
                if (!object->IsPassive() && object->mHidden == 0)
                    loose = object.get();
            if (loose == nullptr)
                return;
            PutNearHome(TakeUpright(*loose), 0, 0);
        }
        ADD_FAILURE() << "pieces left loose";
    }

    // Frames until "FINAL" is fully shown.
    void FadeIn()
    {
        for (int i = 0; i < 2000 && Object("FINAL").mAlpha != 255; ++i)
            mDriver.Frame();
    }

private:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
};

} // namespace

TEST(ScatteredPieces, ScatteredTurnedAndInsideTheArea)
{
    Pieces pieces;
    int turned = 0;
    for (const auto& object : pieces.Scene().mObjects)
    {
        if (object.get() == &pieces.Object("FINAL"))
        {
            EXPECT_EQ(object->mHidden, 1);
            EXPECT_TRUE(object->IsPassive());
            continue;
        }
        EXPECT_EQ(std::fmod(object->mRotation, 90.0f), 0.0f);
        turned += object->mRotation != 0 ? 1 : 0;
        // An upright piece is 200 x 160 and the area 1024 x 720, so half a piece in from the edges
        // gives 100 to 924 and 80 to 640. The same bounds are used for a piece that lies turned.
        EXPECT_GE(object->mX, 100.0f);
        EXPECT_LE(object->mX, 924.0f);
        EXPECT_GE(object->mY, 80.0f);
        EXPECT_LE(object->mY, 640.0f);
        EXPECT_EQ(object->mShadowOffset, 15);
    }
    EXPECT_GT(turned, 0);
}

TEST(ScatteredPieces, PlacingEveryPieceFadesInTheFinalPictureAndReportsOnce)
{
    Pieces pieces;
    pieces.Driver().Host().SetString("BEETLE_PUZZLE_INSTRUCTIONS", "Put the beetle together");
    EXPECT_EQ(pieces.Driver().Puzzle(0)->GetInstructions(), "Put the beetle together");
    pieces.PlaceAll();
    Tesk::SceneObject& final = pieces.Object("FINAL");
    EXPECT_EQ(final.mHidden, 0);
    EXPECT_EQ(pieces.Scene().mObjects.back().get(), &final);
    EXPECT_TRUE(pieces.Driver().Host().Reports().empty());
    pieces.FadeIn();
    ASSERT_EQ(final.mAlpha, 255);
    for (int i = 0; i < 50; ++i)
        pieces.Driver().Frame();
    EXPECT_EQ(pieces.Driver().Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_beetle"});
    EXPECT_EQ(pieces.Driver().Host().CallsStartingWith("sound OK").size(), 6u);
    // The finished picture takes no clicks.
    pieces.Driver().Click(640, 360);
    EXPECT_EQ(pieces.Scene().mObjects.back().get(), &final);
}

TEST(ScatteredPieces, OnlyAnUprightPieceWithinTwentyPixelsOnBothAxesSnaps)
{
    struct Case
    {
        int dx;
        int dy;
        bool turned;
        bool placed;
    };
    // The limit is exclusive and holds for each axis by itself: 19 snaps and 20 does not, and 19,
    // 20 fails on y alone. The last row is exactly at home but turned, so the position alone is
    // not enough.
    const Case cases[] = {{0, 0, false, true},    {19, 0, false, true},    {0, -19, false, true},
                          {-19, 19, false, true}, {20, 0, false, false},   {0, 20, false, false},
                          {19, 20, false, false}, {-20, -5, false, false}, {0, 0, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + (c.turned ? " turned" : ""));
        Pieces pieces;
        Tesk::SceneObject& held = pieces.TakeUpright(pieces.Object("PIECE_5"));
        // A count of -2 turns the piece too, so it reaches its home no longer upright.
        if (c.turned)
            pieces.Driver().MouseDown(static_cast<int>(held.mX), static_cast<int>(held.mY), -2);
        pieces.PutNearHome(held, c.dx, c.dy);
        EXPECT_EQ(held.IsPassive(), c.placed);
        EXPECT_EQ(pieces.Scene().mObjects.front().get() == &held, c.placed);
        if (c.placed)
        {
            EXPECT_EQ(held.mX, held.mHomeX);
            EXPECT_EQ(held.mY, held.mHomeY);
        }
        // A placed piece cannot be taken again.
        pieces.Driver().Click(static_cast<int>(held.mHomeX), static_cast<int>(held.mHomeY));
        if (c.placed)
        {
            // The click may still pick up a loose piece lying there, so the check is only that the
            // placed one did not come to the end of the list.
            EXPECT_NE(pieces.Scene().mObjects.back().get(), &held);
        }
    }
}

TEST(ScatteredPieces, APressTakesThePieceUnderThePointerWhateverItsName)
{
    std::string description = PuzzleFixture("beetle");
    const std::size_t second = description.find("object PIECE_2");
    ASSERT_NE(second, std::string::npos);
    description.replace(second, 14, "object PIECE_1");
    Pieces pieces(description);
    Tesk::SceneObject& placed = pieces.Object("PIECE_1");
    pieces.PutNearHome(pieces.TakeUpright(placed), 0, 0);
    ASSERT_TRUE(placed.IsPassive());
    Tesk::SceneObject* twin = nullptr;
    for (const auto& object : pieces.Scene().mObjects)
        if (object.get() != &placed && std::string(pieces.Scene().GetObjectName(object.get())) == "PIECE_1")
            twin = object.get();
    ASSERT_NE(twin, nullptr);

    const float x = twin->mX;
    const float y = twin->mY;
    pieces.Driver().MouseMove(static_cast<int>(x), static_cast<int>(y));
    pieces.Driver().Click(static_cast<int>(x), static_cast<int>(y));
    pieces.Driver().MouseMove(static_cast<int>(x) + 7, static_cast<int>(y) + 5);
    // The pointer has whole coordinates and the piece is centred on it when taken, so the fraction
    // of its old place is gone: from 300.6, a move by 7 ends at 307.
    EXPECT_EQ(twin->mX, std::trunc(x) + 7);
    EXPECT_EQ(twin->mY, std::trunc(y) + 5);
    EXPECT_EQ(placed.mX, placed.mHomeX);
    EXPECT_EQ(placed.mY, placed.mHomeY);
    EXPECT_EQ(pieces.Scene().mObjects.back().get(), twin);
}

TEST(ScatteredPieces, ACarriedPieceKeepsItsOffsetAndStaysNearTheArea)
{
    Pieces pieces;
    Tesk::SceneObject& held = pieces.TakeUpright(pieces.Object("PIECE_1"));
    float x = held.mX;
    float y = held.mY;
    pieces.Driver().MouseMove(static_cast<int>(x) + 7, static_cast<int>(y) + 5);
    EXPECT_EQ(held.mX, x + 7);
    EXPECT_EQ(held.mY, y + 5);
    // 200 x 160 upright: x within 68..956, y within 80..652.
    pieces.Driver().MouseMove(-2000, 3000);
    // The half extents are 100 and 80, and the piece may stick out of the 1024 x 720 area by 32 at
    // the left and right, by nothing at the top and by 12 at the bottom: 100 - 32 = 68 and 720 -
    // 80 + 12 = 652.
    EXPECT_EQ(held.mX, 68.0f);
    EXPECT_EQ(held.mY, 652.0f);
    // Turned a quarter, the extents swap: x from 48, y to 632 at most.
    pieces.Driver().MouseDown(-2000, 3000, -1);
    pieces.Driver().MouseMove(-1990, 3010);
    EXPECT_EQ(held.mRotation, 90.0f);
    // Now the half extents are 80 and 100, so the same margins give 80 - 32 = 48 and 720 - 100 +
    // 12 = 632.
    EXPECT_EQ(held.mX, 48.0f);
    EXPECT_EQ(held.mY, 632.0f);
}

TEST(ScatteredPieces, SavedAndLoadedTheBoardComesBackAndAShownPictureReportsOnceMore)
{
    TeskTest::TempDir files;
    std::string path = files.File("profile.dat");
    struct Seen
    {
        std::string name;
        float x, y, rotation;
        int flags, hidden;
        bool atBack;
    };
    std::vector<Seen> before;
    {
        Pieces pieces;
        // 3 and -4 are within the snapping distance, so this piece goes home like the other two.
        pieces.PutNearHome(pieces.TakeUpright(pieces.Object("PIECE_2")), 3, -4);
        pieces.PutNearHome(pieces.TakeUpright(pieces.Object("PIECE_6")), 0, 0);
        pieces.Driver().Hide("PIECE_3");
        // Saved twice, as a player does: the second save holds what changed in between.
        ASSERT_TRUE(pieces.Driver().SaveState(path));
        pieces.PutNearHome(pieces.TakeUpright(pieces.Object("PIECE_4")), 0, 0);
        pieces.Driver().Show("PIECE_3");
        ASSERT_TRUE(pieces.Driver().SaveState(path));
        // The profile keeps places and turns as whole numbers, so the expected values are cut in
        // the same way.
        for (const auto& object : pieces.Scene().mObjects)
            before.push_back({pieces.Scene().GetObjectName(object.get()), std::trunc(object->mX),
                              std::trunc(object->mY), std::trunc(object->mRotation), object->mFlags,
                              object->mHidden, object->IsPassive()});
    }
    // The same seed gives this board the same scatter, so untouched pieces would match even
    // without a load; the ones placed above are what prove it.
    Pieces loaded;
    ASSERT_TRUE(loaded.Driver().LoadState(path));
    for (const Seen& seen : before)
    {
        SCOPED_TRACE(seen.name);
        Tesk::SceneObject& object = loaded.Object(seen.name.c_str());
        EXPECT_EQ(object.mX, seen.x);
        EXPECT_EQ(object.mY, seen.y);
        EXPECT_EQ(object.mRotation, seen.rotation);
        EXPECT_EQ(object.mFlags, seen.flags);
        EXPECT_EQ(object.mHidden, seen.hidden);
    }
    // The three placed pieces are drawn first.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(loaded.Scene().mObjects[static_cast<std::size_t>(i)]->IsPassive()) << i;

    // Finished and saved; a fresh puzzle loading it reports at its next update, once.
    loaded.PlaceAll();
    loaded.FadeIn();
    loaded.Driver().Frame();
    ASSERT_EQ(loaded.Driver().Host().Reports().size(), 1u);
    ASSERT_TRUE(loaded.Driver().SaveState(path));
    Pieces again;
    ASSERT_TRUE(again.Driver().LoadState(path));
    EXPECT_EQ(again.Object("FINAL").mHidden, 0);
    for (int i = 0; i < 5; ++i)
        again.Driver().Frame();
    EXPECT_EQ(again.Driver().Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_beetle"});
}

// Placed pieces go to the back one after the other, so the draw order is the story of the play:
// a load brings it back as saved, and a save right after writes the same entries.
TEST(ScatteredPieces, ALoadedBoardKeepsItsDrawOrderAndIsSavedAgainAsLoaded)
{
    TeskTest::TempDir files;
    auto order = [](Pieces& pieces) {
        std::vector<std::string> names;
        for (const auto& object : pieces.Scene().mObjects)
            names.emplace_back(pieces.Scene().GetObjectName(object.get()));
        return names;
    };
    auto entries = [](const std::string& path) {
        Tesk::ProfileStore store;
        EXPECT_TRUE(store.Load(path.c_str()));
        return store.GetEntries();
    };
    Pieces played;
    // Each placed piece goes to the front of the list, so these end up as 1, 5, 2. That is neither
    // rising nor falling order, so a load that put the pieces back by number would be noticed.
    played.PutNearHome(played.TakeUpright(played.Object("PIECE_2")), 0, 0);
    played.PutNearHome(played.TakeUpright(played.Object("PIECE_5")), 0, 0);
    played.PutNearHome(played.TakeUpright(played.Object("PIECE_1")), 0, 0);
    ASSERT_TRUE(played.Driver().SaveState(files.File("first.dat")));
    const std::vector<std::string> drawn = order(played);
    ASSERT_EQ(drawn.back(), "FINAL");

    Pieces loaded;
    ASSERT_TRUE(loaded.Driver().LoadState(files.File("first.dat")));
    EXPECT_EQ(order(loaded), drawn);
    ASSERT_TRUE(loaded.Driver().SaveState(files.File("second.dat")));
    EXPECT_EQ(entries(files.File("second.dat")), entries(files.File("first.dat")));
}

// A doctored profile can place a piece at the ends of the int range, where the nearest float lies
// beyond it: saved again, the place stays at the bound instead of wrapping to the other end.
TEST(ScatteredPieces, APlaceLoadedAtTheEndsOfTheRangeIsSavedAtThem)
{
    TeskTest::TempDir files;
    const std::string path = files.File("profile.dat");
    {
        Pieces played;
        ASSERT_TRUE(played.Driver().SaveState(path));
    }
    Tesk::ProfileStore doctored;
    ASSERT_TRUE(doctored.Load(path.c_str()));
    // 2147483647 has no exact float; the nearest is 2147483648, one more than an int can hold.
    // INT_MIN is a power of two below zero and converts exactly.
    doctored.SetInt(doctored.MakeKey("p.x", 0), INT_MAX);
    doctored.SetInt(doctored.MakeKey("p.y", 0), INT_MIN);
    doctored.SetInt(doctored.MakeKey("p.a", 0), INT_MAX);
    ASSERT_TRUE(doctored.Save(path.c_str()));

    Pieces loaded;
    ASSERT_TRUE(loaded.Driver().LoadState(path));
    ASSERT_TRUE(loaded.Driver().SaveState(path));
    Tesk::ProfileStore saved;
    ASSERT_TRUE(saved.Load(path.c_str()));
    EXPECT_EQ(saved.GetInt(saved.MakeKey("p.x", 0)), INT_MAX);
    EXPECT_EQ(saved.GetInt(saved.MakeKey("p.y", 0)), INT_MIN);
    EXPECT_EQ(saved.GetInt(saved.MakeKey("p.a", 0)), INT_MAX);
}

TEST(ScatteredPieces, APieceWiderOrHigherThanTheAreaScattersToItsMiddle)
{
    Pieces pieces(
        "scene huge\nobject WIDE\n  solid 1100 100 808080FF\nobject TALL\n  solid 100 900 808080FF\n"
        "object SMALL\n  solid 100 100 808080FF\nobject FINAL\n  solid 10 10 FFFFFFFF\n");
    Tesk::SceneObject& wide = pieces.Object("WIDE");
    Tesk::SceneObject& tall = pieces.Object("TALL");
    Tesk::SceneObject& small = pieces.Object("SMALL");
    // Half of 1100 is 550, so the usual range would run from 550 to 1024 - 550 = 474 and be empty;
    // the middle, 512, is taken instead. The piece 900 high meets the same in y, with 450 and 270,
    // and lands at 360.
    EXPECT_EQ(wide.mX, 512.0f);
    EXPECT_GE(wide.mY, 50.0f);
    EXPECT_LE(wide.mY, 670.0f);
    EXPECT_EQ(tall.mY, 360.0f);
    EXPECT_GE(small.mX, 50.0f);
    EXPECT_LE(small.mX, 974.0f);
}

TEST(ScatteredPieces, SkipOnlyMarksItSolved)
{
    Pieces pieces;
    // A full charge lets the hint press skip at once, without running frames to fill it.
    pieces.Driver().Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(pieces.Driver().PressHint(), 2);
    EXPECT_FALSE(pieces.Driver().Puzzle(0)->CanSkip());
    EXPECT_EQ(pieces.Driver().Puzzle(0)->GetInstructions(), "");
    // A placed piece cannot be taken, so taking this one and carrying it home shows that the skip
    // did not put the pieces in place.
    Tesk::SceneObject& held = pieces.TakeUpright(pieces.Object("PIECE_1"));
    pieces.PutNearHome(held, 0, 0);
    EXPECT_TRUE(held.IsPassive());
}
