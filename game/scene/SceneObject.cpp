/*
 * Reads scene objects and their tweens from bytes, switches them between shown and hidden, and
 * answers which pixel of a picture lies under a point. A record's values become the current, home
 * and saved transform at once. Show and Hide work through alpha, hidden marks and two opposite
 * flag bits, and pass the call on to a linked shadow. SamplePixel picks the object whose shape
 * counts, and SampleOwnShape maps the point back into that object's frame.
 */
#include "SceneObject.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneByteReader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

// Six 16-bit values and one flag byte: 6 * 2 + 1 = 13.
constexpr int kRecordSize = 13;
// Mask names grow with every link ("MASK_MASK_..."), so chains are short; the cap only guards
// links made by hand.
constexpr int kMaxMaskChain = 8;

float Seconds(std::int32_t milliseconds)
{
    return static_cast<float>(milliseconds) / 1000.0f;
}

} // namespace

ScenePixels ScenePixels::Of(Image* picture)
{
    ScenePixels pixels;
    auto* memory = dynamic_cast<MemoryImage*>(picture);
    if (memory == nullptr)
        return pixels;
    pixels.image = picture;
    pixels.bits = memory->GetBits();
    pixels.width = memory->GetWidth();
    pixels.height = memory->GetHeight();
    if (pixels.bits == nullptr || pixels.width <= 0 || pixels.height <= 0)
        pixels.bits = nullptr;
    return pixels;
}

SceneObject::SceneObject(KivFile* scene) : mScene(scene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::Read(SceneByteReader& reader)
{
    if (reader.Remaining() < kRecordSize)
        return false;
    mX = reader.ReadI16();
    mY = reader.ReadI16();
    std::int16_t frame = reader.ReadI16();
    mFramePos = frame;
    mFrame = frame;
    mScale = reader.ReadI16();
    mRotation = reader.ReadI16();
    mNameId = reader.ReadU16();
    mFlags = reader.ReadU8();
    mHomeX = mX;
    mHomeY = mY;
    SaveTransform();
    return true;
}

ObjectTween* SceneObject::CreateTween(SceneByteReader* reader)
{
    auto tween = std::make_unique<ObjectTween>();
    // The targets start at the current state, so a tween made without a reader leads nowhere until
    // they are set.
    tween->mTargetX = mX;
    tween->mTargetY = mY;
    tween->mTargetScale = mScale;
    tween->mTargetRotation = mRotation;
    tween->mTargetFrame = mFrame;
    if (reader != nullptr)
    {
        tween->mStart = Seconds(reader->ReadI32());
        tween->mEnd = Seconds(reader->ReadI32());
        tween->mValue = reader->ReadI32();
        tween->mFade = Seconds(reader->ReadI32());
        std::int32_t length = reader->ReadI32();
        if (length > 0)
        {
            // A length beyond the file takes only what is there.
            std::string easing(std::min<std::size_t>(static_cast<std::size_t>(length), reader->Remaining()),
                               '\0');
            reader->ReadBytes(easing.data(), easing.size());
            // Without a NUL, find gives npos and the size is kept; with one, "ab\0\0" shrinks to
            // "ab".
            easing.resize(std::min(easing.find('\0'), easing.size()));
            tween->mEasing = std::move(easing);
        }
        tween->mTargetX = reader->ReadI16();
        tween->mTargetY = reader->ReadI16();
        tween->mTargetFrame = reader->ReadI16();
        tween->mTargetScale = reader->ReadI16();
        tween->mTargetRotation = reader->ReadI16();
        // Two values are read and dropped so that the reader stops right behind the record.
        reader->ReadI16();
        reader->ReadU8();
    }
    // Frees the earlier tween, so a pointer from a former call is dead from here on.
    mTween = std::move(tween);
    return mTween.get();
}

void SceneObject::Show(bool fade)
{
    if (!mHidden && !mInvisible && mAlpha == 255)
        return;
    if (mShadow != nullptr)
        mShadow->Show(fade);
    mFlags &= ~0x20;
    if (fade)
    {
        // A fade from hidden starts at 0; an object caught halfway through a fade out, say at
        // alpha 120, goes on from 120.
        if (mHidden || mInvisible)
            mAlpha = 0;
        mFlags |= 0x80;
    }
    else
    {
        mAlpha = 255;
    }
    mInvisible = 0;
    mHidden = 0;
    InvalidateQuad();
}

void SceneObject::Hide(bool fade)
{
    // Dropped before the early return, so an object already hidden lets go of its video as well;
    // DrawVideo makes a new one.
    mVideo.reset();
    if (mHidden && mAlpha == 0)
        return;
    if (mShadow != nullptr)
        mShadow->Hide(fade);
    mFlags &= ~0x80;
    if (fade)
    {
        mFlags |= 0x20;
    }
    else
    {
        mHidden = 1;
        mAlpha = 0;
    }
    InvalidateQuad();
}

void SceneObject::SaveTransform()
{
    mSavedScale = mScale;
    mSavedRotation = mRotation;
    mSavedX = mX;
    mSavedY = mY;
}

void SceneObject::RestoreTransform()
{
    mScale = mSavedScale;
    mRotation = mSavedRotation;
    mX = mSavedX;
    mY = mSavedY;
    mHidden = 0;
    InvalidateQuad();
}

void SceneObject::SetCropMargins(int px)
{
    mCropTop = px;
    mCropBottom = px;
    mCropLeft = px;
    mCropRight = px;
}

bool SceneObject::IsAtHome() const
{
    // Fractions are cut off: with a home of 100, an x of 100.9 counts as home and 99.9 does not.
    return std::trunc(mRotation) == 0 && std::trunc(mX) == std::trunc(mHomeX) &&
           std::trunc(mY) == std::trunc(mHomeY);
}

int SceneObject::SamplePixel(int x, int y, Image* picture, KivFile* scene, bool wantColour)
{
    return SamplePixel(x, y, ScenePixels::Of(picture), scene, wantColour);
}

int SceneObject::SamplePixel(int x, int y, const ScenePixels& pixels, const KivFile* scene,
                             bool wantColour) const
{
    if (scene == nullptr)
        scene = mScene;
    if (pixels.bits == nullptr || scene == nullptr || scene->mFrameRectCount <= 0)
        return 0;
    const SceneObject* shape = this;
    // The point is not changed along the chain, since the mask is tested at its own position. A
    // passive mask ends the walk, and the cap ends it even if masks link in a ring.
    for (int i = 0; i < kMaxMaskChain && shape->mMask != nullptr && !shape->mMask->IsPassive(); ++i)
        shape = shape->mMask;
    return shape->SampleOwnShape(static_cast<float>(x), static_cast<float>(y), pixels, scene, wantColour);
}

int SceneObject::SampleOwnShape(float x, float y, const ScenePixels& pixels, const KivFile* scene,
                                bool wantColour) const
{
    int left = 0;
    int top = 0;
    int w = pixels.width;
    int h = pixels.height;
    if (mImage == nullptr || pixels.image != mImage.get())
    {
        const FrameRect* rect = scene->GetFrameRect(mFrame);
        if (rect == nullptr)
            return 0;
        left = rect->x1;
        top = rect->y1;
        w = rect->Width();
        h = rect->Height();
    }
    if (w <= 0 || h <= 0)
        return 0;

    double dx = static_cast<double>(x) - mX;
    double dy = static_cast<double>(y) - mY;
    double px;
    double py;
    if (mScale == 100 && mRotation == 0)
    {
        px = w / 2 + dx;
        py = dy + h / 2;
    }
    else
    {
        if (mRotation != mCachedRotation || mScale != mCachedScale)
        {
            double radians = mRotation * std::numbers::pi / 180.0;
            mCos = std::cos(radians);
            mSin = std::sin(radians);
            mInverseScale = 100.0 / mScale;
            mCachedRotation = mRotation;
            mCachedScale = mScale;
        }
        double s = mInverseScale;
        // Undoes the turn and scale that BuildQuad applies. At rotation 90 and scale 200, a point
        // 20 above the centre gives dx 0, dy -20, sin 1 and factor 0.5, so it reads 10 pixels
        // right of the frame's middle.
        px = w / 2 + s * (dx * mCos - dy * mSin);
        py = s * (dx * mSin + dy * mCos) + h / 2;
    }
    // Truncation keeps (-1, w) inside [0, w); the test also rejects NaN before any cast.
    if (!(px > -1.0 && px < w && py > -1.0 && py < h))
        return 0;
    int sx = left + static_cast<int>(px);
    int sy = top + static_cast<int>(py);
    if (sx < 0 || sy < 0 || sx >= pixels.width || sy >= pixels.height)
        return 0;
    std::uint32_t pixel = pixels.bits[static_cast<std::size_t>(sy) * pixels.width + sx];
    // A colour with alpha 128 or more comes out negative as an int, so a caller must not take a
    // value below 0 for a failure; 0 also stands for a miss.
    return wantColour ? static_cast<int>(pixel) : static_cast<int>(pixel >> 24);
}

} // namespace Tesk
