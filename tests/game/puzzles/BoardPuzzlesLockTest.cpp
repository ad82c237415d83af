/*
 * Plays the lock puzzle through simulated mouse input and frames, then checks which slots the
 * pieces end up in, which sounds play and what is reported. Start loads a screen and runs one
 * frame, Stroke drags the bullet by its current position, and SlotOf reads the result back from
 * the puzzle. A piece's slot changes at the stroke itself while its picture glides after it, so a
 * check of a resting picture or of the solved report needs frames in between.
 */
#include "CLockPuzzle.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

struct Slot
{
    int column;
    int row;
    // EXPECT_EQ needs this to compare column and row in one check.
    bool operator==(const Slot&) const = default;
};

class LockTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    // Must stay below mDir: members are built in declaration order, and the driver takes its path
    // from the directory.
    PuzzleDriver mDriver{mDir.Path()};

    void Start(const char* name)
    {
        mDriver.Host().SetStrings({{"LOCK_PUZZLE_INSTRUCTIONS", "Bring the pieces together."}});
        ASSERT_EQ(AddFixtureScreen(mDriver, name), 0);
        ASSERT_NE(Lock(), nullptr);
        mDriver.Frame();
    }

    CLockPuzzle* Lock() { return dynamic_cast<CLockPuzzle*>(mDriver.Puzzle(0)); }

    Slot SlotOf(const char* name)
    {
        for (const LockPiece& piece : Lock()->Pieces())
            if (piece.object == mDriver.Scene(0)->FindObject(name))
                return {piece.column, piece.row};
        // ASSERT macros need a function returning void, so an unknown name is recorded as a
        // failure here and answered with (-1, -1), which is no slot of the board.
        ADD_FAILURE() << name;
        return {-1, -1};
    }

    // Presses on the bullet, strokes 40 pixels that way and lets the pieces come to rest.
    void Stroke(char direction, int frames = 40)
    {
        const Tesk::SceneObject* bullet = mDriver.Scene(0)->FindObject("BULLET");
        auto x = static_cast<int>(bullet->mX);
        auto y = static_cast<int>(bullet->mY);
        int dx = direction == 'R' ? 40 : direction == 'L' ? -40 : 0;
        int dy = direction == 'D' ? 40 : direction == 'U' ? -40 : 0;
        mDriver.MouseDown(x, y);
        mDriver.MouseMove(x + dx, y + dy);
        mDriver.MouseUp(x + dx, y + dy);
        // A glide of one column takes about 24 updates, so the default of 40 frames covers it.
        // Passing 0 stops right after the release, for tests that count the frames themselves.
        for (int i = 0; i < frames; ++i)
            mDriver.Frame();
    }
};

} // namespace

TEST_F(LockTest, TheFirstLockOpensOneSecondAfterThePiecesRest)
{
    Start("lock1");
    EXPECT_EQ(SlotOf("BULLET"), (Slot{1, 1}));
    // Slot homes: x = column x 92 + 228, y = row x 91 + 139.
    EXPECT_EQ(mDriver.Scene(0)->FindObject("BIG_0")->mX, 228);
    EXPECT_EQ(mDriver.Scene(0)->FindObject("SMALL_0")->mY, 230);
    // From (1, 1) the bullet goes to (2, 1), (2, 0), (1, 0), (0, 0), (0, 1), (0, 2), (1, 2), (2,
    // 2), (2, 1), (1, 1), (1, 0), (2, 0) and (2, 1). The big piece is entered from above at (0,
    // 1), carried to (2, 2) and left there.
    const std::string moves = "RULLDDRRULURD";
    for (char move : moves)
        Stroke(move);
    EXPECT_EQ(SlotOf("SMALL_0"), (Slot{2, 1}));
    EXPECT_EQ(SlotOf("BIG_0"), (Slot{2, 2}));
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    // The last stroke: the small nest enters the big piece; it glides, then a second passes.
    Stroke('D', 0);
    int frames = 0;
    // The cap ends the loop if no report ever comes; the upper bound on frames then fails as well.
    while (mDriver.Host().Reports().empty() && frames < 500)
    {
        mDriver.Frame();
        ++frames;
    }
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_lock1"});
    // About 24 updates of glide (92 pixels at 384 a second) and 100 of waiting.
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 130);
    EXPECT_EQ(SlotOf("BULLET"), (Slot{2, 2}));
    // One sound for each stroke: 13 from the string and the final one make 14.
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound SAFE_BUTTON").size(), moves.size() + 1);
    // Solved: presses are ignored from now on, and nothing reports again.
    Stroke('U');
    EXPECT_EQ(SlotOf("BULLET"), (Slot{2, 2}));
    // Three seconds of updates, well past the one second a second report would have to wait.
    for (int i = 0; i < 300; ++i)
        mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
}

TEST_F(LockTest, AnInvalidMoveIsTakenBackAfterAFiftiethOfASecondWithItsSound)
{
    Start("lock1");
    // The big piece at (0, 1) is open at the top, not toward the bullet.
    Stroke('L', 0);
    // No frame has run yet: the slot changes at the stroke, even for a move that will be refused.
    EXPECT_EQ(SlotOf("BULLET"), (Slot{0, 1}));
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound SAFE_BUTTON").size(), 1u);
    // Still refused but not yet taken back after four frames; two more bring the slot back to (1,
    // 1).
    for (int i = 0; i < 4; ++i)
        mDriver.Frame();
    EXPECT_EQ(SlotOf("BULLET"), (Slot{0, 1}));
    mDriver.Frame();
    mDriver.Frame();
    EXPECT_EQ(SlotOf("BULLET"), (Slot{1, 1}));
    // Time for the picture to glide back to its home, 1 x 92 + 228 = 320. The return makes no
    // sound, so the count stays at one.
    for (int i = 0; i < 60; ++i)
        mDriver.Frame();
    EXPECT_EQ(mDriver.Scene(0)->FindObject("BULLET")->mX, 320);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound SAFE_BUTTON").size(), 1u);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(LockTest, AStrokeAtTheEdgeKeepsTheBulletHeld)
{
    Start("lock1");
    Stroke('R');
    ASSERT_EQ(SlotOf("BULLET"), (Slot{2, 1}));
    const Tesk::SceneObject* bullet = mDriver.Scene(0)->FindObject("BULLET");
    auto x = static_cast<int>(bullet->mX);
    auto y = static_cast<int>(bullet->mY);
    // The sounds so far include the one for the stroke that brought the bullet here, so the stroke
    // at the edge is measured against this count.
    std::size_t sounds = mDriver.Host().CallsStartingWith("sound").size();
    mDriver.MouseDown(x, y);
    mDriver.MouseMove(x + 40, y);
    mDriver.MouseUp(x + 40, y);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound").size(), sounds);
    // Still held: a stroke upward moves the nest without a new press.
    mDriver.MouseMove(x, y - 40);
    for (int i = 0; i < 40; ++i)
        mDriver.Frame();
    EXPECT_EQ(SlotOf("BULLET"), (Slot{2, 0}));
    EXPECT_EQ(SlotOf("SMALL_0"), (Slot{2, 0}));
}

TEST_F(LockTest, ASecondPressLetsTheBulletGo)
{
    Start("lock1");
    const Tesk::SceneObject* bullet = mDriver.Scene(0)->FindObject("BULLET");
    auto x = static_cast<int>(bullet->mX);
    auto y = static_cast<int>(bullet->mY);
    // The first click takes the bullet and the second drops it, so the 40 pixels that follow,
    // enough for a stroke otherwise, move nothing.
    mDriver.Click(x, y);
    mDriver.Click(x, y);
    mDriver.MouseMove(x + 40, y);
    mDriver.Frame();
    EXPECT_EQ(SlotOf("BULLET"), (Slot{1, 1}));
    // A press beside the bullet does not take it.
    mDriver.Click(x + 30, y);
    mDriver.MouseMove(x + 80, y);
    EXPECT_EQ(SlotOf("BULLET"), (Slot{1, 1}));
}

TEST_F(LockTest, InTheSecondLockTheHelperPieceNeedNotJoin)
{
    Start("lock2");
    const std::string moves = "RDLURRDDLUULDRULDDRRUULD";
    for (char move : moves)
        Stroke(move);
    // With the 40 frames of the last stroke this makes 160, more than the glide and the one second
    // of waiting need.
    for (int i = 0; i < 120; ++i)
        mDriver.Frame();
    EXPECT_EQ(SlotOf("BULLET"), SlotOf("SMALL_0"));
    EXPECT_EQ(SlotOf("BULLET"), SlotOf("BIG_0"));
    EXPECT_NE(SlotOf("BULLET"), SlotOf("BIG_270"));
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_lock2"});
}

TEST_F(LockTest, ResetRestoresTheStartAtOnce)
{
    Start("lock1");
    Stroke('R');
    Stroke('U');
    const Tesk::KivFile& scene = *mDriver.Scene(0);
    const int buttonX = static_cast<int>(scene.mOriginX + scene.FindObject("OK")->mX);
    const int buttonY = static_cast<int>(mDriver.Host().GetPanelY()) + 45;
    mDriver.MouseMove(buttonX, buttonY);
    // No frame runs between this click and the checks, so slots and pictures must both be home
    // already: 2 x 92 + 228 = 412 for the small piece, without a glide.
    mDriver.Click(buttonX, buttonY);
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound BUTTON").size(), 1u);
    EXPECT_EQ(SlotOf("BULLET"), (Slot{1, 1}));
    EXPECT_EQ(SlotOf("SMALL_0"), (Slot{2, 1}));
    EXPECT_EQ(mDriver.Scene(0)->FindObject("SMALL_0")->mX, 412);
    EXPECT_EQ(mDriver.Scene(0)->FindObject("BULLET_HOLE")->mX, 320);
}

TEST_F(LockTest, APassiveBulletKeepsThePuzzleDormantUntilALookAfterItChanges)
{
    TeskTest::TempDir dir;
    std::string text = PuzzleFixture("lock1");
    std::string passive = text;
    // The 14 replaced characters are "object BULLET" and its line end, so the flags line lands
    // directly under the object's own line.
    passive.replace(passive.find("object BULLET\n"), 14, "object BULLET\n  flags passive\n");
    std::string error;
    ASSERT_EQ(mDriver.AddScreen(passive, error), 0) << error;
    mDriver.RunPuzzleStep(0, "lock1");
    mDriver.Frame();
    EXPECT_FALSE(Lock()->CanSkip());
    EXPECT_EQ(Lock()->GetInstructions(), "");
    // The scene's objects stay shown while dormant.
    EXPECT_EQ(mDriver.Scene(0)->FindObject("STATIC_PLATE")->mHidden, 0);
    Stroke('R');
    EXPECT_EQ(SlotOf("BULLET"), (Slot{1, 1}));
    // Clears the passive bit by hand. The puzzle notices only when it next looks, which has to
    // happen within the 110 frames below.
    mDriver.Scene(0)->FindObject("BULLET")->mFlags &= ~0x02;
    for (int i = 0; i < 110; ++i)
        mDriver.Frame();
    EXPECT_TRUE(Lock()->CanSkip());
    EXPECT_EQ(mDriver.Scene(0)->FindObject("STATIC_PLATE")->mHidden, 1);
    Stroke('R');
    EXPECT_EQ(SlotOf("BULLET"), (Slot{2, 1}));
}

TEST(LockScenes, AMissingBulletHoleIsOnlySkipped)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(PuzzleDriver::WithoutObject(PuzzleFixture("lock1"), "BULLET_HOLE"), error), 0)
        << error;
    driver.RunPuzzleStep(0, "lock1");
    driver.Frame();
    // An absent hole must neither be logged nor keep the puzzle from becoming active.
    EXPECT_TRUE(driver.Host().CallsStartingWith("log").empty());
    EXPECT_TRUE(driver.Puzzle(0)->CanSkip());
}
