#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// A figure with four legs on each side, to be brought into one pose: a click swings a leg by 30
// degrees, back and forth between limits, and on each side no leg may cross its neighbours.
class CSpider : public Tesk::CEventListener
{
public:
    static constexpr int kLegs = 8;

    CSpider(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;

    // One swing of a leg; true when its rotation changed.
    bool TurnLeg(int leg);

private:
    PuzzleFrame mFrame;
    std::array<Tesk::SceneObject*, kLegs> mLegs{};
    std::array<bool, kLegs> mUpward{};
    bool mSolved = false;

    float Limit(int legOrNone, float fixed) const;
};
