#pragma once

#include "EffectSystemRecords.h"
#include "Image.h"
#include "ObjectTween.h"
#include "ParticleEmitter.h"
#include "SceneVideo.h"
#include "TriVertex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class Graphics;
class KivFile;
class SceneByteReader;

// The pixels of a picture as hit testing reads them; fetched once per test, not per object.
struct ScenePixels
{
    const Image* image = nullptr;
    const std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;

    static ScenePixels Of(Image* picture);
};

// One named object of a scene: a sprite at its centre showing one frame of the scene's sheet (or
// a picture of its own), with scale, rotation, colour and opacity. The scene owns it.
class alignas(64) SceneObject
{
public:
    // What a hit test reads of every object comes first, so that it shares few cache lines.
    std::unique_ptr<ObjectTween> mTween;
    std::unique_ptr<Image> mImage;
    SceneObject* mMask = nullptr;
    SceneObject* mPartObject = nullptr;
    float mX = 0;
    float mY = 0;
    float mScale = 100;
    float mRotation = 0;
    std::int32_t mKind = 0;
    std::int32_t mLayer = 1;
    std::int32_t mFlags = 0;
    // A FrameRect index; -1 when the object's name has no frame.
    std::int16_t mFrame = 0;
    std::uint8_t mIsShadow = 0;
    std::uint8_t mHidden = 0;

private:
    // The rotation and scale for which mCos, mSin and mInverseScale hold, so that hit tests do no
    // trigonometry or division per call.
    mutable float mCachedRotation = 0;
    mutable float mCachedScale = 100;
    mutable double mCos = 1;
    mutable double mSin = 0;
    mutable double mInverseScale = 1;

public:
    float mFlightProgress = 0;
    KivFile* mScene;
    std::unique_ptr<KivFile> mSubScene;
    // A snow-dust object's picture mapped onto the screen, made on its first draw.
    std::vector<BrightPixel> mBrightPixels;
    std::uint8_t mParticleBurst = 0;
    std::uint8_t mCentred = 0;
    std::uint8_t mInvisible = 0;
    std::int32_t mDepth = 1;
    std::uint8_t mZLayer = 0;
    std::uint8_t mVLayer = 0;
    float mHomeX = 0;
    float mHomeY = 0;
    float mAlpha = 255;
    float mBurstTime = 0;
    float mSparklePhase = 0;
    float mEffectParam = 0;
    std::uint8_t mBlink = 0;
    std::uint8_t mStars = 0;
    std::int32_t mIndex = 0;
    std::int32_t mRed = 255;
    std::int32_t mGreen = 255;
    std::int32_t mBlue = 255;
    std::int32_t mCropTop = 0;
    std::int32_t mCropBottom = 0;
    std::int32_t mCropLeft = 0;
    std::int32_t mCropRight = 0;
    std::int32_t mShadowOffset = 0;
    std::uint8_t mAdditive = 0;
    // Drawn turned on a 2D display as well: its turn is what the player reads (a puzzle's piece,
    // the help's arrow).
    std::uint8_t mTurnShown = 0;
    float mSavedScale = 100;
    float mSavedRotation = 0;
    float mSavedX = 0;
    float mSavedY = 0;
    float mFadeSpeed = 2;
    float mFramePos = 0;
    std::uint8_t mTagged = 0;
    std::uint16_t mNameId = 0;
    std::int32_t mSavedFlags = -1;
    SceneObject* mShadow = nullptr;
    SceneObject* mFireObject = nullptr;
    SceneObject* mItemObject = nullptr;
    SceneObject* mPartTarget = nullptr;
    std::uint8_t mIsPartLinked = 0;
    std::uint8_t mIsPart = 0;
    std::string mLabel;
    std::string mDisplayName;
    TriVertex mQuad[6] = {};
    std::uint8_t mQuadValid = 0;
    std::unique_ptr<BSplineCurve> mFlightPath;
    std::unique_ptr<SceneVideo> mVideo;
    std::unique_ptr<ParticleEmitter> mEmitter;
    std::unique_ptr<ParticleEmitter> mSplashEmitter;
    float mEffectTimer = 0;
    // Return home at constant speed and stop there, instead of approaching and being held.
    std::uint8_t mSteadyReturn = 0;
    // The puzzles' own mark for the pieces they move or turn; nothing else reads it.
    std::uint8_t mPuzzlePiece = 0;

    explicit SceneObject(KivFile* scene);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Reads one 13-byte object record; false (object untouched) when fewer bytes are left.
    bool Read(SceneByteReader& reader);
    // A fresh tween from the object's current state, replacing any it had; with a reader, one
    // tween record is read into it.
    ObjectTween* CreateTween(SceneByteReader* reader);

    void Show(bool fade);
    void Hide(bool fade);
    void SaveTransform();
    void RestoreTransform();
    void SetCropMargins(int px);
    void InvalidateQuad() { mQuadValid = 0; }
    // A null scene means the object's own scene, a null sheet that scene's sheet.
    void Draw(Graphics* g, Image* sheet, KivFile* scene);
    // Rebuilds mQuad unless it is still valid.
    void BuildQuad(Image* sheet, KivFile* scene);
    // The sprite drawn through triangles (lit grid or quad) on a Graphics that draws in 3D.
    void DrawQuadPath(Graphics* g, Image* picture, KivFile* scene);
    bool IsAtHome() const;
    bool IsPassive() const { return (mFlags & 0x02) != 0; }

    // The pixel (0xAARRGGBB) or alpha of the current frame at scene point (x, y), the layer
    // offset already removed; a non-passive mask object stands in for the object's shape.
    int SamplePixel(int x, int y, Image* picture, KivFile* scene, bool wantColour);
    int SamplePixel(int x, int y, const ScenePixels& pixels, const KivFile* scene, bool wantColour) const;

private:
    int SampleOwnShape(float x, float y, const ScenePixels& pixels, const KivFile* scene,
                       bool wantColour) const;
};

} // namespace Tesk
