/*
 * Runs a three-dial lock on two sets of digits: mShown is what Draw paints, mNext what the dials
 * are turning to. A click in MouseDown advances one digit of mNext and starts mTimer; when Update
 * sees the turn end, it copies mNext to mShown and compares it with the code. Until the code has
 * been learned, clicks bring up a tip instead.
 */
#include "CSuitcasePuzzle.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PlacedPicture.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{

// Scene x of each dial's digit, and the row they stand on.
constexpr std::array<int, 3> kDialX = {290, 316, 342};
constexpr int kDialY = 314;
// Inclusive click bands of the dials.
constexpr std::array<int, 3> kBandLeft = {284, 311, 336};
// The bands leave gaps: a click at x 305 lies between the first two and turns nothing.
constexpr std::array<int, 3> kBandRight = {298, 324, 350};
constexpr int kBandTop = 293;
constexpr int kBandBottom = 334;
// A turn ends when its timer passes this.
constexpr float kTurnEnd = 0.25f;

} // namespace

CSuitcasePuzzle::CSuitcasePuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CSuitcasePuzzle", scene, host)
{
    for (std::size_t i = 0; i < mShown.size(); ++i)
        mShown[i] = mNext[i] = Tesk::ClassicRand() % 10;
    for (std::size_t digit = 0; digit < mDigits.size(); ++digit)
        mDigits[digit] = mFrame.Require(("DIAL_" + std::to_string(digit)).c_str());
    mBlur = mFrame.Require("DIAL_BLUR");
    mOpen = mFrame.Require("OPEN");
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* digit : mDigits)
        digit->mHidden = 1;
    mBlur->mHidden = 1;
}

int CSuitcasePuzzle::DialX(int dial)
{
    return kDialX[static_cast<std::size_t>(dial)];
}

int CSuitcasePuzzle::DialY()
{
    return kDialY;
}

bool CSuitcasePuzzle::CodeLearned()
{
    // The director is asked whether the condition is clear, so the answer is turned round.
    return !mFrame.AskDirector(PuzzleCondition::IfClear, "SUITCASE_CODE");
}

void CSuitcasePuzzle::MouseMove(int x, int y)
{
    mPointerX = mFrame.SceneX(x);
    mPointerY = mFrame.SceneY(y);
}

void CSuitcasePuzzle::MouseDown(int x, int y, int)
{
    // Clicks during a turn are dropped, so one mTurning is enough for all dials.
    if (mFrame.IsInert() || mTimer > 0 || mOpen->mHidden == 0)
        return;
    if (!CodeLearned())
    {
        mFrame.ShowPuzzleTip("SUITCASE");
        return;
    }
    int sx = mFrame.SceneX(x);
    int sy = mFrame.SceneY(y);
    if (sy < kBandTop || sy > kBandBottom)
        return;
    for (std::size_t dial = 0; dial < kDialX.size(); ++dial)
    {
        if (sx < kBandLeft[dial] || sx > kBandRight[dial])
            continue;
        // After 9 comes 0. The old digit stays in mShown until the turn ends.
        mNext[dial] = (mNext[dial] + 1) % 10;
        mFrame.PlaySound("SUITCASE_BUTTON");
        // The third dial is stiffer: its turn lasts three times as long.
        mTimer = dial == 2 ? 1.0f : 0.5f;
        mTurning = static_cast<int>(dial);
        return;
    }
}

void CSuitcasePuzzle::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert() || mTimer <= 0)
        return;
    float before = mTimer;
    mTimer -= elapsed * 0.02f;
    // Crossing the mark ends the turn once, even if a long update jumps far past it. The first two
    // dials take 12.5 units of elapsed, the third 37.5.
    if (before > kTurnEnd && mTimer <= kTurnEnd)
    {
        mTimer = 0;
        mShown = mNext;
        if (mShown == PuzzleCodes::kSuitcase)
            mFrame.FireScreenHandler("SOLVED");
    }
}

void CSuitcasePuzzle::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    for (std::size_t dial = 0; dial < mShown.size(); ++dial)
        DrawPictureAt(mDigits[static_cast<std::size_t>(mShown[dial])], kDialX[dial], kDialY, g);
    if (mTimer > 0)
    {
        // The longer turn of the third dial starts where the sine is negative; it draws
        // transparent there, as the blur of the other dials looks.
        float alpha = 255.0f * std::sin(2.0f * std::numbers::pi_v<float> * mTimer);
        // From 0.5 down to 0.25 the blur fades in from 0 to 255, with about 180 at 0.375; then the
        // new digit replaces it.
        mBlur->mAlpha = std::max(alpha, 0.0f);
        DrawPictureAt(mBlur, kDialX[static_cast<std::size_t>(mTurning)], kDialY, g);
    }
    // The director is asked last, only while the pointer is over the dials and "OPEN" is hidden.
    if (mPointerX >= 267 && mPointerX < 414 && mPointerY > 277 && mPointerY < 354 && mOpen->mHidden != 0 &&
        !CodeLearned())
        mFrame.ShowMagnifier();
}
