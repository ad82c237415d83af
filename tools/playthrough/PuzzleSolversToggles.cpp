// The puzzles of parts that each click flips or swings one step: valves that switch pipes, legs
// and joints that bend between limits, and the flowers' pairs found by looking.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CBugPuzzle.h"
#include "CFlowersPuzzle.h"
#include "CSpider.h"
#include "CValves.h"
#include "JointBend.h"
#include "SceneObject.h"

#include <cmath>
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>

namespace PlayThrough
{
namespace
{

// The fewest valves whose turns take the pressure off every pipe.
bool SolveValves(PuzzleHand& hand)
{
    CValves* valves = Live<CValves>(hand);
    if (valves == nullptr)
        return false;
    // One bit a pipe: pressure on pipes 0 and 2 gives 5. The callback below describes each valve
    // in the same bits, as the set of pipes that it switches.
    unsigned pressed = 0;
    for (int pipe = 0; pipe < CValves::kCount; ++pipe)
        if (valves->UnderPressure(pipe))
            pressed |= 1u << pipe;
    int best = FewestToggles(CValves::kCount, pressed, [](int valve) {
        unsigned switched = 0;
        for (int pipe : CValves::PipesOf(valve))
            switched |= 1u << pipe;
        return switched;
    });
    if (best < 0)
        return false;
    // The answer is a set of valves with one bit for each, numbered from 0 while the objects are
    // numbered from 1. A value of 5 therefore clicks "v1" and "v3".
    for (int valve = 0; valve < CValves::kCount; ++valve)
        if ((best >> valve & 1) != 0 && !ClickObject(hand, ("v" + std::to_string(valve + 1)).c_str()))
            return false;
    return true;
}

// Each joint is clicked until the bends it would make leave it on the pose's angle.
bool SolveBug(PuzzleHand& hand)
{
    CBugPuzzle* bug = Live<CBugPuzzle>(hand);
    if (bug == nullptr)
        return false;
    // The angle is read again after each click, and four clicks are the most that a joint gets, so
    // one that does not come to its target cannot hold up the loop.
    for (int joint = 0; joint < CBugPuzzle::kJoints; ++joint)
        for (int bend = 0; bend < 4 && bug->Angle(joint) != CBugPuzzle::TargetAngle(joint); ++bend)
            if (!ClickDrawnHalf(hand, CBugPuzzle::JointName(joint)))
                return false;
    return true;
}

// The legs' rotations (steps of 30 degrees from -120) and ways, four bits a leg.
using Pose = std::uint32_t;

// The rotation in steps, raised by 4 to be non-negative, takes the upper three bits and the way
// the lowest. A leg at 60 degrees swinging up is (2 + 4) * 2 + 1 = 13. Three bits cover -120 to 90
// degrees, and rounding absorbs small errors in the float.
Pose PoseOf(const std::array<float, CSpider::kLegs>& rotation, const std::array<bool, CSpider::kLegs>& upward)
{
    Pose pose = 0;
    for (std::size_t leg = 0; leg < rotation.size(); ++leg)
        pose |= static_cast<Pose>((static_cast<int>(std::lround(rotation[leg] / 30.0f)) + 4) << 1 |
                                  (upward[leg] ? 1 : 0))
                << (4 * leg);
    return pose;
}

// The exact reverse of PoseOf: 13 gives 6 - 4 = 2 steps, or 60 degrees, swinging up. Rotations
// come back as whole multiples of 30, which lets the search compare them with the solution for
// equality.
void Unpack(Pose pose, std::array<float, CSpider::kLegs>& rotation, std::array<bool, CSpider::kLegs>& upward)
{
    for (std::size_t leg = 0; leg < rotation.size(); ++leg)
    {
        Pose bits = pose >> (4 * leg) & 0xF;
        rotation[leg] = static_cast<float>((static_cast<int>(bits >> 1) - 4) * 30);
        upward[leg] = (bits & 1) != 0;
    }
}

// The legs to click, found by a breadth-first search over the poses the clicks reach.
bool SolveSpider(PuzzleHand& hand)
{
    CSpider* spider = Live<CSpider>(hand);
    if (spider == nullptr)
        return false;
    std::array<float, CSpider::kLegs> rotation{};
    std::array<bool, CSpider::kLegs> upward{};
    for (int leg = 0; leg < CSpider::kLegs; ++leg)
    {
        Tesk::SceneObject* object = FindObject(hand, ("LEG_" + std::to_string(leg + 1)).c_str());
        if (object == nullptr)
            return false;
        rotation[static_cast<std::size_t>(leg)] = object->mRotation;
        upward[static_cast<std::size_t>(leg)] = spider->SwingsUp(leg);
    }
    // Only the rotations decide; the ways the legs would swing next are ignored, so several poses
    // can count as the goal.
    auto posed = [](const std::array<float, CSpider::kLegs>& legs) {
        for (int leg = 0; leg < CSpider::kLegs; ++leg)
            if (legs[static_cast<std::size_t>(leg)] != CSpider::Rule(leg).solution)
                return false;
        return true;
    };
    Pose start = PoseOf(rotation, upward);
    // Each pose maps to the pose before it and the leg clicked to get here. The start carries leg
    // -1, which stops the walk back.
    std::unordered_map<Pose, std::pair<Pose, int>> seen{{start, {start, -1}}};
    std::queue<Pose> queue;
    queue.push(start);
    Pose goal = start;
    bool found = false;
    // Poses are taken in order of their number of clicks, so the first match uses the fewest. The
    // limit on poses seen bounds memory and time.
    while (!queue.empty() && !found && seen.size() < 2000000)
    {
        Pose pose = queue.front();
        queue.pop();
        for (int leg = 0; leg < CSpider::kLegs && !found; ++leg)
        {
            // The arrays still hold the bend tried for the previous leg, so they are restored from
            // the pose before each trial.
            Unpack(pose, rotation, upward);
            const CSpider::LegRule& rule = CSpider::Rule(leg);
            // A limit may be the present rotation of another leg instead of a fixed angle. The
            // same click can thus end differently in another pose, so the order of clicks matters
            // and whole poses are searched.
            float lower = rule.lowerLeg >= 0 ? rotation[static_cast<std::size_t>(rule.lowerLeg)] : rule.lower;
            float upper = rule.upperLeg >= 0 ? rotation[static_cast<std::size_t>(rule.upperLeg)] : rule.upper;
            auto at = static_cast<std::size_t>(leg);
            rotation[at] = BendJoint(rotation[at], upward[at], lower, upper);
            Pose next = PoseOf(rotation, upward);
            // A click that changes nothing, or leads to a pose already reached in as few clicks,
            // is dropped here.
            if (!seen.emplace(next, std::pair{pose, leg}).second)
                continue;
            if (posed(rotation))
            {
                goal = next;
                found = true;
            }
            queue.push(next);
        }
    }
    if (!found)
        return false;
    std::vector<int> clicks;
    // Followed from goal to start, with each leg put in front, so the clicks come out in the order
    // to make them.
    for (Pose at = goal; seen[at].second >= 0; at = seen[at].first)
        clicks.insert(clicks.begin(), seen[at].second);
    for (int leg : clicks)
        if (!ClickDrawnHalf(hand, ("LEG_" + std::to_string(leg + 1)).c_str()))
            return false;
    return true;
}

// In each round, two flowers of the same three petals, picked one after the other.
bool SolveFlowers(PuzzleHand& hand)
{
    CFlowersPuzzle* flowers = Live<CFlowersPuzzle>(hand);
    if (flowers == nullptr)
        return false;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds && !hand.Solved(); ++round)
    {
        // The stage is noted before the two clicks, so that the wait afterwards can tell when the
        // puzzle has moved on.
        int stage = flowers->Stage();
        const std::vector<CFlowersPuzzle::FlowerEntry>& shown = flowers->Flowers();
        int first = -1;
        int second = -1;
        // Starting j after i keeps a flower from being paired with itself. The inner break leaves
        // only one loop, so the outer condition on first ends the search once a pair is found.
        for (int i = 0; i < static_cast<int>(shown.size()) && first < 0; ++i)
            for (int j = i + 1; j < static_cast<int>(shown.size()); ++j)
                if (CFlowersPuzzle::SameDigits(shown[static_cast<std::size_t>(i)].code,
                                               shown[static_cast<std::size_t>(j)].code))
                {
                    first = i;
                    second = j;
                    break;
                }
        if (first < 0)
            return false;
        for (int flower : {first, second})
            Click(hand, FromScene(hand, static_cast<float>(CFlowersPuzzle::FlowerX(flower)),
                                  static_cast<float>(CFlowersPuzzle::FlowerY(flower))));
        // With a stage of 1 the wait lasts until the stage is no longer 1, so the next round does
        // not search the old flowers. From stage 3 on no further change is awaited.
        if (stage < kRounds && !WaitUntil(
                                   hand, [&] { return flowers->Stage() != stage; }, 500))
            return false;
    }
    return true;
}

} // namespace

std::vector<SolverEntry> ToggleSolvers()
{
    return {
        {"valves", &SolveValves},
        {"bug", &SolveBug},
        {"spider", &SolveSpider},
        {"flowers", &SolveFlowers},
    };
}

} // namespace PlayThrough
