/*
 * Keeps a wanted angle for each of twelve leg joints and turns the pictures towards it over the
 * updates. A click changes only the wanted angle; Step does the turning, hangs the lower legs on
 * the upper ones and compares the pose with the solution once nothing moves. After a solution or a
 * skip, Step slides the whole insect away instead.
 */
#include "CBugPuzzle.h"

#include "ClassicRandom.h"
#include "JointBend.h"
#include "KivFile.h"
#include "MathConstants.h"
#include "PuzzleKind.h"

#include <cmath>

namespace
{

// Targets are wanted angles, not shown rotations: a lower leg's angle is relative to its upper
// leg. A parent is an index into the same table, so reordering the rows means renumbering the
// parents.
struct JointRule
{
    const char* name;
    int target;
    // The upper leg a lower leg hangs on; -1 for an upper leg.
    int parent;
};

// Lower legs come first, so each follows its upper leg's rotation of the update before.
constexpr JointRule kJointRules[CBugPuzzle::kJoints] = {
    {"Leg_1_1", -30, 6},  {"Leg_1_2", 30, 7},  {"Leg_1_3", 0, 8},    {"Leg_1_4", 0, 9},
    {"Leg_1_5", -30, 10}, {"Leg_1_6", 30, 11}, {"Leg_2_1", -30, -1}, {"Leg_2_2", 0, -1},
    {"Leg_2_3", 0, -1},   {"Leg_2_4", 30, -1}, {"Leg_2_5", 0, -1},   {"Leg_2_6", 30, -1},
};

constexpr float kSlideOut = 265;

} // namespace

CBugPuzzle::CBugPuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleBug, scene), mFrame("CBugPuzzle", scene, host)
{
    for (int j = 0; j < kJoints; ++j)
    {
        // The remainder 0, 1 or 2 gives -30, 0 or 30, the angles a joint may have.
        mAngles[static_cast<std::size_t>(j)] = (Tesk::ClassicRand() % 3) * 30 - 30;
        mJoints[static_cast<std::size_t>(j)] = mFrame.Require(kJointRules[j].name);
    }
    mLeaf = mFrame.Require("LEAF");
    mBug = mFrame.Require("BUG");
    // Two updates bring the joints to their start angles before the screen first shows; whether
    // the start already solves it is asked at the first update.
    Step(100, false);
    // The second call is needed because lower legs are handled before their upper legs. From
    // unrotated pictures with both angles at 30, the first call turns both to 30; only the second
    // sees the upper leg's 30 and brings the lower one to 60.
    Step(100, false);
}

const char* CBugPuzzle::JointName(int joint)
{
    return kJointRules[joint].name;
}

int CBugPuzzle::TargetAngle(int joint)
{
    return kJointRules[joint].target;
}

void CBugPuzzle::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

void CBugPuzzle::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    std::string_view name = mScene->GetObjectName(static_cast<unsigned>(index));
    for (int j = 0; j < kJoints; ++j)
        if (name == kJointRules[j].name)
        {
            float angle = static_cast<float>(mAngles[static_cast<std::size_t>(j)]);
            mAngles[static_cast<std::size_t>(j)] =
                static_cast<int>(BendJoint(angle, mUpward[static_cast<std::size_t>(j)], -30.0f, 30.0f));
            mFrame.PlaySound("BTN");
            return;
        }
}

void CBugPuzzle::Update(float elapsed)
{
    mFrame.BeginUpdate();
    Step(elapsed, true);
}

void CBugPuzzle::Step(float elapsed, bool report)
{
    if (mFrame.IsInert())
        return;
    if (mSolved)
    {
        // One pixel per unit of elapsed time; the last step may go a little past the limit. A skip
        // sets mSolved too, so it starts the same slide.
        if (mSlid < kSlideOut)
        {
            for (Tesk::SceneObject* object : mJoints)
            {
                object->mY -= elapsed;
                object->InvalidateQuad();
            }
            for (Tesk::SceneObject* object : {mLeaf, mBug})
            {
                object->mY -= elapsed;
                object->InvalidateQuad();
            }
            mSlid += elapsed;
        }
        return;
    }
    bool moved = false;
    for (int j = 0; j < kJoints; ++j)
    {
        Tesk::SceneObject& joint = *mJoints[static_cast<std::size_t>(j)];
        if (joint.SamplePixel(mFrame.SceneX(mFrame.PointerX()), mFrame.SceneY(mFrame.PointerY()),
                              mScene->mSheet.get(), mScene, false) > 0)
            mFrame.Host().SetCursorByName("hand");
        float target = static_cast<float>(mAngles[static_cast<std::size_t>(j)]);
        int parent = kJointRules[j].parent;
        if (parent >= 0)
        {
            const Tesk::SceneObject& upper = *mJoints[static_cast<std::size_t>(parent)];
            float r = upper.mRotation;
            float c = std::cos(r * Tesk::kRadiansPerDegree);
            float s = std::sin(r * Tesk::kRadiansPerDegree);
            float dx = joint.mHomeX - upper.mHomeX;
            float dy = joint.mHomeY - upper.mHomeY;
            // Turns the home offset between the two legs by the upper leg's rotation, so the lower
            // leg stays attached. With the upper leg at 30 degrees, a lower leg 100 pixels
            // straight below moves to 50 right and about 87 down: positive angles turn
            // counterclockwise on the screen.
            joint.mX = upper.mHomeX + dx * c + dy * s;
            joint.mY = upper.mHomeY + dy * c - dx * s;
            target += r;
        }
        float rotation = joint.mRotation;
        // Clamping to the target lands on it exactly, so the comparison below can find the joint
        // at rest; an overshoot would keep it swinging.
        if (rotation < target)
            rotation = std::fmin(rotation + elapsed, target);
        else if (rotation > target)
            rotation = std::fmax(rotation - elapsed, target);
        if (rotation != joint.mRotation)
        {
            joint.mRotation = rotation;
            moved = true;
        }
        joint.InvalidateQuad();
    }
    // The pose is judged only in an update where no joint turned, so angles that match in passing,
    // while the legs still move, do not solve it. This also gives lower legs the extra update they
    // need to catch up.
    if (moved || !report)
        return;
    mSolved = true;
    for (int j = 0; j < kJoints; ++j)
        mSolved = mSolved && mAngles[static_cast<std::size_t>(j)] == kJointRules[j].target;
    if (mSolved)
        mFrame.FireScreenHandler("SOLVED");
}

bool CBugPuzzle::CanSkip()
{
    return !mSolved && !mFrame.IsInert();
}

bool CBugPuzzle::Skip()
{
    // Fires no "SOLVED"; and since Step returns early once solved, it will not fire it later
    // either.
    mSolved = true;
    return false;
}

std::string CBugPuzzle::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("BUG_PUZZLE_INSTRUCTIONS") : std::string();
}
