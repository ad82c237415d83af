#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// A figure with four legs on each side, to be brought into one pose: a click swings a leg by 30
// degrees, back and forth between limits, and on each side no leg may cross its neighbours.
// Whenever a leg comes into its place in the pose or leaves it, the screen hears "LEG_<n>_PLACED"
// or "LEG_<n>_ASTRAY" (n from 1), so that its hint can point at a leg still to be set.
class CSpider : public Tesk::CEventListener
{
public:
    static constexpr int kLegs = 8;

    CSpider(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;
    // The screen holds the puzzle and is being entered: it hears at once where the legs stand.
    void OnEnter() override;

    // One swing of a leg; true when its rotation changed.
    bool TurnLeg(int leg);

    // For each leg: the neighbour whose rotation is its upper and lower limit, or -1 and a fixed
    // limit; and its rotation in the solution. The way a leg swings next, as its last swing showed.
    struct LegRule
    {
        int upperLeg;
        float upper;
        int lowerLeg;
        float lower;
        float solution;
    };
    static const LegRule& Rule(int leg);
    bool SwingsUp(int leg) const { return mUpward[static_cast<std::size_t>(leg)]; }

private:
    PuzzleFrame mFrame;
    std::array<Tesk::SceneObject*, kLegs> mLegs{};
    std::array<bool, kLegs> mUpward{};
    bool mSolved = false;
    // Per leg what the screen was last told: 1 placed, 0 astray, -1 nothing yet.
    std::array<signed char, kLegs> mToldPlaced{-1, -1, -1, -1, -1, -1, -1, -1};

    float Limit(int legOrNone, float fixed) const;
    void TellPlacements();
};
