/*
 * Advances a scene by one time step, with KivFile::Update as the entry. Scene-wide state moves
 * first (quake, shared emitters, light levels, insects), then each object passes through the same
 * chain of steps in index order. The steps talk through fields of the object: a flag or position
 * set by one is picked up by a later one, or by the next call. mSparklePhase is shared by several
 * steps and serves as timer, phase or light level depending on the object's kind and flags, so a
 * new use of it must not meet an old one on the same object.
 */
#include "KivFile.h"

#include "ClassicRandom.h"
#include "HitTest.h"
#include "MathConstants.h"
#include "SceneObjectKind.h"
#include "SceneSounds.h"
#include "TeskAppBase.h"

#include <cmath>
#include <cstdint>

namespace Tesk
{

namespace
{

// Without an application (tests, tools) the logical screen is the narrow one.
void ScreenSize(const KivFile& scene, int& width, int& height)
{
    width = scene.mApp != nullptr ? scene.mApp->mWidth : 1024;
    height = scene.mApp != nullptr ? scene.mApp->mHeight : 768;
}

// mQuake is both the time left and the strength. The origin jumps only when the count of
// thirtieths changes, so the shake's pace does not follow the frame rate. At mQuake 5 a draw of 1
// shifts the origin by 50, at mQuake 1 by 10.
void UpdateQuake(KivFile& scene, float s)
{
    if (!(scene.mQuake > 0))
        return;
    int before = static_cast<int>(scene.mQuake * 30);
    scene.mQuake -= s;
    int after = static_cast<int>(scene.mQuake * 30);
    if (before != after)
    {
        scene.mOriginX = static_cast<std::int32_t>((ClassicRandUnit() - 0.5f) * 100 * scene.mQuake / 5 +
                                                   scene.mBaseOriginX);
        scene.mOriginY = static_cast<std::int32_t>((ClassicRandUnit() - 0.5f) * 100 * scene.mQuake / 5 +
                                                   scene.mBaseOriginY);
    }
    // Without this the scene would stay at the offset of its last jump.
    if (scene.mQuake <= 0)
    {
        scene.mQuake = 0;
        scene.mOriginX = scene.mBaseOriginX;
        scene.mOriginY = scene.mBaseOriginY;
    }
}

void UpdateFlickerLevels(KivFile& scene, float dt, float s)
{
    if (scene.mHasFireplace)
    {
        // Closes a tenth of the gap per unit of dt: from 100 towards 200 with dt 1 the light goes
        // to 110.
        scene.mFireplaceLight += (scene.mFireplaceTarget - scene.mFireplaceLight) * dt * 0.1f;
        scene.mFireplaceTimer -= s;
        if (scene.mFireplaceTimer <= 0)
        {
            int m = static_cast<int>(scene.mFireplaceMin);
            scene.mFireplaceTimer = 0.1f;
            // A minimum of 255 or more leaves no range to draw from.
            scene.mFireplaceTarget = static_cast<float>(m < 255 ? m + ClassicRand() % (255 - m) : m);
        }
    }
    if (scene.mHasGodRays)
    {
        float step = 100 * s;
        float gap = scene.mGodRaysTarget - scene.mGodRaysLight;
        // Moves at a fixed 100 per unit of s and lands on the target when it is within one step,
        // so it cannot swing around it.
        scene.mGodRaysLight =
            std::fabs(gap) <= step ? scene.mGodRaysTarget : scene.mGodRaysLight + (gap > 0 ? step : -step);
        scene.mGodRaysTimer -= s;
        if (scene.mGodRaysTimer <= 0)
        {
            scene.mGodRaysTimer = static_cast<float>(ClassicRand() % 2) + 0.5f;
            scene.mGodRaysTarget = static_cast<float>(ClassicRand() % 255);
        }
    }
}

void EndPartAnimation(const KivFile& scene, const ObjectTween& tween)
{
    tween.mPartObject->Show(false);
    tween.mPartTarget->Hide(false);
    // The sound named after the part is tried first, such as "put/key" for a part named "key"; the
    // default plays only when that one could not.
    if (tween.mPutSound && !PlaySceneSound(std::string("put/") + scene.GetName(tween.mPartObject->mNameId)))
        PlaySceneSound("put/default");
}

// Steps the clock either way and settles what happens at the limit. Time beyond the limit is
// dropped: a looping tween over 0..2 at 1.9 with s = 0.3 restarts at 0, not at 0.2. Running
// forward, a tween without mHoldEnd rewinds and goes on only if it loops, while a holding one
// either restarts or stays at its end. Part animations finish only in that last case.
void UpdateTweenClock(const KivFile& scene, SceneObject& object, float s)
{
    ObjectTween* tween = object.mTween.get();
    if (tween == nullptr || !tween->mRunning)
        return;
    if (!tween->mReverse)
    {
        tween->mTime += s;
        if (tween->mEnd > tween->mTime)
            return;
        // Set to exactly mEnd, because IsTweenShown compares the clock with the end for equality.
        tween->mTime = tween->mEnd;
        if (!tween->mHoldEnd)
        {
            tween->mTime = tween->mStart;
            tween->mRunning = tween->mLoop;
        }
        else if (tween->mLoop)
        {
            tween->mTime = tween->mStart;
        }
        else
        {
            if (tween->mHideAtEnd)
                object.Hide(true);
            tween->mRunning = 0;
            if (tween->mPartObject != nullptr && tween->mPartTarget != nullptr)
                EndPartAnimation(scene, *tween);
        }
        return;
    }
    // In reverse the roles of start and end swap. A holding tween stops at its start here even
    // when mLoop is set, and neither hiding nor the part's ending takes place.
    tween->mTime -= s;
    if (tween->mTime > tween->mStart)
        return;
    tween->mTime = tween->mStart;
    if (!tween->mHoldEnd)
    {
        tween->mTime = tween->mEnd;
        tween->mRunning = tween->mLoop;
    }
    else
    {
        tween->mRunning = 0;
    }
}

// Takes any direction and scales it to the given speed: (3, 4) at speed 10 has length 5 and
// becomes (6, 8). A zero direction is dropped, since it would divide by zero.
void AddBurstParticle(KivFile& scene, float x, float y, float vx, float vy, float speed, int layer)
{
    float length = std::sqrt(vx * vx + vy * vy);
    if (!(length > 0) || scene.mOverlayEmitter == nullptr)
        return;
    Particle particle;
    particle.mRed = 255;
    particle.mGreen = 100;
    particle.mBlue = 100;
    particle.mX = x;
    particle.mY = y;
    particle.mVX = vx / (length / speed);
    particle.mVY = vy / (length / speed);
    particle.mLayer = layer;
    scene.mOverlayEmitter->AddParticle(particle);
}

// A burst runs in stages over mBurstTime. Up to 1 the particles travel from a point near the lower
// right corner to the object, from 1 to 2 a ring around the object grows to its size, and then the
// ring stays until the time passes 10.
void UpdateBurst(KivFile& scene, SceneObject& object, unsigned index, float s)
{
    if (!object.mParticleBurst)
        return;
    float p = object.mBurstTime;
    object.mBurstTime += s;
    float t = object.mBurstTime;
    if (t > 10)
        object.mParticleBurst = 0;
    float w = static_cast<float>(scene.GetObjectWidth(index));
    float h = static_cast<float>(scene.GetObjectHeight(index));
    float g = 1;
    float o = 0;
    if (t < 1)
    {
        w = h = 1;
        g = t;
        o = scene.GetLayerOffset(object.mLayer);
    }
    else if (t <= 2)
    {
        w *= t - 1;
        h *= t - 1;
    }
    w = std::max(w, 1.0f);
    h = std::max(h, 1.0f);
    int width = 0;
    int height = 0;
    ScreenSize(scene, width, height);
    // The starting point of the flight: on a 1024 by 768 screen it is (955, 675). dx and dy lead
    // from there to the object, so a factor g of 0 means the corner and 1 the object.
    float cornerX = static_cast<float>(width - 69);
    float cornerY = static_cast<float>(height - 93);
    float dx = object.mX + scene.mOriginX + o - cornerX;
    float dy = object.mY + scene.mOriginY - cornerY;
    for (int k = 0; k < 5; ++k)
    {
        // Spreads the five particles over the way covered since the last call, so a long step
        // leaves no gap in the trail. From p = 0.2 to t = 0.3 they lie at 0.2, 0.22, 0.24, 0.26
        // and 0.28.
        float gk = t > 0.1f && t < 1 ? p + (t - p) * k / 5 : g;
        float bx = gk * dx + cornerX;
        float by = gk * dy + cornerY;
        if (t < 1)
        {
            float vx = static_cast<float>(ClassicRand() % 255 - 128);
            float vy = static_cast<float>(ClassicRand() % 255 - 128);
            AddBurstParticle(scene, bx, by, vx, vy, 10, -1);
            continue;
        }
        // The ring is about a tenth of the size thick: w = 200 gives a = 20 and a horizontal
        // radius of 100 to 119. The lower bound of 1 keeps the remainders below from dividing by
        // zero.
        int a = std::max(1, static_cast<int>(w - w * 0.9f));
        int b = std::max(1, static_cast<int>(h - h * 0.9f));
        float angle = static_cast<float>(ClassicRand() % 1024) / 1024 * 2 * kPi;
        float x = std::sin(angle) * (static_cast<float>(ClassicRand() % a) + w * 0.5f) + bx;
        float y = std::cos(angle) * (static_cast<float>(ClassicRand() % b) + h * 0.5f) + by;
        // The offset from the centre doubles as the direction, so ring particles fly outwards.
        AddBurstParticle(scene, x, y, x - bx, y - by, 25, object.mLayer);
    }
}

// A few red sparks fly off the visible pixels of an object that starts its way to the inventory.
void SparkAwayFrom(KivFile& scene, SceneObject& object, unsigned index)
{
    int w = scene.GetObjectWidth(index);
    int h = scene.GetObjectHeight(index);
    if (w <= 0 || h <= 0 || scene.mEmitter == nullptr)
        return;
    Image* picture = scene.mSheet != nullptr ? scene.mSheet.get() : object.mImage.get();
    // Adds at most one spark per call. Ten random points are tried, and if none is opaque enough
    // this call adds nothing; the limit keeps a mostly transparent picture from holding up the
    // update.
    for (int tries = 0; tries < 10; ++tries)
    {
        int x = static_cast<int>(object.mX - w / 2 + ClassicRand() % w);
        int y = static_cast<int>(object.mY - h / 2 + ClassicRand() % h);
        float dx = x - object.mX;
        float dy = y - object.mY;
        float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0) || object.SamplePixel(x, y, picture, &scene, false) <= 64)
            continue;
        Particle particle;
        particle.mRed = 255;
        particle.mGreen = 100;
        particle.mBlue = 100;
        particle.mX = static_cast<float>(x + scene.mOriginX);
        particle.mY = static_cast<float>(y + scene.mOriginY);
        particle.mVX = dx * 25 / length;
        particle.mVY = dy * 25 / length;
        scene.mEmitter->AddParticle(particle);
        return;
    }
}

// Needs a flight path; UpdateFades calls it only with one and while the progress is below 1. The
// object swells up to progress 0.05, waits until 0.3, then follows the path in a hidden-object
// scene. In other scenes the progress jumps to 1 at once, and the fade takes over on the next
// call.
void UpdateFlight(KivFile& scene, SceneObject& object, unsigned index, float s)
{
    float& p = object.mFlightProgress;
    if (p < 0.05f)
    {
        p += (scene.mIsHoScene ? 0.2f : 0.15f) * s;
        object.mScale += s * (20 + 500 * std::sin(100 * p));
    }
    else if (p < 0.3f)
    {
        p += (scene.mIsHoScene ? 0.5f : 0.4f) * s;
    }
    else if (!scene.mIsHoScene)
    {
        p = 1;
    }
    else
    {
        const BSplineCurve& path = *object.mFlightPath;
        // Maps progress 0.3..1 to 0..1 along the path, so p = 0.65 is halfway. The point starts
        // out as the last control point, which is where the object goes when u reaches 1 or the
        // curve is not ready.
        float u = (p - 0.3f) / 0.7f;
        float point[2] = {path.mPoints[path.mLastIndex][0], path.mPoints[path.mLastIndex][1]};
        if (u < 1 && path.mReady)
            BSplinePoint(path.mPoints, path.mLastIndex, path.mOrder, path.mKnots,
                         u * static_cast<float>(path.mLastIndex - path.mOrder + 2), point);
        object.mX = point[0];
        object.mY = point[1];
        p += 0.5f * s;
    }
    object.InvalidateQuad();
    if (p < 0.1f)
        SparkAwayFrom(scene, object, index);
}

// Fading out has two parts: an object with a flight path flies first, and its alpha starts to drop
// only once the flight is over. The alpha is a float, so small steps at high frame rates are not
// lost.
void UpdateFades(KivFile& scene, SceneObject& object, unsigned index, float s)
{
    if (object.mFlags & FLAG_FADING_OUT)
    {
        if (object.mFlightPath != nullptr && object.mFlightProgress < 1)
        {
            UpdateFlight(scene, object, index, s);
        }
        else
        {
            if (object.mFlightPath != nullptr)
                object.mScale -= 150 * s;
            // The test also does the subtraction, and skips it when the alpha is already 0 or
            // less. At mFadeSpeed 1 the rate is 340 per unit of s, so a full fade from 255 takes
            // 0.75.
            if (object.mAlpha <= 0 || (object.mAlpha -= object.mFadeSpeed * s * 255 * 400 / 300) <= 0)
            {
                object.mHidden = 1;
                object.mAlpha = 0;
                object.mFlags &= ~FLAG_FADING_OUT;
            }
        }
    }
    if (object.mAlpha < 255 && (object.mFlags & FLAG_FADING_IN))
    {
        // Shown from the first step on, since the alpha would otherwise rise unseen. At mFadeSpeed
        // 1 the rate is 425 per unit of s, or 0.6 for the whole range.
        object.mHidden = 0;
        object.mAlpha += object.mFadeSpeed * s * 255 * 500 / 300;
        if (object.mAlpha >= 255)
        {
            object.mAlpha = 255;
            object.mFlags &= ~FLAG_FADING_IN;
        }
    }
}

// Brings an object back to mHomeX, mHomeY, either at a steady 384 per unit of s or eased, by four
// times the remaining distance per unit of s. Only the steady way clears FLAG_MOVING_HOME here.
void UpdateReturnHome(SceneObject& object, float s)
{
    if (!(object.mFlags & FLAG_MOVING_HOME))
        return;
    float dx = object.mHomeX - object.mX;
    float dy = object.mHomeY - object.mY;
    float length = std::sqrt(dx * dx + dy * dy);
    bool arrive = false;
    if (object.mSteadyReturn)
    {
        float step = 384 * s;
        // The zero distance is caught here because the other branch divides by length.
        if (dx * dx + dy * dy <= 0 || step > length)
        {
            object.mFlags &= ~FLAG_MOVING_HOME;
            arrive = true;
        }
        else
        {
            object.mX += dx / length * step;
            object.mY += dy / length * step;
        }
    }
    else if (std::floor(length) != 0)
    {
        object.mX += dx * 4 * s;
        object.mY += dy * 4 * s;
        float nx = object.mHomeX - object.mX;
        float ny = object.mHomeY - object.mY;
        // A long step can overshoot: 10 away with s = 0.6 moves 24 and ends 14 beyond. The
        // distance has grown, so the object is put on its home instead of swinging ever wider.
        arrive = std::sqrt(nx * nx + ny * ny) > length;
    }
    else
    {
        arrive = true;
    }
    if (arrive)
    {
        object.mX = object.mHomeX;
        object.mY = object.mHomeY;
    }
    object.InvalidateQuad();
}

void UpdateFrameAnimation(const KivFile& scene, SceneObject& object, float s)
{
    if (!(object.mFlags & FLAG_ANIMATE))
        return;
    object.mFramePos += 10 * s;
    // mFramePos itself runs on and only the index wraps: position 7.4 in a sequence of 3 shows
    // entry 1. An object without a sequence leaves before the remainder, which would divide by
    // zero.
    int length = scene.GetSequenceLength(object.mNameId);
    if (length <= 0)
        return;
    object.mFrame = scene.GetSequenceFrame(object.mNameId, static_cast<int>(object.mFramePos) % length);
    // The quad was computed for the previous frame, so it has to be rebuilt.
    object.mQuadValid = 0;
}

// Animates by kind through mInvisible and mAlpha. The ghost and morph kinds leave the alpha alone
// during a fade-out; otherwise they would overwrite the value UpdateFades is lowering and the fade
// would not end.
void UpdateKindAnimation(SceneObject& object, float s)
{
    if (object.mHidden)
        return;
    bool fadingOut = (object.mFlags & FLAG_FADING_OUT) != 0;
    switch (object.mKind)
    {
    case KIND_TALK:
        object.mSparklePhase += s;
        object.mInvisible = std::sin(8 * object.mSparklePhase) > 0;
        break;
    case KIND_GHOST_TALK:
        object.mSparklePhase += s;
        if (!fadingOut)
            object.mAlpha = std::fabs(std::sin(4 * object.mSparklePhase)) * 100 + 150;
        break;
    case KIND_MORPH: {
        // One cycle of the phase: the alpha rises during 0..1, keeps its value until 5, falls
        // during 5..6, rests at 1 until 10 and starts over. Phase 0.5 gives 128.5.
        float& phase = object.mSparklePhase;
        phase += 0.9f * s;
        if (fadingOut)
            break;
        // The alpha reaches 256 at phase 1; the drawing clamps it.
        if (phase <= 1)
            object.mAlpha = phase * 255 + 1;
        else if (phase >= 5 && phase <= 6)
            object.mAlpha = (1 - (phase - 5)) * 255 + 1;
        else if (phase > 6 && phase < 10)
            object.mAlpha = 1;
        else if (phase >= 10)
            phase = 0;
        break;
    }
    case KIND_STAR:
        // Counts down and flips between shown and invisible at 0, with a new period of 2 to just
        // under 4. In the last unit of a shown period the alpha follows the count, so 0.4 left
        // gives 102.
        object.mSparklePhase -= s;
        if (object.mSparklePhase > 0)
        {
            if (!object.mInvisible && object.mSparklePhase < 1)
                object.mAlpha = object.mSparklePhase * 255;
        }
        else
        {
            object.mInvisible = !object.mInvisible;
            object.mSparklePhase = static_cast<float>(ClassicRand() % 255) * 2 / 255 + 2;
        }
        break;
    case KIND_LAMP:
    case KIND_HANG_LIGHT:
        // Here mSparklePhase is the light level and mEffectParam its target, drawn from 100 to
        // 254. Each call closes a tenth of the gap: 100 towards 200 goes to 110.
        object.mSparklePhase += (object.mEffectParam - object.mSparklePhase) * 0.1f;
        object.mEffectTimer -= s;
        if (object.mEffectTimer <= 0)
        {
            object.mEffectTimer = static_cast<float>(ClassicRand() % 255) / 255 + 0.3f;
            object.mEffectParam = static_cast<float>(ClassicRand() % 155 + 100);
            if (object.mKind == KIND_HANG_LIGHT && object.mEffectParam > 230)
                PlaySceneSound("SPARK");
        }
        break;
    default:
        break;
    }
}

bool Blinks(const SceneObject& object)
{
    return object.mBlink && object.mAlpha > 0 && !object.mHidden;
}

// Staggers the blinking objects, with passed counting those already handled in this Update. The
// first starts at 6, the second at 10, the third at 14. When a countdown ends it restarts from the
// number now blinking, 18 for three, so the objects keep taking turns.
void UpdateBlink(const KivFile& scene, SceneObject& object, int& passed, float s)
{
    if (!Blinks(object))
        return;
    if (object.mSparklePhase <= 0)
    {
        object.mSparklePhase = static_cast<float>((passed + 1) * 4 + 2);
    }
    else
    {
        object.mSparklePhase -= s;
        if (object.mSparklePhase <= 0)
        {
            int n = 0;
            for (const auto& other : scene.mObjects)
                n += Blinks(*other) ? 1 : 0;
            object.mSparklePhase = static_cast<float>((n + 1) * 4 + 2);
        }
    }
    ++passed;
}

// Acts only in the call where the countdown crosses from above 0 to 0 or below; a phase that is
// already spent does nothing until something refills it.
void UpdateStars(KivFile& scene, SceneObject& object, unsigned index, float s)
{
    if (!object.mStars || object.IsPassive())
        return;
    float before = object.mSparklePhase;
    object.mSparklePhase -= s;
    if (!(before > 0 && object.mSparklePhase <= 0) || scene.mEmitter == nullptr)
        return;
    int w = scene.GetObjectWidth(index);
    int h = scene.GetObjectHeight(index) - 30;
    float f = 1;
    // A narrow object is sampled as if 30 wide and the draw is scaled back: width 15 gives f =
    // 0.5, so rx = 20 lands 10 from the left edge. It also keeps the remainder below from dividing
    // by zero.
    if (w < 30)
    {
        f = static_cast<float>(w) / 30;
        w = 30;
    }
    h = std::max(h, 30);
    // In 64 bits: the squares of a large frame at a large scale leave 32-bit integers.
    double diagonal = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    // Larger objects get more tries: 300 by 400 has a diagonal of 500 and gets 6. Every try that
    // hits a visible pixel adds a star, so one call can add several.
    int tries = 1 + static_cast<int>(std::floor(diagonal / 100));
    Image* picture = scene.mSheet != nullptr ? scene.mSheet.get() : object.mImage.get();
    for (int i = 0; i < tries; ++i)
    {
        int rx = ClassicRand() % w;
        int ry = ClassicRand() % h;
        int x = static_cast<int>(rx * f + object.mX - w * f * 0.5f);
        int y = static_cast<int>(ry * f + object.mY - f * h * 0.5f + 30);
        if (object.SamplePixel(x, y, picture, &scene, false) < 64)
            continue;
        Particle particle;
        particle.mX = static_cast<float>(static_cast<int>(object.mX - w / 2 + scene.mOriginX + rx));
        particle.mY = static_cast<float>(static_cast<int>(object.mY - h / 2 + scene.mOriginY + ry) + 30);
        particle.mVY = -50;
        particle.mLayer = object.mLayer;
        scene.mEmitter->AddParticle(particle);
    }
}

void UpdateKindEmitters(KivFile& scene, SceneObject& object, unsigned index, float s)
{
    switch (object.mKind)
    {
    case KIND_FIXTURE:
        // Fades the glow that a stucco object sets to 1. The rate lies between 0.1 and 0.2 and
        // depends on the object's index, so fixtures lit together go out at different times,
        // within 5 to 10 units of s.
        if (object.mSparklePhase > 0)
            object.mSparklePhase = std::max(
                0.0f, object.mSparklePhase -
                          (std::fabs(0.1f * std::sin(static_cast<float>(object.mIndex))) + 0.1f) * s);
        break;
    case KIND_STUCCO:
        object.mEffectParam += 0.4f * s;
        object.mSparklePhase -= s;
        // Lights every fixture of the scene at once, then waits 10 to 19 for the next time.
        // mEffectParam measures the time since the last one, at 0.4 per unit of s.
        if (object.mSparklePhase <= 0)
        {
            for (const auto& other : scene.mObjects)
                if (other->mKind == KIND_FIXTURE)
                    other->mSparklePhase = 1;
            PlaySceneSound("STUCCO");
            object.mEffectParam = 0;
            object.mSparklePhase = static_cast<float>(ClassicRand() % 10 + 10);
        }
        break;
    case KIND_RAINFALL:
        if (scene.mApp != nullptr && scene.mApp->Is3D() && object.mEmitter != nullptr)
        {
            int height = scene.GetObjectHeight(index);
            // Rain starts at the object's upper edge and splashes at its lower one. These emitters
            // belong to the object, so KivFile::Update does not step them and it has to happen
            // here. A full alpha of 255 becomes 100 for the rain and 15 for the splash.
            ParticleEmitter& rain = *object.mEmitter;
            rain.mAlpha = object.mAlpha * 100 / 255;
            rain.mX = scene.mOriginX + object.mX;
            rain.mY = scene.mOriginY + object.mY - height / 2;
            rain.mJitterX = scene.GetObjectWidth(index) * std::fabs(std::sin(scene.mTime + index));
            rain.Update(s);
            if (object.mSplashEmitter != nullptr)
            {
                ParticleEmitter& splash = *object.mSplashEmitter;
                splash.mAlpha = object.mAlpha * 100 / 255 * 0.15f;
                splash.mX = scene.mOriginX + object.mX;
                splash.mY = scene.mOriginY + object.mY + height / 2;
                splash.Update(s);
            }
        }
        break;
    case KIND_AREASMOKE:
        if (object.mEmitter != nullptr)
        {
            int width = scene.GetObjectWidth(index);
            ParticleEmitter& smoke = *object.mEmitter;
            // The density grows with the width up to a limit: at full alpha a width of 200 gives
            // 50, and from 400 on it stays at 100.
            smoke.mAlpha = std::min(width * object.mAlpha / 255 * 0.25f, 100.0f);
            smoke.mX = scene.mOriginX + object.mX;
            smoke.mY = scene.mOriginY + object.mY + scene.GetObjectHeight(index) / 2;
            smoke.mJitterX = static_cast<float>(width / 3);
            smoke.Update(s);
        }
        break;
    case KIND_MOVING_LEAF: {
        // Two timers take turns: a is the rest of 3 to 8, b the trembling of 0.2 to 0.5 that
        // follows it. When both have run out a new rest begins.
        float& a = object.mSparklePhase;
        float& b = object.mEffectParam;
        if (a > 0)
        {
            a -= s;
            if (a < 0)
            {
                a = 0;
                b = static_cast<float>(ClassicRand() % 255) / 255 * 0.3f + 0.2f;
            }
        }
        else if (b > 0)
        {
            int before = static_cast<int>(b * 10);
            b -= s;
            // Picks a new home near the saved position about every 0.1 of b. UpdateReturnHome has
            // already run for this object, so the movement starts with the next call.
            if (static_cast<int>(b * 10) != before)
            {
                object.mHomeX = object.mSavedX + static_cast<float>(ClassicRand() % 20 - 10);
                object.mHomeY = object.mSavedY + static_cast<float>(ClassicRand() % 20 - 10);
                object.mFlags |= FLAG_MOVING_HOME;
            }
        }
        else
        {
            a = static_cast<float>(ClassicRand() % 255) / 255 * 5 + 3;
            b = 0;
        }
        break;
    }
    default:
        break;
    }
}

// Steps a leaf object; false when a gust is still gathering and the rest of its update is skipped.
bool UpdateLeaves(KivFile& scene, SceneObject& object, float s)
{
    bool gust = object.mKind == KIND_RLEAF;
    if ((object.mKind != KIND_LEAF && !gust) || scene.mLeafEmitter == nullptr)
        return true;
    if (!gust)
    {
        float wind = std::max(0.0f, std::sin(0.05f * scene.mTime)) + 0.5f;
        // The wind factor swings between 0.5 and 1.5 with the scene's time, and the index term
        // keeps leaves from moving in step.
        object.mEffectParam += (static_cast<float>(object.mIndex) * 0.01f + s) * wind * 0.1f;
    }
    else
    {
        float before = object.mEffectParam;
        object.mEffectParam -= s;
        // mEffectParam counts down from 20 to 39. Above 3 the gust gathers, and the false return
        // makes KivFile::Update skip the frame animation; during the last 3 it blows. The sound
        // plays once, on the call that crosses 3.
        if (object.mEffectParam > 3)
            return false;
        if (before > 3)
            PlaySceneSound("ambient/outdoor/wind/02");
        if (object.mEffectParam <= 0)
            object.mEffectParam = static_cast<float>(ClassicRand() % 20 + 20);
    }
    object.mSparklePhase -= s;
    // Falling leaves come only while n is at least 1 and the shared emitter holds fewer than n
    // particles, so a sine of 0.55 allows 5. Gusts ignore both conditions.
    int n = static_cast<int>(std::sin(0.05f * scene.mTime) * 10);
    ParticleEmitter& emitter = *scene.mLeafEmitter;
    if (object.mSparklePhase > 0 ||
        (!gust && (n < 1 || emitter.mParticles.size() >= static_cast<std::size_t>(n))))
        return true;
    // Set before the tests below, so a try that finds no frame or no visible pixel also waits 4 to
    // 7 before the next one. A gust that does release a leaf shortens the wait to a tenth.
    object.mSparklePhase = static_cast<float>(ClassicRand() % 4 + 4);
    int fw = scene.GetFrameWidth(object.mFrame);
    int fh = scene.GetFrameHeight(object.mFrame);
    if (fw <= 0 || fh <= 0)
        return true;
    int rx = ClassicRand() % fw;
    int x = static_cast<int>(object.mX + rx - fw * 0.5f);
    int y = static_cast<int>(object.mY + fh / 2 - fh * 0.5f);
    // Without a sheet, a draw with no graphics context loads the object's own picture.
    if (scene.mSheet == nullptr)
        object.Draw(nullptr, nullptr, &scene);
    Image* picture = scene.mSheet != nullptr ? scene.mSheet.get() : object.mImage.get();
    if (object.SamplePixel(x, y, picture, &scene, false) < 64)
        return true;
    Particle leaf;
    leaf.mX = static_cast<float>(static_cast<int>(object.mX - fw / 2 + rx));
    leaf.mY = static_cast<float>(static_cast<int>(object.mY));
    // The index is stored as a mark in a pointer's clothing. It is no address and must not be
    // dereferenced.
    leaf.mOwner = reinterpret_cast<const void*>(static_cast<std::intptr_t>(object.mIndex));
    leaf.mSway = 1;
    if (!gust)
    {
        leaf.mVY = static_cast<float>(ClassicRand() % 40 + 60);
    }
    else
    {
        leaf.mAX = static_cast<float>(ClassicRand() % 100 + 100);
        leaf.mAY = static_cast<float>(ClassicRand() % 100);
        leaf.mVX = static_cast<float>(ClassicRand() % 200 + 100);
        leaf.mSize = ClassicRand() % 50 + 50;
        leaf.mWobble = ClassicRand() % 100 > 50;
        object.mSparklePhase *= 0.1f;
    }
    // Gusted leaves flip like falling ones; the flip is drawn after the motion of either kind.
    leaf.mFlip = ClassicRand() % 100 > 50;
    emitter.AddParticle(leaf);
    return true;
}

// Moves each insect by the fraction s of its remaining way, so it slows as it nears the target. A
// new target is chosen when the squared distance drops below 2 or the time limit of 0.5 to 1 has
// passed.
void UpdateInsects(KivFile& scene, float s)
{
    for (Insect& insect : scene.mInsects)
    {
        insect.mX += (insect.mTargetX - insect.mX) * s;
        insect.mY += (insect.mTargetY - insect.mY) * s;
        if (!insect.mFixedHeading)
            insect.mAngle += (insect.mTargetAngle - insect.mAngle) * s * 5;
        insect.mTime += s;
        float dx = insect.mTargetX - insect.mX;
        float dy = insect.mTargetY - insect.mY;
        if (!(insect.mTime > insect.mTimeLimit || dx * dx + dy * dy < 2))
            continue;
        // A range of 0 or less leaves no square to pick from: the target is the owner itself.
        int span = 2 * insect.mRange;
        float ownerX = insect.mOwner != nullptr ? insect.mOwner->mX : 0;
        float ownerY = insect.mOwner != nullptr ? insect.mOwner->mY : 0;
        // With a range of 40 the offset runs from -40 to 39 around the owner; without an owner the
        // square lies around (0, 0).
        insect.mTargetX = static_cast<float>(span > 0 ? ClassicRand() % span - insect.mRange : 0) + ownerX;
        insect.mTargetY = static_cast<float>(span > 0 ? ClassicRand() % span - insect.mRange : 0) + ownerY;
        if (!insect.mFixedHeading)
        {
            insect.mTargetAngle = VectorAngle(insect.mTargetX - insect.mX, insect.mTargetY - insect.mY, 0);
            // A turn of more than 90 is taken at once rather than swept through.
            if (std::fabs(insect.mTargetAngle - insect.mAngle) > 90)
                insect.mAngle = insect.mTargetAngle;
        }
        insect.mTime = 0;
        insect.mTimeLimit = static_cast<float>(ClassicRand() % 255) * 0.5f / 255 + 0.5f;
    }
}

} // namespace

// Steps the whole scene by dt, where dt 100 makes s = 1. The quake goes first so that emitters
// placed below use this call's origin. Scene emitters are stepped before the objects, so a
// particle added by an object makes its first move on the next call.
void KivFile::Update(float dt)
{
    float s = dt * 0.01f;
    UpdateQuake(*this, s);
    for (ParticleEmitter* emitter : {mEmitter.get(), mOverlayEmitter.get(), mSmokeEmitter.get(),
                                     mSteamEmitter.get(), mLeafEmitter.get()})
        if (emitter != nullptr)
            emitter->Update(s);
    UpdateFlickerLevels(*this, dt, s);
    UpdateInsects(*this, s);
    // Starts from 0 in each call, since UpdateBlink derives an object's turn from the blinking
    // ones before it in mObjects. Reordering the objects therefore changes their turns.
    int blinking = 0;
    for (unsigned i = 0; i < mObjects.size(); ++i)
    {
        SceneObject& object = *mObjects[i];
        UpdateTweenClock(*this, object, s);
        // Videos take the raw dt, unlike the other steps here, which take s.
        if (object.mVideo != nullptr)
            object.mVideo->Update(dt);
        UpdateBurst(*this, object, i, s);
        UpdateKindAnimation(object, s);
        UpdateFades(*this, object, i, s);
        UpdateReturnHome(object, s);
        UpdateBlink(*this, object, blinking, s);
        UpdateStars(*this, object, i, s);
        UpdateKindEmitters(*this, object, i, s);
        if (UpdateLeaves(*this, object, s))
            UpdateFrameAnimation(*this, object, s);
    }
}

} // namespace Tesk
