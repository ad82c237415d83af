/*
 * Tests two puzzles whose legs turn in steps of 30 degrees when clicked, the insect and the
 * spider. Clicks are aimed at the drawn half of a leg at its current rotation, so they follow the
 * legs as they turn. The insect tests click each joint until it shows its target angle. The spider
 * tests keep a model that repeats the seeded scramble and searches it for the clicks that lead to
 * the pose. That works only while the model and the puzzle agree on the start, the limits and the
 * order of random draws.
 */
#include "CBugPuzzle.h"
#include "CSpider.h"
#include "ClassicRandom.h"
#include "JointBend.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SwapsTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// The screen point in the middle of a leg's drawn half, turned as the scene turns it: its picture
// is clear on the joint's side, where it is placed and turned about.
std::array<int, 2> LegPoint(PuzzleDriver& driver, const std::string& name)
{
    Tesk::SceneObject& leg = SceneObjectNamed(driver, name);
    Tesk::KivFile& scene = *driver.Scene(driver.ActiveScreen());
    // The scene keeps rotations in degrees, counter-clockwise on a screen whose y grows downwards,
    // hence the minus sign for y below.
    const float radians = leg.mRotation * 3.14159265f / 180.0f;
    // A quarter of the width from the centre is the middle of one half. For a frame 80 wide turned
    // by 30 degrees, the point on the right is about 17 pixels right of the centre and 10 above
    // it.
    const float reach = scene.GetFrameWidth(leg.mFrame) / 4.0f;
    for (float side : {-reach, reach})
    {
        const int x = static_cast<int>(leg.mX + side * std::cos(radians));
        const int y = static_cast<int>(leg.mY - side * std::sin(radians));
        // Takes the first side where the picture is more than half solid. The sample is made in
        // scene coordinates, but the result has the origin added, ready for Click.
        if (leg.SamplePixel(x, y, scene.mSheet.get(), &scene, false) > 128)
            return {x + scene.mOriginX, y + scene.mOriginY};
    }
    ADD_FAILURE() << name << " shows no drawn half";
    return {0, 0};
}

void ClickLeg(PuzzleDriver& driver, const std::string& name)
{
    // Worked out anew for every click, as the point moves with each turn of the leg.
    const std::array<int, 2> at = LegPoint(driver, name);
    driver.Click(at[0], at[1]);
}

// ---- The insect: joints, their upper legs and the pose that frees it.

struct Joint
{
    const char* name;
    // In degrees, as the joint's own angle: for a lower leg this is measured from its upper leg
    // and not from the screen.
    int target;
    const char* parent;
};

// The six upper legs come first, then the lower legs, each with the upper leg it hangs on.
const Joint kJoints[12] = {
    {"Leg_2_1", -30, nullptr},   {"Leg_2_2", 0, nullptr},     {"Leg_2_3", 0, nullptr},
    {"Leg_2_4", 30, nullptr},    {"Leg_2_5", 0, nullptr},     {"Leg_2_6", 30, nullptr},
    {"Leg_1_1", -30, "Leg_2_1"}, {"Leg_1_2", 30, "Leg_2_2"},  {"Leg_1_3", 0, "Leg_2_3"},
    {"Leg_1_4", 0, "Leg_2_4"},   {"Leg_1_5", -30, "Leg_2_5"}, {"Leg_1_6", 30, "Leg_2_6"},
};

// A seed whose first twelve draws give the pose that frees the insect.
constexpr unsigned kSolvedStartSeed = 514628;

class InsectTest : public SeededPuzzleTest
{
protected:
    void Start(unsigned seed)
    {
        StartSeeded("bug", seed);
        ASSERT_NE(dynamic_cast<CBugPuzzle*>(mDriver->Puzzle(0)), nullptr);
    }

    const Tesk::SceneObject& Object(const std::string& name) { return SceneObjectNamed(*mDriver, name); }

    // Joints turn 100 degrees a second; lower legs follow their upper legs an update later.
    void Rest()
    {
        // A bend of 30 degrees takes about a third of a second, so the first frame finishes it and
        // the later ones let the lower legs catch up.
        for (int i = 0; i < 3; ++i)
            mDriver->Frame(100);
    }

    // The angle a joint shows of its own: a lower leg's rotation less its upper leg's.
    int ShownAngle(const Joint& joint)
    {
        // A lower leg at -60 on an upper leg at -30 shows -30. Rounding takes off the small float
        // error left by turning in steps.
        float rotation = Object(joint.name).mRotation;
        if (joint.parent != nullptr)
            rotation -= Object(joint.parent).mRotation;
        return static_cast<int>(std::lround(rotation));
    }
};

} // namespace

TEST_F(InsectTest, ClicksOnJointsReachThePoseAndFireOnce)
{
    Start(4);
    mDriver->Frame(0);
    mDriver->Host().SetString("BUG_PUZZLE_INSTRUCTIONS", "Legs");
    EXPECT_EQ(mDriver->Puzzle(0)->GetInstructions(), "Legs");
    EXPECT_EQ(mDriver->Puzzle(0)->mID, 1000);
    int clicks = 0;
    // Four clicks go once round the cycle, so each target is reached within the limit. A joint
    // that is already set stays set while others are clicked, because the angles are compared
    // without the parent's turn.
    for (const Joint& joint : kJoints)
        for (int i = 0; i < 4 && ShownAngle(joint) != joint.target; ++i)
        {
            // A joint was still off its target when the loop was entered, so no report may have
            // come yet.
            EXPECT_TRUE(mDriver->Host().Reports().empty());
            ClickLeg(*mDriver, joint.name);
            ++clicks;
            Rest();
        }
    for (const Joint& joint : kJoints)
        EXPECT_EQ(ShownAngle(joint), joint.target) << joint.name;
    // Makes sure that seed 4 did not start solved, which would leave the clicks untested.
    ASSERT_GT(clicks, 0);
    EXPECT_EQ(mDriver->Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_bug"});
    EXPECT_EQ(Sounds(*mDriver), std::vector<std::string>(static_cast<std::size_t>(clicks), "BTN"));
    EXPECT_FALSE(mDriver->Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver->Puzzle(0)->GetInstructions(), "");

    // The insect, its legs and the leaf slide up 265 pixels and a little more, then stop.
    for (int i = 0; i < 40; ++i)
        mDriver->Frame(10);
    // The skip test shows 10 pixels for a Frame(10). In such steps 260 is still short of 265, so
    // one more is made and the slide ends at 270.
    EXPECT_EQ(Object("LEAF").mY, Object("LEAF").mHomeY - 270.0f);
    EXPECT_EQ(Object("Leg_2_3").mY, Object("Leg_2_3").mHomeY - 270.0f);
    ClickLeg(*mDriver, "Leg_2_1");
    EXPECT_EQ(Sounds(*mDriver).size(), static_cast<std::size_t>(clicks));
    EXPECT_EQ(mDriver->Host().Reports().size(), 1u);
}

TEST_F(InsectTest, AJointBendsThroughMinusThirtyZeroThirtyZero)
{
    Start(8);
    Rest();
    const Joint& joint = kJoints[2];
    const int cycle[] = {-30, 0, 30, 0};
    // The first click bends down, or turns back up from -30.
    int angle = ShownAngle(joint);
    // Index of the angle expected after the first click: from 30 the joint goes to 0 at index 3,
    // from 0 to -30 at index 0, and from -30 to 0 at index 1.
    std::size_t at = angle == 30 ? 3 : angle == 0 ? 0 : 1;
    // Six clicks pass the end of the four-step cycle, so both turning points and both ways through
    // 0 are seen.
    for (int i = 0; i < 6; ++i)
    {
        ClickLeg(*mDriver, joint.name);
        Rest();
        EXPECT_EQ(ShownAngle(joint), cycle[at]) << i;
        at = (at + 1) % 4;
    }
}

TEST_F(InsectTest, AClickOnAnythingButAJointDoesNothing)
{
    Start(5);
    Rest();
    std::vector<int> before;
    for (const Joint& joint : kJoints)
        before.push_back(ShownAngle(joint));
    ClickObject(*mDriver, "BUG");
    ClickObject(*mDriver, "LEAF");
    mDriver->Click(5, 5);
    Rest();
    std::vector<int> after;
    for (const Joint& joint : kJoints)
        after.push_back(ShownAngle(joint));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Sounds(*mDriver).empty());
}

TEST_F(InsectTest, TheLowerLegHangsOnItsTurningUpperLeg)
{
    Start(6);
    Rest();
    const Tesk::SceneObject& upper = Object("Leg_2_4");
    const Tesk::SceneObject& lower = Object("Leg_1_4");
    // The lower leg's place turns with its upper leg about the upper leg's home.
    float r = upper.mRotation * 3.14159265f / 180.0f;
    float dx = lower.mHomeX - upper.mHomeX;
    float dy = lower.mHomeY - upper.mHomeY;
    EXPECT_NEAR(lower.mX, upper.mHomeX + dx * std::cos(r) + dy * std::sin(r), 0.01f);
    EXPECT_NEAR(lower.mY, upper.mHomeY + dy * std::cos(r) - dx * std::sin(r), 0.01f);
}

TEST_F(InsectTest, AStartThatIsTheSolutionReportsAtTheFirstUpdate)
{
    // The seed fits only the present generator and order of draws; if either changes, the angle
    // checks at the end fail and a new seed has to be found.
    Start(kSolvedStartSeed);
    // Not while the script's PUZZLE step runs.
    EXPECT_TRUE(mDriver->Host().Reports().empty());
    mDriver->Frame(1);
    EXPECT_EQ(mDriver->Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_bug"});
    for (const Joint& joint : kJoints)
        EXPECT_EQ(ShownAngle(joint), joint.target) << joint.name;
}

TEST_F(InsectTest, TheHandShowsOverAJoint)
{
    Start(2);
    Rest();
    const std::array<int, 2> joint = LegPoint(*mDriver, "Leg_2_1");
    mDriver->MouseMove(joint[0], joint[1]);
    // Moving the mouse doesn't set the cursor by itself; the next update does.
    EXPECT_TRUE(mDriver->Host().CallsStartingWith("cursor ").empty());
    mDriver->Frame(1);
    EXPECT_EQ(mDriver->Host().CallsStartingWith("cursor "), std::vector<std::string>{"cursor hand"});
}

TEST_F(InsectTest, SkipLeavesTheJointsAndSlidesOut)
{
    Start(3);
    Rest();
    // Read after the joints have come to rest and before the skip, so the difference below is the
    // slide alone.
    float bugY = Object("BUG").mY;
    mDriver->Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver->PressHint(), 2);
    mDriver->Frame(10);
    EXPECT_EQ(Object("BUG").mY, bugY - 10.0f);
}

namespace
{

// ---- The spider: a model of its legs to search for the clicks that pose it.

constexpr int kLegs = 8;
// Rotations in degrees from LEG_1 to LEG_8, before the scramble. They differ from the pose only at
// LEG_5, 60 against 30, and at LEG_7, 0 against -30.
const std::array<float, kLegs> kLoaded = {-60, -30, 0, 30, 60, 30, 0, -30};
const std::array<float, kLegs> kPose = {-60, -30, 0, 30, 30, 30, -30, -30};
// The neighbour giving each leg's upper and lower limit, or -1 and the fixed limit.
const std::array<std::array<int, 2>, kLegs> kLimitLegs = {
    {{1, -1}, {2, 0}, {3, 1}, {-1, 2}, {-1, 5}, {4, 6}, {5, 7}, {6, -1}}};
// Read only where the table above has -1; the zeros beside a neighbour's index are fillers.
// Together the tables keep legs 1 to 4 in rising order between -60 and 30, and legs 5 to 8 in
// falling order between 60 and -30.
const std::array<std::array<float, 2>, kLegs> kFixedLimits = {
    {{0, -60}, {0, 0}, {0, 0}, {30, 0}, {60, 0}, {0, 0}, {0, 0}, {0, -30}}};

struct Legs
{
    std::array<float, kLegs> rotation;
    // The way each leg swings next. It belongs to the state as much as the rotation does: two
    // equal poses with different directions react differently to the same click.
    std::array<bool, kLegs> upward{};

    void Swing(int leg)
    {
        // Side 0 is the upper limit and side 1 the lower. A neighbour's rotation is read at the
        // moment of the swing, so moving one leg changes how far the next can go.
        auto limit = [this, leg](int side) {
            int other = kLimitLegs[static_cast<std::size_t>(leg)][static_cast<std::size_t>(side)];
            return other >= 0 ? rotation[static_cast<std::size_t>(other)]
                              : kFixedLimits[static_cast<std::size_t>(leg)][static_cast<std::size_t>(side)];
        };
        rotation[static_cast<std::size_t>(leg)] =
            BendJoint(rotation[static_cast<std::size_t>(leg)], upward[static_cast<std::size_t>(leg)],
                      limit(1), limit(0));
    }

    std::uint64_t Key() const
    {
        // Five bits for each leg, 40 in all: the rotation as a step number, then the direction. A
        // leg at -60 going up is 1 * 2 + 1 = 3, and one at 60 going down is 5 * 2 = 10. This needs
        // rotations that are multiples of 30 and not below -90.
        std::uint64_t key = 0;
        for (int i = 0; i < kLegs; ++i)
            key = key << 5 |
                  static_cast<std::uint64_t>((rotation[static_cast<std::size_t>(i)] + 90) / 30) << 1 |
                  (upward[static_cast<std::size_t>(i)] ? 1u : 0u);
        return key;
    }
};

// The scramble of a seed, and whether it passed through the pose.
Legs Scramble(unsigned seed, bool& posed)
{
    // This reseeds the shared generator, so a puzzle started afterwards has to be given its seed
    // again, as Start does.
    Tesk::SeedClassicRand(seed);
    Legs legs{kLoaded};
    posed = false;
    for (int i = 0; i < 20; ++i)
    {
        // Has to draw exactly as the puzzle does, one number for each of the twenty swings; one
        // draw more or less would give another start.
        legs.Swing(Tesk::ClassicRand() % kLegs);
        // Stays true once set, even if later swings leave the pose again, because the puzzle
        // counts such a scramble as solved.
        posed = posed || legs.rotation == kPose;
    }
    return legs;
}

// Searches breadth first over rotations and directions, so the first pose it meets needs the
// fewest clicks. The list is empty when the start is already the pose and also when the pose can't
// be reached.
std::vector<int> PoseClicks(const Legs& start)
{
    std::unordered_map<std::uint64_t, std::pair<std::uint64_t, int>> seen;
    std::queue<Legs> queue;
    // Each state remembers the state before it and the leg clicked to get there. The leg -1 marks
    // the start and ends the walk back.
    seen[start.Key()] = {0, -1};
    queue.push(start);
    while (!queue.empty())
    {
        Legs legs = queue.front();
        queue.pop();
        if (legs.rotation == kPose)
        {
            std::vector<int> clicks;
            // Walks from the pose back to the start, putting each click in front so that the list
            // ends up in playing order.
            for (std::uint64_t key = legs.Key(); seen[key].second >= 0; key = seen[key].first)
                clicks.insert(clicks.begin(), seen[key].second);
            return clicks;
        }
        for (int leg = 0; leg < kLegs; ++leg)
        {
            Legs next = legs;
            next.Swing(leg);
            // Only a state not met before is stored and queued. That keeps the shortest way to it
            // and makes the search end.
            if (seen.emplace(next.Key(), std::pair{legs.Key(), leg}).second)
                queue.push(next);
        }
    }
    return {};
}

// The first seed from `from` whose scramble does not pass through the pose.
unsigned UnposedSeed(unsigned from)
{
    bool posed = true;
    // The comma runs the scramble first and then tests the flag it has just set.
    while (Scramble(from, posed), posed)
        ++from;
    return from;
}

std::string LegName(int leg)
{
    return "LEG_" + std::to_string(leg + 1);
}

class SpiderTest : public SeededPuzzleTest
{
protected:
    void Start(unsigned seed)
    {
        StartSeeded("spider", seed);
        ASSERT_NE(dynamic_cast<CSpider*>(mDriver->Puzzle(0)), nullptr);
    }

    std::array<float, kLegs> Rotations()
    {
        std::array<float, kLegs> rotations{};
        for (int leg = 0; leg < kLegs; ++leg)
            rotations[static_cast<std::size_t>(leg)] = SceneObjectNamed(*mDriver, LegName(leg)).mRotation;
        return rotations;
    }

    // The reports of the solve, apart from those of the legs' places.
    std::vector<std::string> Solves()
    {
        std::vector<std::string> solves;
        // The host keeps both kinds of report in one list. rfind from position 0 matches only at
        // the start, so it works as a prefix test.
        for (const std::string& report : mDriver->Host().Reports())
            if (report.rfind("LEG_", 0) != 0)
                solves.push_back(report);
        return solves;
    }

    // The reports of the legs' places since the last look, in order.
    std::vector<std::string> Placements()
    {
        std::vector<std::string> placements;
        const std::vector<std::string>& reports = mDriver->Host().Reports();
        // The position moves past reports of either kind, so each placement is returned once.
        for (; mPlacementsSeen < reports.size(); ++mPlacementsSeen)
            if (reports[mPlacementsSeen].rfind("LEG_", 0) == 0)
                placements.push_back(reports[mPlacementsSeen]);
        return placements;
    }

    // Start doesn't set this back, so a test that starts more than one puzzle can't count on
    // Placements after the first.
    std::size_t mPlacementsSeen = 0;
};

} // namespace

TEST_F(SpiderTest, ClicksReachTheExactPoseAndFireOnce)
{
    int played = 0;
    // Counts puzzles played, not seeds: a scramble that passed through the pose is skipped because
    // it would be solved before any click.
    for (unsigned seed = 1; played < 3; ++seed)
    {
        bool posed = false;
        Legs legs = Scramble(seed, posed);
        if (posed)
            continue;
        SCOPED_TRACE(seed);
        ++played;
        Start(seed);
        mDriver->Frame();
        // The clicks are searched in the model, so they mean nothing unless the scene starts from
        // the same rotations.
        ASSERT_EQ(Rotations(), legs.rotation);
        std::vector<int> clicks = PoseClicks(legs);
        ASSERT_FALSE(clicks.empty());
        std::size_t moves = 0;
        for (int leg : clicks)
        {
            EXPECT_TRUE(Solves().empty());
            std::array<float, kLegs> before = Rotations();
            ClickLeg(*mDriver, LegName(leg));
            // A click on a leg with no room only affects its direction in the model. The search
            // may use such clicks, but they make no sound, so only real turns are counted.
            if (Rotations() != before)
                ++moves;
        }
        EXPECT_EQ(Rotations(), kPose);
        EXPECT_EQ(Solves(), std::vector<std::string>{"SOLVED@puzzle_spider"});
        EXPECT_EQ(Sounds(*mDriver), std::vector<std::string>(moves, "metal_click"));
        // Once solved the legs no longer turn, and the update below must not report a second time.
        ClickLeg(*mDriver, LegName(0));
        EXPECT_EQ(Rotations(), kPose);
        mDriver->Frame();
        EXPECT_EQ(Solves().size(), 1u);
    }
}

TEST_F(SpiderTest, ALegAtItsLimitBouncesBack)
{
    Start(UnposedSeed(1));
    mDriver->Frame();
    Tesk::SceneObject& leg4 = SceneObjectNamed(*mDriver, "LEG_4");
    Tesk::SceneObject& leg3 = SceneObjectNamed(*mDriver, "LEG_3");
    // Moves the lower limit of LEG_4 down to -60, which gives it four places: -60, -30, 0 and 30.
    leg3.mRotation = -60;
    // Swinging up to its fixed limit of 30, then back down from it.
    std::vector<float> seen;
    leg4.mRotation = 0;
    // Six clicks from 0 touch both ends whichever way the leg sets off: 30, 0, -30, -60, -30, 0 or
    // -30, -60, -30, 0, 30, 0.
    for (int i = 0; i < 6; ++i)
    {
        ClickLeg(*mDriver, "LEG_4");
        seen.push_back(leg4.mRotation);
    }
    // Its direction after the scramble is unknown; the path bounces at 30 and at leg 3's -60.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(std::fabs(seen[i] - seen[i - 1]), 30.0f) << i;
    for (float r : seen)
    {
        EXPECT_LE(r, 30.0f);
        EXPECT_GE(r, -60.0f);
    }
}

TEST_F(SpiderTest, ALegHeldBetweenEqualNeighboursPlaysNoSound)
{
    Start(UnposedSeed(2));
    mDriver->Frame();
    // LEG_1 and LEG_3 are the lower and upper limit of LEG_2, so with all three at -30 it has no
    // room either way. LEG_1 is also off its pose of -60, so the puzzle isn't solved.
    for (const char* name : {"LEG_1", "LEG_2", "LEG_3"})
        SceneObjectNamed(*mDriver, name).mRotation = -30;
    SceneObjectNamed(*mDriver, "LEG_4").mRotation = 0;
    for (int i = 0; i < 3; ++i)
        ClickLeg(*mDriver, "LEG_2");
    EXPECT_EQ(SceneObjectNamed(*mDriver, "LEG_2").mRotation, -30.0f);
    EXPECT_TRUE(Sounds(*mDriver).empty());
    ClickObject(*mDriver, "BODY");
    EXPECT_TRUE(Sounds(*mDriver).empty());
    EXPECT_FALSE(mDriver->Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver->Puzzle(0)->GetInstructions(), "");
}

TEST_F(SpiderTest, AScrambleThroughThePoseReportsAtTheFirstUpdateAndIgnoresClicks)
{
    unsigned seed = 1;
    bool posed = false;
    // The opposite of UnposedSeed: goes on until a scramble does pass through the pose.
    while (Scramble(seed, posed), !posed)
        ++seed;
    Start(seed);
    EXPECT_TRUE(mDriver->Host().Reports().empty());
    mDriver->Frame();
    EXPECT_EQ(Solves(), std::vector<std::string>{"SOLVED@puzzle_spider"});
    // Compared with itself and not with kPose, since the scramble may have moved on after passing
    // through the pose.
    std::array<float, kLegs> before = Rotations();
    ClickLeg(*mDriver, "LEG_5");
    EXPECT_EQ(Rotations(), before);
    EXPECT_TRUE(Sounds(*mDriver).empty());
}

TEST_F(SpiderTest, TheScreenHearsWhichLegsStandOutOfThePoseAsTheyComeAndGo)
{
    Start(UnposedSeed(3));
    EXPECT_TRUE(mDriver->Host().Reports().empty()) << "told at the first update, when the screen owns it";
    mDriver->Frame();
    // Every leg is told once, as it stands after the scramble.
    std::vector<std::string> expected;
    for (int leg = 0; leg < kLegs; ++leg)
        expected.push_back(
            LegName(leg) +
            (Rotations()[static_cast<std::size_t>(leg)] == kPose[leg] ? "_PLACED" : "_ASTRAY") +
            "@puzzle_spider");
    // The order counts as well: LEG_1 to LEG_8, one report each.
    EXPECT_EQ(Placements(), expected);
    mDriver->Frame();
    EXPECT_TRUE(Placements().empty()) << "nothing changed, nothing told";

    // A leg brought into its place, and out of it again: each change told once.
    for (int leg = 0; leg < kLegs; ++leg)
        SceneObjectNamed(*mDriver, LegName(leg)).mRotation = kPose[leg];
    // Keeps one leg out of place, so that the update below doesn't find the whole pose.
    SceneObjectNamed(*mDriver, "LEG_3").mRotation = 30;
    mDriver->Frame();
    // Called only to move past the reports of the legs just set by hand.
    Placements();
    // Held at 30 by its neighbour, it swings down either way, into its place.
    ClickLeg(*mDriver, "LEG_3");
    // LEG_4 stands at 30 and is the upper limit, so LEG_3 can only go down to 0, its place in the
    // pose.
    EXPECT_EQ(SceneObjectNamed(*mDriver, "LEG_3").mRotation, kPose[2]);
    mDriver->Frame();
    EXPECT_EQ(Placements(), std::vector<std::string>{"LEG_3_PLACED@puzzle_spider"});
    // All eight legs stood in the pose after the click, yet a leg that leaves its place is still
    // told.
    SceneObjectNamed(*mDriver, "LEG_6").mRotation = 60;
    mDriver->Frame();
    EXPECT_EQ(Placements(), std::vector<std::string>{"LEG_6_ASTRAY@puzzle_spider"});
}

TEST_F(SpiderTest, EnteringItsScreenTellsWhereTheLegsStandBeforeAnyUpdate)
{
    Start(UnposedSeed(4));
    // Called before the first update. It has to tell all eight legs and remember that it did, or
    // the frame below would tell them again.
    mDriver->Puzzle(0)->OnEnter();
    const std::vector<std::string> told = Placements();
    ASSERT_EQ(told.size(), static_cast<std::size_t>(kLegs));
    for (int leg = 0; leg < kLegs; ++leg)
        EXPECT_EQ(told[static_cast<std::size_t>(leg)],
                  LegName(leg) +
                      (Rotations()[static_cast<std::size_t>(leg)] == kPose[leg] ? "_PLACED" : "_ASTRAY") +
                      "@puzzle_spider");
    mDriver->Frame();
    EXPECT_TRUE(Placements().empty()) << "told once";
}
