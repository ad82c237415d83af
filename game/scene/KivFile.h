#pragma once

#include "FrameRect.h"
#include "Insect.h"
#include "ParticleEmitter.h"
#include "SceneObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class EffectSystem;
class Graphics;
class TeskAppBase;

// A scene: the named objects of one painted picture, read from Data/<scene>/<scene>.scr (frame
// rectangles, frame sequences, names) and Data/<scene>/<scene>.dat (objects and tweens), with
// the pictures of the same folder. Objects are in draw order: index 0 is drawn first and tested
// last.
class KivFile
{
public:
    // Scenes nested through "KIV" objects stop at this depth, counting the outermost scene.
    static constexpr int kMaxNestingDepth = 4;
    // One load of a scene makes at most this many nested scenes in all levels together: the
    // largest scenes nest a few dozen (a cut-scene's picture set, a menu's animated parts), while
    // a file whose nested scenes fan out would otherwise load tens of thousands.
    static constexpr int kMaxNestedScenes = 64;

    TeskAppBase* mApp;
    std::int32_t mOriginX = 0;
    std::int32_t mOriginY = 0;
    std::int32_t mBaseOriginX = 0;
    std::int32_t mBaseOriginY = 0;
    std::uint16_t mDatWord0 = 0;
    std::uint16_t mDatWord1 = 0;
    std::uint32_t mDatLong = 0;
    std::int16_t mDatObjectCount = 0;
    std::uint8_t mDatByte0 = 0;
    std::uint8_t mDatByte1 = 0;
    std::uint8_t mParallaxOn = 0;
    std::uint8_t mParallaxMoving = 1;
    std::uint8_t mIsHoScene = 0;
    std::uint8_t mDrawBackground = 1;
    std::uint8_t mLocked = 0;
    float mTime = 0;
    float mLayerOffsets[4] = {0, 0, 0, 0};
    std::uint8_t mScrolls = 0;
    std::int32_t mCentreShiftX = 0;
    float mZParam = 1;
    std::uint8_t mHideSparkles = 0;
    float mRain = 0;
    std::vector<std::unique_ptr<SceneObject>> mObjects;
    float mDuration = 0;
    std::uint8_t mHasFireplace = 0;
    float mQuake = 0;
    float mFireplaceTimer = 0;
    float mFireplaceLight = 100;
    float mFireplaceTarget = 100;
    float mFireplaceMin = 0;
    float mWaveSpeed = 0.5f;
    float mWaveFrequency = 0.25f;
    float mWaveAmplitude = 10;
    float mFlameRate = 15;
    std::uint8_t mWaveShiftX = 0;
    std::uint8_t mWaveShiftY = 1;
    float mCloudSpeed = 15;
    std::uint8_t mFlashlightOn = 0;
    std::int32_t mLightX = 0;
    std::int32_t mLightY = 0;
    std::int32_t mDarkness = 230;
    std::uint8_t mUvLampOn = 0;
    std::int32_t mAlpha = 255;
    // Lent by the screen that shows the scene; null when it has none.
    EffectSystem* mEffects = nullptr;
    std::uint8_t mHasGodRays = 0;
    float mGodRaysTimer = 0;
    float mGodRaysLight = 100;
    float mGodRaysTarget = 100;
    std::unique_ptr<ParticleEmitter> mEmitter;
    std::unique_ptr<ParticleEmitter> mOverlayEmitter;
    std::unique_ptr<ParticleEmitter> mSmokeEmitter;
    std::unique_ptr<ParticleEmitter> mSteamEmitter;
    std::unique_ptr<ParticleEmitter> mLeafEmitter;
    std::vector<Insect> mInsects;
    std::unique_ptr<Image> mSheet;
    std::unique_ptr<Image> mSheetBw;
    std::unique_ptr<Image> mBackground;
    std::unique_ptr<Image> mLeafImage;
    std::uint8_t mLoaded = 0;
    // The ".dat" was read whole: its header and every record it counts.
    std::uint8_t mObjectsWhole = 0;
    std::uint8_t mImagesPending = 1;
    std::string mName;
    // The ".scr" tables; every sequence entry is a valid FrameRect index and every name's first
    // entry lies within the sequence (files that break this are not loaded).
    std::int16_t mFrameRectCount = 0;
    std::vector<FrameRect> mFrameRects;
    std::vector<std::int16_t> mFrameSequence;
    std::int16_t mFrameSequenceCount = 0;
    std::vector<std::int16_t> mNameFirstFrame;
    std::int16_t mNameCount = 0;
    std::vector<std::string> mNames;
    // Per frame rectangle, ((width + height) / 2 + 2) / 100: times an object's scale, a distance
    // from its centre beyond which no rotation of the frame reaches (the half diagonal is at most
    // half of width + height; 2 covers truncation).
    std::vector<float> mFrameReach;

    // Builds the scene Data/<scene>/: tables, objects, and the pictures when loadImagesNow.
    KivFile(TeskAppBase* app, const std::string& scene, bool loadImagesNow);
    virtual ~KivFile();
    KivFile(const KivFile&) = delete;
    KivFile& operator=(const KivFile&) = delete;

    // Reads Data/<scene>/<scene>.dat (variant 0) or Data/<scene>/<scene>_<variant>.dat; false
    // when the file cannot be opened (the object list is then empty). The old objects go first,
    // with the insects and particles that belong to them.
    bool LoadObjects(int variant);
    // The same two loads over the bytes of a ".scr" and a ".dat" (tests, tools, fuzzing).
    // A malformed ".scr" leaves the scene without tables and not loaded; objects of a ".dat"
    // whose record is cut short or whose name id is not in the name table are left out.
    bool LoadTablesFromBytes(const std::uint8_t* data, std::size_t size);
    void LoadObjectsFromBytes(const std::uint8_t* data, std::size_t size);
    void LoadImages();
    // The pictures LoadImages reads for a scene: its sheet, its black-and-white sheet, its background.
    static std::array<std::string, 3> ScenePicturePaths(const std::string& scene);
    // Its sheet's path, without extension, as the scene's files are named: Data/<scene>/<scene>.
    std::string ScenePath() const;
    // The object's own picture Data/<scene>/<raw name>, loaded when still missing; null when it
    // cannot be loaded or the name is not a plain file name.
    Image* OwnPicture(SceneObject& object) const;

    int GetSequenceLength(int nameId) const;
    // The FrameRect index at position k (any integer, wrapped) of the name's sequence; -1 when
    // the name is unknown or its sequence is empty.
    std::int16_t GetSequenceFrame(int nameId, int k) const;
    // Null for an index outside the frame table.
    const FrameRect* GetFrameRect(int frame) const
    {
        return frame >= 0 && frame < mFrameRectCount ? &mFrameRects[frame] : nullptr;
    }
    int GetFrameWidth(int frame) const;
    int GetFrameHeight(int frame) const;
    int GetFrameX(int frame) const;
    int GetFrameY(int frame) const;
    float GetLayerOffset(int layer) const { return layer >= 0 && layer < 4 ? mLayerOffsets[layer] : 0.0f; }

    // The raw name-table entry ("" for an unknown id).
    const char* GetName(int nameId) const;
    // The name of object index with its layer prefix skipped ("" for an index outside the list).
    const char* GetObjectName(unsigned index) const;
    const char* GetObjectName(const SceneObject* object) const;
    int FindObjectIndex(const char* name) const;
    SceneObject* FindObject(const char* name) const;
    SceneObject* FindObjectByNameId(std::int16_t nameId) const;
    SceneObject* FindNextObjectByNameId(const SceneObject* after, std::int16_t nameId) const;
    SceneObject* FindObjectByKind(int kind) const;
    int HideObjectsByPrefix(const char* prefix, bool fade);
    void ShowObjectsByPrefix(const char* prefix, bool fade);
    int GetObjectWidth(unsigned index) const;
    int GetObjectHeight(unsigned index) const;
    bool IsObjectAtHome(unsigned index) const;
    void SetObjectFrame(unsigned index, int k);
    // A new object of this scene showing position 0 of the name's sequence in tables; the
    // caller inserts it into a list.
    std::unique_ptr<SceneObject> CreateObject(const KivFile* tables, std::uint8_t nameId, std::int16_t x,
                                              std::int16_t y);
    int BringObjectToFront(int index);
    int BringObjectToFrontByPointer(const SceneObject* object);
    int SendObjectToBack(int index);
    void SendObjectToBackAndReset(int index);

    // Index of the object hit at screen point (x, y), -1 for none; radius > 0 also looks at
    // a grid of points around it.
    int HitTest(int x, int y, int radius);

    // One frame of the scene's animation; dt in update ticks of 10 ms.
    void Update(float dt);
    // Ends every object's burst and empties the overlay emitter.
    void StopParticleBursts();

    // Draws pass 0 (background and grounded objects) or pass 1 (flying objects and overlay
    // particles); with a null g only loads the pending pictures.
    void Draw(Graphics* g, int pass);
    // False when the object has no tween or is hidden or invisible (the caller draws it).
    bool DrawTweenedObject(Graphics* g, SceneObject* obj, float* outProgress);
    // The per-kind effects around each object's sprite; a derived scene may change them.
    virtual void PostDrawObject(Graphics* g, SceneObject* obj, int, SceneObject*);
    virtual void DrawObjectEffect(Graphics* g, SceneObject* obj, int always1, int pass);

private:
    // Deletes the objects with everything that points into them.
    void DropObjects();
    std::unique_ptr<Image> LoadPicture(const std::string& path) const;
    int ObjectWidthOrHeight(unsigned index, bool width) const;
    int IndexOf(const SceneObject* object) const;
    // The first index from i down whose object a hit test must sample: not hidden, not a
    // shadow, and with a sheet, its frame in reach of the scene point (x, y) (before the layer
    // offset), give or take margin. -1 when none is left.
    int NextHitCandidate(int i, float x, float y, float margin, bool withSheet) const;
    int SampleForHit(const SceneObject& object, int x, int y, const ScenePixels& sheet);
};

} // namespace Tesk
