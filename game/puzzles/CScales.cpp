/*
 * Plays a balance puzzle over one table, mPlaces, whose entries hold a scene position and the
 * index of the weight standing there, or -1. The constructor fills it from the scene, MouseDown
 * moves an index from one entry to another, and Draw puts the pictures where the table says.
 * Update swings the beam by what the two pan entries hold and, once a drop has settled, tests the
 * target entries. Once solved, it slides the scales instead.
 */
#include "CScales.h"

#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{

// Weight i's mass.
constexpr int kMass[] = {2, 0, 3, 1, 4};
// The weights on the target places, heaviest first.
constexpr int kSolution[] = {4, 2, 0, 3, 1};
// Places 0 to 4 are where the weights start, 5 to 9 the targets, 10 and 11 the pans; kPlaces must
// cover them all.
constexpr int kFirstTarget = 5;

} // namespace

CScales::CScales(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CScales", scene, host)
{
    Tesk::SceneObject* targets[kWeights] = {};
    for (int i = 0; i < kWeights; ++i)
    {
        mPictures[i] = mFrame.Require(("S" + std::to_string(i + 1)).c_str());
        targets[i] = mFrame.Require(("T" + std::to_string(i + 1)).c_str());
    }
    mLeft = mFrame.Require("LEFT");
    mRight = mFrame.Require("RIGHT");
    mBar = mFrame.Require("BAR");
    mLow = mFrame.Require("SCALES_LOW");
    mUp = mFrame.Require("SCALES_UP");
    mMagnet = mFrame.Require("TARGET_MAGNET");
    if (mFrame.IsInert())
        return;
    auto at = [](const Tesk::SceneObject* object, int weight) {
        return Place{weight, static_cast<int>(object->mX), static_cast<int>(object->mY)};
    };
    for (int i = 0; i < kWeights; ++i)
    {
        mPlaces[i] = at(mPictures[i], i);
        mPlaces[kFirstTarget + i] = at(targets[i], -1);
        mPictures[i]->mHidden = 1;
        targets[i]->mHidden = 1;
    }
    mPlaces[kLeftPan] = at(mLeft, -1);
    mPlaces[kRightPan] = at(mRight, -1);
}

bool CScales::Active()
{
    return !mFrame.IsInert() && mMagnet->mHidden != 0;
}

void CScales::MouseMove(int x, int y)
{
    if (mFrame.IsInert() || mCarried < 0)
        return;
    Tesk::SceneObject& picture = *mPictures[mCarried];
    picture.mX = static_cast<float>(mFrame.SceneX(x));
    picture.mY = static_cast<float>(mFrame.SceneY(y));
    picture.InvalidateQuad();
}

void CScales::MouseDown(int x, int y, int)
{
    if (!Active() || mSolved)
        return;
    int sx = mFrame.SceneX(x);
    int sy = mFrame.SceneY(y);
    int found = -1;
    // The first place in index order nearer than 60 pixels wins, not the nearest one. Offsets of
    // 35 and 48 give 3529 and hit; 36 and 48 give exactly 3600 and miss.
    for (int i = 0; i < kPlaces && found < 0; ++i)
    {
        long long dx = mPlaces[i].x - sx;
        long long dy = mPlaces[i].y - sy;
        if (dx * dx + dy * dy < 3600)
            found = i;
    }
    if (mCarried >= 0)
    {
        // A drop in the open or on an occupied place sends the weight back to mOrigin, which is
        // still free because only one weight is carried at a time.
        int place = found < 0 || mPlaces[found].weight >= 0 ? mOrigin : found;
        mPlaces[place].weight = mCarried;
        mFrame.PlaySound("skull");
        mSettle = 1.0f;
        mCarried = -1;
    }
    else if (found >= 0 && mPlaces[found].weight >= 0)
    {
        mCarried = mPlaces[found].weight;
        mOrigin = found;
        mPlaces[found].weight = -1;
    }
}

void CScales::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    if (mSolved)
    {
        Sink(elapsed);
        return;
    }
    // The wait is 100 units of elapsed, and each drop starts it afresh. A weight still in the hand
    // is in no place, so the order test cannot pass without it.
    if (mSettle > 0)
    {
        mSettle -= elapsed * 0.01f;
        if (mSettle <= 0 && TargetsInOrder())
        {
            mSolved = true;
            mFrame.FireScreenHandler("SOLVED");
            return;
        }
    }
    // A weight sits 60 pixels above its pan's centre.
    mPlaces[kLeftPan].y = static_cast<int>(mLeft->mY - 60);
    mPlaces[kRightPan].y = static_cast<int>(mRight->mY - 60);
    SwingBeam(elapsed);
}

bool CScales::TargetsInOrder() const
{
    for (int i = 0; i < kWeights; ++i)
        if (mPlaces[kFirstTarget + i].weight != kSolution[i])
            return false;
    return true;
}

// The offset runs from 0 to -71 and is added to each part's home position, so no rounding builds
// up from update to update.
void CScales::Sink(float elapsed)
{
    mSink = std::max(mSink - elapsed, -71.0f);
    for (Tesk::SceneObject* part : {mBar, mLow, mUp, mLeft, mRight})
    {
        part->mY = part->mHomeY + mSink;
        part->InvalidateQuad();
    }
}

void CScales::SwingBeam(float elapsed)
{
    int left = mPlaces[kLeftPan].weight;
    int right = mPlaces[kRightPan].weight;
    float target = 0;
    // An empty pan holds -1 and must be ruled out before kMass is indexed. Weight 0 (mass 2) on
    // the left against weight 3 (mass 1) gives 15; the masses all differ, so two full pans never
    // tie.
    if (left >= 0 && (right < 0 || kMass[left] > kMass[right]))
        target = 15;
    else if (right >= 0)
        target = -15;
    if (target != mLastTarget)
    {
        mLastTarget = target;
        mFrame.PlaySound("scales_squeak");
    }
    if (mAngle < target)
    {
        mSpeed = std::min(mSpeed + elapsed, 4.0f);
        mAngle = std::max(mAngle + 0.1f * mSpeed * elapsed, -15.0f);
        if (mAngle > target)
            mAngle = target;
    }
    else if (mAngle > target)
    {
        // mSpeed outlives a change of target and must first be used up. At 15 degrees with speed
        // 4, a new target of -15 and an elapsed of 1 give speed 3, and the clamp holds the angle
        // at 15 instead of 15.3.
        mSpeed = std::max(mSpeed - elapsed, -4.0f);
        mAngle = std::min(mAngle + 0.1f * mSpeed * elapsed, 15.0f);
        if (mAngle < target)
            mAngle = target;
    }
    // At 15 degrees this is about 19.4 pixels, down for the left pan and up for the right.
    float lift = 75 * std::sin(mAngle * std::numbers::pi_v<float> / 180);
    mBar->mRotation = mAngle;
    mLeft->mY = mLeft->mHomeY + lift;
    mRight->mY = mRight->mHomeY - lift;
    for (Tesk::SceneObject* part : {mBar, mLeft, mRight})
        part->InvalidateQuad();
}

void CScales::Draw(Tesk::Graphics* g)
{
    if (!Active())
        return;
    for (const Place& place : mPlaces)
    {
        if (place.weight < 0)
            continue;
        Tesk::SceneObject& picture = *mPictures[place.weight];
        picture.mX = static_cast<float>(place.x);
        picture.mY = static_cast<float>(place.y);
        picture.InvalidateQuad();
        picture.Draw(g, nullptr, nullptr);
    }
    if (mCarried >= 0)
        mPictures[mCarried]->Draw(g, nullptr, nullptr);
}

bool CScales::CanSkip()
{
    return !mSolved && Active();
}

bool CScales::Skip()
{
    // mSolved stays false here: Update's own test passes when this wait ends and fires the
    // handler.
    mSettle = 1.0f;
    // A weight in the hand would otherwise stand twice once put down.
    mCarried = -1;
    for (Place& place : mPlaces)
        place.weight = -1;
    for (int i = 0; i < kWeights; ++i)
        mPlaces[kFirstTarget + i].weight = kSolution[i];
    return false;
}

std::string CScales::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("SCALES_INSTRUCTIONS") : std::string();
}
