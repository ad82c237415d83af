/*
 * Tracks a dragged key along a polyline built once from angles and lengths. Each mouse move is
 * projected onto that line, giving a distance from it and a position in pixels along it. Both are
 * checked against limits, and a breach puts the key back at the start; otherwise the key follows
 * the pointer, and Update eases its rotation towards the segment's direction. Reaching the last
 * hundredth of the path solves the puzzle.
 */
#include "CChain.h"

#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr ChainSegment kPath[] = {
    {0, 468},  {45, 10},   {90, 52},   {135, 10},  {180, 250}, {135, 10}, {90, 120}, {135, 10}, {180, 48},
    {225, 10}, {270, 115}, {225, 10},  {180, 48},  {135, 10},  {90, 182}, {45, 10},  {0, 115},  {45, 10},
    {90, 53},  {135, 10},  {180, 180}, {225, 10},  {270, 280}, {225, 10}, {180, 50}, {135, 10}, {90, 347},
    {45, 10},  {0, 314},   {-45, 10},  {-90, 180}, {-45, 10},  {0, 52},   {45, 10},  {90, 182}, {45, 10},
    {0, 52},   {-45, 10},  {-90, 248}, {-45, 10},  {0, 60},
};

constexpr ChainPoint kStart = {113, 36};
constexpr float kMaxStray = 17;
// Limits the change of position along the path per mouse move, so the pointer cannot cut across to
// a later stretch of the channel that happens to lie near.
constexpr float kMaxJump = 100;

// A tenth of the gap per hundredth of a second; a long frame closes it, never overshoots.
float EaseStep(float elapsed)
{
    return std::min(elapsed * 0.1f, 1.0f);
}

} // namespace

CChain::CChain(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleDoorBoard, scene), mFrame("CChain", scene, host),
      mPath(std::begin(kPath), std::end(kPath)), mTop(mFrame.Require("KEY_TOP")),
      mBottom(mFrame.Require("KEY_BOTTOM"))
{
    ChainPoint at = kStart;
    mVertices.push_back(at);
    for (const ChainSegment& segment : mPath)
    {
        // Each corner is cut to whole pixels and the next segment starts from the cut value: (113,
        // 36) leads to (581, 36), then 10 pixels at 45 degrees to (588, 43). The total adds the
        // table's lengths, not the distances between the cut corners, and positions along the path
        // use the same lengths. There is one more vertex than segments.
        float radians = static_cast<float>(segment.angle) * std::numbers::pi_v<float> / 180.0f;
        at.x = static_cast<int>(static_cast<float>(at.x) +
                                static_cast<float>(segment.length) * std::cos(radians));
        at.y = static_cast<int>(static_cast<float>(at.y) +
                                static_cast<float>(segment.length) * std::sin(radians));
        mVertices.push_back(at);
        mTotal += static_cast<float>(segment.length);
    }
    ResetKey();
}

void CChain::ResetKey()
{
    mHeld = false;
    // Must go back to 0 with the key, or the first move of the next drag would be measured from
    // the old position and count as a jump.
    mLastPosition = 0;
    mTargetAngle = 0;
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* key : {mTop, mBottom})
    {
        key->mX = static_cast<float>(kStart.x);
        key->mY = static_cast<float>(kStart.y);
        key->mRotation = 0;
        key->InvalidateQuad();
    }
}

CChain::SegmentHit CChain::SegmentDistance(ChainPoint p, ChainPoint a, ChainPoint b)
{
    float abx = static_cast<float>(b.x - a.x);
    float aby = static_cast<float>(b.y - a.y);
    float apx = static_cast<float>(p.x - a.x);
    float apy = static_cast<float>(p.y - a.y);
    // Projects p onto the line through a and b. The nearest point is held to the segment's ends,
    // but t is returned as it is, so it can be below 0 or above 1. The segment must have a length,
    // as it divides by its square.
    float t = (abx * apx + aby * apy) / (abx * abx + aby * aby);
    ChainPoint q = a;
    if (t > 1)
        q = b;
    else if (t >= 0)
        q = {a.x + static_cast<int>(t * abx), a.y + static_cast<int>(t * aby)};
    float dx = static_cast<float>(p.x - q.x);
    float dy = static_cast<float>(p.y - q.y);
    return {std::sqrt(dx * dx + dy * dy), t};
}

CChain::PathHit CChain::NearestOnPath(int x, int y) const
{
    PathHit best{0, 1000};
    float before = 0;
    for (std::size_t i = 0; i < mPath.size(); ++i)
    {
        SegmentHit hit = SegmentDistance({x, y}, mVertices[i], mVertices[i + 1]);
        float length = static_cast<float>(mPath[i].length);
        if (hit.distance < best.distance)
            best = {before + length * hit.t, hit.distance};
        before += length;
    }
    return best;
}

bool CChain::PointAtFraction(float fraction, ChainPoint& point, int& angle) const
{
    float target = mTotal * fraction;
    float before = 0;
    for (std::size_t i = 0; i < mPath.size(); ++i)
    {
        float length = static_cast<float>(mPath[i].length);
        // Half-open ranges give a corner to the segment that begins there: a target of 468 takes
        // the second one, at 45 degrees. A negative target, or one at the total length or beyond,
        // matches none and leaves point and angle untouched.
        if (before <= target && target < before + length)
        {
            float part = (target - before) / length;
            const ChainPoint& a = mVertices[i];
            const ChainPoint& b = mVertices[i + 1];
            point = {a.x + static_cast<int>(static_cast<float>(b.x - a.x) * part),
                     a.y + static_cast<int>(static_cast<float>(b.y - a.y) * part)};
            angle = mPath[i].angle;
            return true;
        }
        before += length;
    }
    return false;
}

void CChain::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    long long dx = mFrame.SceneX(x) - kStart.x;
    long long dy = mFrame.SceneY(y) - kStart.y;
    // Within 30 pixels of the start point, compared as squares. Measuring from the start is
    // enough, since an unsolved key that is not held rests there.
    if (dx * dx + dy * dy < 900)
        mHeld = true;
}

void CChain::MouseMove(int x, int y)
{
    if (mSolved || !mHeld)
        return;
    int mx = mFrame.SceneX(x);
    int my = mFrame.SceneY(y);
    PathHit hit = NearestOnPath(mx, my);
    if (hit.distance > kMaxStray || std::fabs(hit.position - mLastPosition) > kMaxJump)
    {
        mFrame.PlaySound("metal_click");
        ResetKey();
        return;
    }
    mLastPosition = hit.position;
    ChainPoint point{};
    // This 0 stays when the position lies off either end of the path, and it fits there: the first
    // and last segments both run at 0 degrees.
    int angle = 0;
    PointAtFraction(hit.position / mTotal, point, angle);
    for (Tesk::SceneObject* key : {mTop, mBottom})
    {
        key->mX = static_cast<float>(mx);
        key->mY = static_cast<float>(my);
        key->InvalidateQuad();
    }
    // Path angles grow clockwise on the screen and the pictures' rotation the other way, so a
    // stretch straight down, 90, asks for -90.
    mTargetAngle = static_cast<float>(-angle);
    // The lengths add up to 3596, so the key counts as through about 36 pixels before the end,
    // within the last segment.
    if (hit.position / mTotal > 0.99f)
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}

void CChain::MouseUp(int, int, int)
{
    // Letting go anywhere before the end loses all progress. Once solved, the key stays where it
    // is.
    if (!mSolved)
        ResetKey();
}

void CChain::Update(float elapsed)
{
    mFrame.BeginUpdate();
    // A solved key is still marked as held, so its turn goes on easing to the end after the puzzle
    // is over.
    if (!mHeld)
        return;
    float step = EaseStep(elapsed);
    mTop->mRotation += (mTargetAngle - mTop->mRotation) * step;
    mBottom->mRotation += (mTargetAngle - mTop->mRotation) * step;
    mTop->InvalidateQuad();
    mBottom->InvalidateQuad();
}

std::string CChain::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("CHAIN_INSTRUCTIONS") : std::string();
}
