/*
 * Turns eight legs, each within limits that are either fixed or the present rotation of a
 * neighbouring leg. The constructor scrambles them and MouseDown turns the clicked one, both
 * through TurnLeg, which also tests the whole pose. Update and OnEnter compare each leg with its
 * solution and tell the screen what has changed since it was last told.
 */
#include "CSpider.h"

#include "ClassicRandom.h"
#include "JointBend.h"
#include "KivFile.h"
#include "PuzzleKind.h"

#include <string>

namespace
{

using LegRule = CSpider::LegRule;

// A fixed limit counts only where the leg index before it is -1. Leg 0 may turn between -60 and
// the rotation of leg 1.
constexpr LegRule kRules[CSpider::kLegs] = {
    {1, 0, -1, -60, -60}, {2, 0, 0, 0, -30}, {3, 0, 1, 0, 0},   {-1, 30, 2, 0, 30},
    {-1, 60, 5, 0, 30},   {4, 0, 6, 0, 30},  {5, 0, 7, 0, -30}, {6, 0, -1, -30, -30},
};

} // namespace

CSpider::CSpider(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CSpider", scene, host)
{
    for (int i = 0; i < kLegs; ++i)
        mLegs[static_cast<std::size_t>(i)] = mFrame.Require(("LEG_" + std::to_string(i + 1)).c_str());
    if (mFrame.IsInert())
        return;
    // Scrambling by ordinary turns keeps each leg within its limits.
    for (int i = 0; i < 20; ++i)
        TurnLeg(Tesk::ClassicRand() % kLegs);
}

const CSpider::LegRule& CSpider::Rule(int leg)
{
    return kRules[leg];
}

float CSpider::Limit(int legOrNone, float fixed) const
{
    return legOrNone >= 0 ? mLegs[static_cast<std::size_t>(legOrNone)]->mRotation : fixed;
}

bool CSpider::TurnLeg(int leg)
{
    Tesk::SceneObject& object = *mLegs[static_cast<std::size_t>(leg)];
    const LegRule& rule = kRules[leg];
    float before = object.mRotation;
    object.mRotation = BendJoint(before, mUpward[static_cast<std::size_t>(leg)],
                                 Limit(rule.lowerLeg, rule.lower), Limit(rule.upperLeg, rule.upper));
    object.InvalidateQuad();
    if (!mSolved)
    {
        bool posed = true;
        for (int i = 0; i < kLegs; ++i)
            posed = posed && mLegs[static_cast<std::size_t>(i)]->mRotation == kRules[i].solution;
        if (posed)
        {
            mSolved = true;
            // A scramble that passes through the pose reports at the first update.
            mFrame.FireScreenHandler("SOLVED");
        }
    }
    // A leg held fast by its limits keeps its rotation, and the click then makes no sound.
    return object.mRotation != before;
}

void CSpider::Update(float)
{
    mFrame.BeginUpdate();
    if (!mFrame.IsInert())
        TellPlacements();
}

void CSpider::OnEnter()
{
    if (!mFrame.IsInert())
        TellPlacements();
}

// mToldPlaced starts at -1, which matches neither state, so the first call reports all eight legs
// and later calls only changes.
void CSpider::TellPlacements()
{
    for (int i = 0; i < kLegs; ++i)
    {
        const signed char placed =
            mLegs[static_cast<std::size_t>(i)]->mRotation == kRules[i].solution ? 1 : 0;
        signed char& told = mToldPlaced[static_cast<std::size_t>(i)];
        if (told == placed)
            continue;
        told = placed;
        // Straight to the screen, which holds the puzzle whenever it updates or is entered.
        mFrame.Host().FireScreenHandler(
            mFrame.Scene(), ("LEG_" + std::to_string(i + 1) + (placed ? "_PLACED" : "_ASTRAY")).c_str());
    }
}

void CSpider::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    const Tesk::SceneObject* clicked = mScene->mObjects[static_cast<std::size_t>(index)].get();
    for (int i = 0; i < kLegs; ++i)
        if (clicked == mLegs[static_cast<std::size_t>(i)])
        {
            if (TurnLeg(i))
                mFrame.PlaySound("metal_click");
            return;
        }
}
