/*
 * Turns rings and pictures with simulated drags, then checks where they come to rest, which sounds
 * play and what reaches the host's reports. A test puts a scene on screen 0, starts a puzzle on it
 * by name with RunPuzzleStep, and after that drags pieces and runs frames. Frame time is in
 * hundredths of a second and a settling piece turns one degree in each, so the frame counts can be
 * read as degrees. TurningTable puts two puzzles through the same checks; the tests after it cover
 * what is particular to one puzzle.
 */
#include "CEventListener.h"
#include "DraggingTestSupport.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Two plates side by side: A at (300, 400) turned as given, 2 at (900, 400) standing at 100.
std::string TwoPlates(const std::string& scene, const std::string& prefix, int rotationA)
{
    // The prefix decides which puzzle takes the plates as its pieces: RING for the ring puzzles,
    // PIC for PictureTurn. Plate 2 stands at 100, a multiple of 20, so it has no mark to settle
    // to, and as it differs from A's resting angle the pair does not count as solved.
    return "scene " + scene + "\nobject STATIC_WALL\n  at 640 400\n  solid 1280 800 303030FF\nobject " +
           prefix + "_A\n  at 300 400\n  solid 200 200 A06040FF\n  rotation " + std::to_string(rotationA) +
           "\nobject " + prefix + "_2\n  at 900 400\n  solid 200 200 4060A0FF\n  rotation 100\n";
}

// Three rings at x 300, 600 and 900 that share one angle, which is all the ring puzzles need to
// count them as aligned, even when that angle is not zero.
std::string ThreeAt(const std::string& scene, int rotation)
{
    std::string text = "scene " + scene + "\n";
    for (int i = 1; i <= 3; ++i)
        text += "object RING_" + std::to_string(i) + "\n  at " + std::to_string(300 * i) +
                " 400\n  solid 120 120 808080FF\n  rotation " + std::to_string(rotation) + "\n";
    return text;
}

// One row of the table: the name given to RunPuzzleStep and the sound that puzzle plays when a
// ring lands on a mark.
struct Turner
{
    const char* puzzle;
    const char* sound;
};

class TurningTable : public ::testing::TestWithParam<Turner>
{
};

} // namespace

TEST_P(TurningTable, ReleasedRingsSnapToTwentyDegrees)
{
    struct Case
    {
        // The angle at the moment of release; the scene starts the ring 270 degrees further on, so
        // 29 starts at 299 and a turn of 90 brings it to 389, which is stored as 29.
        int released;
        float snapped;
        // A ring released exactly on a mark has nothing to travel and so makes no sound, as with
        // 40.
        int sounds;
    };
    // Released at 29, 31, 30 and 40 after a quarter turn that takes them through 360.
    const Case cases[] = {{29, 20, 1}, {31, 40, 1}, {30, 20, 1}, {40, 40, 0}};
    // The nearest multiple of 20 wins, and a tie goes down: 29 and 30 fall back to 20, while 31
    // goes on to 40.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.released);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        std::string error;
        ASSERT_EQ(driver.AddScreen(TwoPlates("turning", "RING", c.released + 270), error), 0) << error;
        driver.RunPuzzleStep(0, GetParam().puzzle);
        Tesk::SceneObject* ring = driver.Scene(0)->FindObject("RING_A");
        DragTurn(driver, 300, 400, 80, 90);
        // Checked before any settling frames run, so this is the bare result of the drag, already
        // brought back below 360.
        EXPECT_EQ(ring->mRotation, static_cast<float>(c.released));
        // Steps of 4 degrees pass the mark before they land on it.
        for (int i = 0; i < 10; ++i)
            driver.Frame(4);
        // From 31 the steps give 35, 39 and then 43, which is past the mark; the exact comparison
        // shows that the ring is put on 40 and not left at 43.
        EXPECT_EQ(ring->mRotation, c.snapped);
        EXPECT_EQ(driver.Scene(0)->FindObject("RING_2")->mRotation, 100.0f);
        EXPECT_EQ(SoundCount(driver, GetParam().sound), c.sounds);
        // Both rings rest on marks here but at different angles, so nothing may be reported.
        EXPECT_TRUE(driver.Host().Reports().empty());
    }
}

TEST_P(TurningTable, RingsAlignedAt140TurnHomeInOnePointFourSecondsAndReportOnce)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(ThreeAt("aligned", 140), error), 0) << error;
    driver.RunPuzzleStep(0, GetParam().puzzle);
    // One degree a frame from 140 down to 0 takes 140 frames.
    for (int i = 0; i < 140; ++i)
        driver.Frame();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(driver.Scene(0)->FindObject(("RING_" + std::to_string(i)).c_str())->mRotation, 0.0f);
    // Standing at zero is not yet reported; the report follows a few frames later, which leaves
    // room to try a drag in between.
    EXPECT_TRUE(driver.Host().Reports().empty());
    // Aligned rings take no press.
    DragTurn(driver, 300, 400, 40, 90);
    EXPECT_EQ(driver.Scene(0)->FindObject("RING_1")->mRotation, 0.0f);
    for (int i = 0; i < 20; ++i)
        driver.Frame();
    EXPECT_EQ(driver.Host().Reports(), std::vector<std::string>{"SOLVED@aligned"});
}

TEST_P(TurningTable, SolvingTheFixtureByDragsReportsOnce)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, GetParam().puzzle), 0);
    // Each puzzle reads its instructions under a key of its own, so both keys are set and the same
    // body serves both rows.
    driver.Host().SetString("RING_PUZZLE_INSTRUCTIONS", "Turn the rings");
    driver.Host().SetString("DISKJIGSAW", "Turn the rings");
    Tesk::KivFile& scene = *driver.Scene(0);
    // Outer, middle and inner ring on their axle, each grabbed within its own reach.
    const int reach[] = {190, 100, 30};
    // Counts the pieces met so far and picks the grab radius, so the scene has to list the outer
    // ring first and the inner one last.
    int ring = 0;
    for (const auto& object : scene.mObjects)
    {
        if (object->mPuzzlePiece == 0)
            continue;
        // A ring already at zero would make its drag a full circle and prove nothing; the start
        // must also be a mark, or the ring would drift before it is grabbed.
        EXPECT_NE(object->mRotation, 0.0f);
        EXPECT_EQ(std::fmod(object->mRotation, 20.0f), 0.0f);
        // Turning on by the rest of the circle ends at 360, which is 0: a ring at 140 is dragged
        // by 220.
        DragTurn(driver, 640, 370, reach[ring++], 360.0f - object->mRotation);
        for (int i = 0; i < 30; ++i)
            driver.Frame();
    }
    EXPECT_EQ(ring, 3);
    for (int i = 0; i < 10; ++i)
        driver.Frame();
    // Exactly one report, although frames go on running after the last ring is home.
    EXPECT_EQ(driver.Host().Reports().size(), 1u);
    // The ring puzzle goes on instructing once solved; the disk jigsaw falls silent.
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions().empty(), std::string(GetParam().puzzle) == "diskjigsaw");
}

INSTANTIATE_TEST_SUITE_P(RingAndDiskJigsaw, TurningTable,
                         ::testing::Values(Turner{"ring", "slide"}, Turner{"diskjigsaw", "tile_click"}),
                         [](const ::testing::TestParamInfo<Turner>& info) {
                             // The puzzle's name becomes the end of the test's name, so it has to
                             // be unique and made of letters, digits or underscores.
                             return std::string(info.param.puzzle);
                         });

// With no ring that could be out of line the puzzle counts as solved, and one frame is enough for
// the report.
TEST(DiskJigsaw, WithoutRingsSolvesAtItsFirstUpdate)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen("scene bare\nobject STATIC_WALL\n  solid 8 8 101010FF\n", error), 0) << error;
    driver.RunPuzzleStep(0, "diskjigsaw");
    driver.Frame();
    EXPECT_EQ(driver.Host().Reports(), std::vector<std::string>{"SOLVED@bare"});
    EXPECT_FALSE(driver.Puzzle(0)->CanSkip());
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "");
}

TEST(DiskJigsaw, SkipTurnsEveryRingDownToZeroAndReportsOnceMore)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(TwoPlates("skipped", "RING", 340), error), 0) << error;
    driver.RunPuzzleStep(0, "diskjigsaw");
    driver.Host().SetString("DISKJIGSAW", "Turn the rings");
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "Turn the rings");
    driver.Puzzle(0)->mSkipCharge = 1.0f;
    // The result 2 stands for the two reports made at once by the press, SOLVED and SKIP; the
    // third comes from the puzzle itself when its rings are home.
    EXPECT_EQ(driver.PressHint(), 2);
    // The ring at 340 goes the long way, through 320 and 300.
    for (int i = 0; i < 40; ++i)
        driver.Frame();
    EXPECT_EQ(driver.Scene(0)->FindObject("RING_A")->mRotation, 300.0f);
    // The ring still has 300 degrees to go, so 400 frames bring it to zero with time left for the
    // report.
    for (int i = 0; i < 400; ++i)
        driver.Frame();
    EXPECT_EQ(driver.Host().Reports(),
              (std::vector<std::string>{"SOLVED@skipped", "SKIP@skipped", "SOLVED@skipped"}));
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "");
}

TEST(RingPuzzle, CanAlwaysBeSkippedAndAlwaysInstructs)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen(ThreeAt("rings", 140), error), 0) << error;
    driver.RunPuzzleStep(0, "ring");
    driver.Host().SetString("RING_PUZZLE_INSTRUCTIONS", "Align the rings");
    // The rings need 140 frames to get home, and the report has to arrive within the ten after
    // that.
    for (int i = 0; i < 150; ++i)
        driver.Frame();
    ASSERT_EQ(driver.Host().Reports().size(), 1u);
    EXPECT_TRUE(driver.Puzzle(0)->CanSkip());
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "Align the rings");
}

TEST(PictureTurn, APictureDraggedThroughFullCirclesIsStoredWithinOneTurn)
{
    struct Case
    {
        int start;
        float degrees;
    };
    const Case cases[] = {{300, 90}, {300, 270}, {20, -90}, {340, 450}, {100, -700}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        std::string error;
        ASSERT_EQ(driver.AddScreen(TwoPlates("pictures", "PIC", c.start), error), 0) << error;
        driver.RunPuzzleStep(0, "PictureTurn");
        Tesk::SceneObject* picture = driver.Scene(0)->FindObject("PIC_A");
        DragTurn(driver, 300, 400, 80, c.degrees);
        EXPECT_GE(picture->mRotation, 0.0f);
        EXPECT_LT(picture->mRotation, 360.0f);
        // The inner remainder can be negative, so a full turn is added before the second one: 100
        // - 700 is -600, which leaves -240 and then 120.
        float expected = std::fmod(std::fmod(c.start + c.degrees, 360.0f) + 360.0f, 360.0f);
        float gap = std::fabs(picture->mRotation - expected);
        // The gap is measured the short way round, so 359.9 against 0.1 counts as 0.2 and not as
        // 359.8.
        EXPECT_LT(std::min(gap, 360.0f - gap), 0.5f);
    }
}

TEST(PictureTurn, UprightPicturesReportOnceAndLiftTheMiddleOne)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, "PictureTurn"), 0);
    Tesk::KivFile& scene = *driver.Scene(0);
    Tesk::SceneObject* lifted = scene.FindObject("PIC_2");
    const int centres[] = {340, 640, 940};
    for (int i = 0; i < 3; ++i)
    {
        Tesk::SceneObject* picture = scene.FindObject(("PIC_" + std::to_string(i + 1)).c_str());
        ASSERT_NE(picture->mRotation, 0.0f);
        DragTurn(driver, centres[i], 380, 70, 360.0f - picture->mRotation);
        // Gives the picture time to settle exactly on zero before the next one is taken.
        for (int f = 0; f < 30; ++f)
            driver.Frame();
        EXPECT_EQ(picture->mRotation, 0.0f);
    }
    EXPECT_EQ(driver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_pictureturn"});
    EXPECT_LE(SoundCount(driver, "slide"), 3);
    for (int f = 0; f < 80; ++f)
        driver.Frame();
    // The lift moves mY alone; mHomeY keeps the place it started from, so the distance can be read
    // from the two.
    EXPECT_EQ(lifted->mY, lifted->mHomeY - 50);
    EXPECT_EQ(driver.Host().Reports().size(), 1u);
    // Solved pictures stay as they are.
    DragTurn(driver, 340, 380, 70, 45);
    EXPECT_EQ(scene.FindObject("PIC_1")->mRotation, 0.0f);
}

TEST(PictureTurn, ThePauseAllowsOneSlideASecondHoweverManyLand)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    std::string text = "scene pause\nobject PIC_2\n  at 100 100\n  solid 50 50 808080FF\n  rotation 5\n";
    // Every piece stands 5 degrees above a multiple of 20 (5, 25, 45, 65, 85), so all of them land
    // in the same frame, and at different angles, which keeps the puzzle unsolved.
    for (int i = 0; i < 4; ++i)
        text += "object PIC_" + std::to_string(10 + i) + "\n  at " + std::to_string(200 + 100 * i) +
                " 100\n  solid 50 50 808080FF\n  rotation " + std::to_string(25 + 20 * i) + "\n";
    ASSERT_EQ(driver.AddScreen(text, error), 0) << error;
    driver.RunPuzzleStep(0, "PictureTurn");
    // All five pass their marks in the second step of 3 degrees, then most of a second passes.
    for (int i = 0; i < 32; ++i)
        driver.Frame(3);
    // 32 frames of 3 make 96 hundredths, just short of the second after which another slide could
    // sound.
    EXPECT_EQ(SoundCount(driver, "slide"), 1);
    // A piece pressed at its very centre and let go keeps its angle.
    Tesk::SceneObject* piece = driver.Scene(0)->FindObject("PIC_11");
    // PIC_11 stands at x 300, where the click goes. At the centre the pointer has no direction to
    // measure a turn from, so the angle must stay as it was.
    float before = piece->mRotation;
    driver.Click(300, 100);
    EXPECT_EQ(piece->mRotation, before);
}
