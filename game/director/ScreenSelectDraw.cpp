/*
 * Draws a whole frame of the play screen from back to front: parent scene, active scene, video
 * overlay, rain and light, flying items, fades, the HUD, the held item and finally the pointer.
 * Pictures are loaded and the origin is set before the scene is drawn, because later steps measure
 * the background and place things by that origin. DrawActiveScene and DrawCloseUpFrame share
 * mZoomImage, the snapshot that stands in for a framed close-up while it zooms. An open diary
 * replaces everything else.
 */
#include "Color.h"
#include "Diary.h"
#include "DirectorServices.h"
#include "DrawMode.h"
#include "EffectSystem.h"
#include "Graphics.h"
#include "Image.h"
#include "Intro.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "Player.h"
#include "SceneFileFault.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "TriVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

constexpr int kSnapshotMargin = 15;
// Applied to both sides of the beam's axis, so the beam is 512 across.
constexpr float kBeamWidth = 256;
constexpr float kBeamReach = 100;
constexpr std::uint32_t kBeamColour = 0x64FFFFFF;

// A layout made for 1280 columns.
constexpr int kLayoutWidth = 1280;

} // namespace

void ScreenSelect::Draw(Graphics* g)
{
    if (g == nullptr)
        return;
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    // Kept before the flag is cleared: DrawFlyingItems sets the flag again while a tween runs, and
    // uses the old value to restart mFlyClock on the first frame of a flight.
    const bool wasFlying = mItemsFlying;
    mItemsFlying = 0;
    g->SetClipRect(0, 0, W, H);
    CheckOwnScenePictures();
    if (mDiaryOpen)
    {
        mDiary->Draw(g);
        return;
    }
    if (mItemsScene != nullptr)
        mItemsScene->Draw(nullptr, 0);
    ScreenRecord* active = GetActiveScreen();
    KivFile* scene = active != nullptr ? active->mScene : nullptr;
    if (scene != nullptr)
    {
        scene->mHideSparkles = mServices != nullptr && mServices->IsHardMode();
        // Comes before the origin is placed and the close-up is tested, since both read the
        // background's size.
        LoadScenePictures(*scene);
        if (ScreenRecord* parent = ParentOf(*active); parent != nullptr && parent->mScene != nullptr)
        {
            LoadScenePictures(*parent->mScene);
            parent->mScene->mHideSparkles = 1;
            parent->mScene->mEffects = mEffects;
            parent->mScene->mRain = active->mOutdoor ? mRainAmount : 0;
            parent->mScene->Draw(g, 0);
        }
        PlaceSceneOrigin(*scene);
        scene->mEffects = mEffects;
        scene->mRain = active->mOutdoor ? mRainAmount : 0;
        // Not null just on the frame that creates the zoom picture. It is held until
        // DrawCloseUpFrame below has added the frame to the same picture.
        std::unique_ptr<Graphics> snapshot = DrawActiveScene(g, *active);

        Intro* overlay = mPlayer->mIntro;
        if (mZoomImage == nullptr && overlay != nullptr && overlay->mPassive &&
            (!overlay->mStopped || !overlay->mNextVideo.empty()))
        {
            overlay->SetPlacement(scene->mOriginX, scene->mOriginY);
            overlay->Draw(g);
        }
        if (mEffects != nullptr && active->mOutdoor)
        {
            float amount = mRainAmount * 0.5f + 0.5f;
            // Over a close-up the rain weakens as the zoom opens: the factor is 1 at mZoom 0.2,
            // 0.75 at 0.6 and 0.5 at 1.
            if (!active->mParent.empty())
                amount *= (1 - (mZoom - 0.2f) / 0.8f) * 0.5f + 0.5f;
            mEffects->DrawRain(g, scene->mLayerOffsets[0], amount, mRainClock, !scene->mIsHoScene);
        }
        DrawLight(g, *scene);
        if (IsFramedCloseUp(*active))
            DrawCloseUpFrame(g, snapshot.get());
    }
    DrawFlyingItems(g, wasFlying);
    mPlayer->DrawFade(g);
    if (mServices != nullptr)
        mServices->DrawBoardFade(g);
    g->SetTintImages(false);
    DrawAchievementNotices(g);
    DrawHud(g);
    // Fetched again, so that the scene's second pass and the puzzle overlay belong to the screen
    // that is active at this point.
    active = GetActiveScreen();
    if (active != nullptr && active->mScene != nullptr)
        active->mScene->Draw(g, 1);
    if (active != nullptr && active->mPuzzle != nullptr)
        active->mPuzzle->DrawOverlay(g);
    DrawHeldItem(g);
    DrawClueAndSuspect(g);
    // Drawn this late, the black covers the HUD and the held item too; the drift pointer alone
    // comes after it.
    if (mBlackAlpha > 0)
    {
        g->SetColor(Color(0, 0, 0, static_cast<int>(mBlackAlpha)));
        g->FillRect(0, 0, W, H);
    }
    DrawDriftPointer(g);
}

void ScreenSelect::LoadScenePictures(KivFile& scene)
{
    scene.Draw(nullptr, 0);
    // Without the application no picture loads.
    if (mServices == nullptr || mServices->GetApp() == nullptr)
        return;
    const std::string fault = SceneFileFault(scene);
    if (!fault.empty())
        mServices->EndPlayWithFatalError(fault);
}

void ScreenSelect::CheckOwnScenePictures()
{
    if (mServices == nullptr || mServices->GetApp() == nullptr)
        return;
    // A scene whose images are still pending is passed over, as its pictures cannot be judged yet;
    // it is looked at again on a later frame.
    for (KivFile* scene :
         {mPanel, static_cast<KivFile*>(mDiary), mTipScene, mFrameSmall, mFrameBig, mPencil, mItemsScene})
        if (scene != nullptr && !scene->mImagesPending)
            if (const std::string fault = SceneFileFault(*scene); !fault.empty())
                mServices->EndPlayWithFatalError(fault);
}

bool ScreenSelect::IsFramedCloseUp(const ScreenRecord& record) const
{
    const KivFile* scene = record.mScene;
    // A true result guarantees a scene with a background, which DrawActiveScene relies on when it
    // reads the background's size without a test.
    if (record.mParent.empty() || scene == nullptr || scene->mBackground == nullptr)
        return false;
    return scene->mBackground->GetWidth() < ScreenWidth() || scene->mBackground->GetHeight() < ScreenHeight();
}

void ScreenSelect::PlaceSceneOrigin(KivFile& scene)
{
    // During a quake the origin is left as it is, since centring it here on each frame would
    // cancel the shaking.
    if (scene.mQuake > 0)
        return;
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    const Image* background = scene.mBackground.get();
    if (!scene.mScrolls)
    {
        const int width = background != nullptr ? background->GetWidth() : kLayoutWidth;
        scene.mOriginX = W / 2 - width / 2 + (W != kLayoutWidth ? scene.mCentreShiftX : 0);
    }
    if (background == nullptr)
        scene.mOriginY = H / 2 - 400;
    else
    {
        const int height = background->GetHeight();
        // Backgrounds lower than 768 are centred on row 320, taller ones on the screen's middle: a
        // height of 600 gives an origin of 20.
        scene.mOriginY = height < 768 ? 320 - height / 2 : H / 2 - height / 2;
    }
    scene.mBaseOriginX = scene.mOriginX;
    scene.mBaseOriginY = scene.mOriginY;
}

std::unique_ptr<Graphics> ScreenSelect::DrawActiveScene(Graphics* g, ScreenRecord& active)
{
    KivFile& scene = *active.mScene;
    // A screen without a parent has nothing to zoom, so a snapshot left by a close-up is freed
    // here. mZoomImage is an owning raw pointer and must be cleared with the delete.
    if (active.mParent.empty() && mZoomImage != nullptr)
    {
        delete mZoomImage;
        mZoomImage = nullptr;
        mZoomLeaving = 0;
    }
    std::unique_ptr<Graphics> snapshot;
    if (IsFramedCloseUp(active))
    {
        // Opening runs mZoom up to 1, and leaving runs it down to 0.2.
        const bool zooming = (mZoom < 1 && !mZoomingOut) || (mZoom > 0.2f && mZoomingOut);
        if (zooming && mZoomImage == nullptr && active.mTransition)
        {
            mZoomImage = new MemoryImage();
            mZoomImage->Create(scene.mBackground->GetWidth() + 2 * kSnapshotMargin,
                               scene.mBackground->GetHeight() + 2 * kSnapshotMargin);
            snapshot = std::make_unique<Graphics>(mZoomImage);
            // Moves the scene's corner to (15, 15) in the picture, whatever its place on the
            // screen: an origin of (200, 20) gives a shift of (-185, -5).
            snapshot->Translate(kSnapshotMargin - scene.mOriginX, kSnapshotMargin - scene.mOriginY);
            scene.Draw(snapshot.get(), 0);
            if (active.mPuzzle != nullptr)
                active.mPuzzle->Draw(snapshot.get());
        }
        if (mZoomImage != nullptr)
        {
            // Maps mZoom from 0.2 to 1 onto 0 to 1. At 0.6 the picture has 60 percent of its size
            // and is halfway from the starting point to its centre; at 0.3 its alpha is 127, and
            // from 0.4 on it is opaque.
            const float t = (mZoom - 0.2f) / 0.8f;
            const int imageWidth = mZoomImage->GetWidth();
            const int imageHeight = mZoomImage->GetHeight();
            const int w = static_cast<int>(static_cast<float>(imageWidth) * mZoom);
            const int h = static_cast<int>(static_cast<float>(imageHeight) * mZoom);
            const float centreX = static_cast<float>(scene.mOriginX - kSnapshotMargin + imageWidth / 2);
            const float centreY = static_cast<float>(scene.mOriginY - kSnapshotMargin + imageHeight / 2);
            const float fromX = static_cast<float>(mZoomFromX);
            const float fromY = static_cast<float>(mZoomFromY);
            const int x = static_cast<int>(fromX + t * (centreX - fromX) - static_cast<float>(w / 2));
            const int y = static_cast<int>(fromY + t * (centreY - fromY) - static_cast<float>(h / 2));
            const float alpha = mZoom >= 0.4f ? 255 : 255 * (mZoom - 0.2f) / 0.2f;
            // A tint of no opacity would not hide the picture: the first frame shows nothing.
            if (static_cast<int>(alpha) > 0)
            {
                g->SetTintImages(true);
                g->SetColor(Color(255, 255, 255, static_cast<int>(alpha)));
                g->DrawImageStretched(mZoomImage, x, y, w, h);
                g->SetTintImages(false);
            }
            return snapshot;
        }
    }
    scene.Draw(g, 0);
    if (active.mPuzzle != nullptr)
        active.mPuzzle->Draw(g);
    return snapshot;
}

void ScreenSelect::DrawLight(Graphics* g, const KivFile& scene)
{
    if (!scene.mFlashlightOn && !scene.mUvLampOn)
        return;
    const float W = static_cast<float>(ScreenWidth());
    const float H = static_cast<float>(ScreenHeight());
    const float lx = static_cast<float>(mMouseX);
    const float ly = static_cast<float>(mMouseY);
    const float dx = lx - W;
    const float dy = ly - H;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The beam runs from the screen's lower right corner to the pointer. A pointer exactly in that
    // corner gives a length of 0 and no direction, so the division below must not be reached.
    if (scene.mFlashlightOn && mFlashlightRay != nullptr && length > 0)
    {
        const float nx = dx / length;
        const float ny = dy / length;
        const float px = -ny * kBeamWidth;
        const float py = nx * kBeamWidth;
        const float tipX = lx + kBeamReach * nx;
        const float tipY = ly + kBeamReach * ny;
        const TriVertex q1{tipX + px, tipY + py, 0, 0, kBeamColour};
        const TriVertex q2{tipX - px, tipY - py, 1, 0, kBeamColour};
        const TriVertex q3{W - px, H - py, 1, 1, kBeamColour};
        const TriVertex q4{W + px, H + py, 0, 1, kBeamColour};
        const TriVertex beam[2][3] = {{q1, q2, q3}, {q1, q3, q4}};
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->DrawTriangles(mFlashlightRay, beam, 2);
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
    if (mFlashlightSpot == nullptr)
        return;
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->SetTintImages(true);
    // The flashlight takes precedence when both lamps are on; the UV lamp by itself gives a
    // fainter magenta spot and no beam.
    g->SetColor(scene.mFlashlightOn ? Color(255, 255, 255, 100) : Color(255, 0, 255, 50));
    g->DrawImageStretched(mFlashlightSpot, mMouseX - 256, mMouseY - 256, 512, 512);
    g->SetTintImages(false);
    g->SetDrawMode(DRAWMODE_NORMAL);
}

void ScreenSelect::DrawCloseUpFrame(Graphics* g, Graphics* snapshot)
{
    mFrameBig->Draw(nullptr, 0);
    mFrameBig->mOriginX = ScreenWidth() / 2 - 512;
    mClose = mFrameBig->FindObject("CLOSE");
    // While a snapshot zooms, the frame shows only inside it.
    Graphics* target = snapshot != nullptr ? snapshot : mZoomImage == nullptr ? g : nullptr;
    // No target means that the zoom picture was made on an earlier frame and the frame was drawn
    // into it then.
    if (target == nullptr)
        return;
    if (SceneObject* frame = mFrameBig->FindObject("FRAME"))
        frame->Draw(target, nullptr, nullptr);
    if (mClose != nullptr)
        mClose->Draw(target, nullptr, nullptr);
    if (mLeaveRequested)
        if (SceneObject* pushed = mFrameBig->FindObject("CLOSE_PUSHED"))
            pushed->Draw(target, nullptr, nullptr);
}

void ScreenSelect::DrawFlyingItems(Graphics* g, bool wasFlying)
{
    if (mItemsScene == nullptr)
        return;
    int count = 0;
    int sumX = 0;
    int sumY = 0;
    float span = 0;
    for (auto& object : mItemsScene->mObjects)
    {
        // Objects without a running tween stay hidden, so the single Draw of the scene below shows
        // just the flying ones.
        object->mHidden = 1;
        const ObjectTween* tween = object->mTween.get();
        if (tween == nullptr || !tween->mRunning)
            continue;
        object->mHidden = 0;
        span = count == 0 ? tween->mEnd - tween->mStart : std::max(span, tween->mEnd - tween->mStart);
        ++count;
        sumX += static_cast<int>(object->mX);
        sumY += static_cast<int>(object->mY);
    }
    if (count == 0)
        return;
    if (!wasFlying)
        mFlyClock = 0;
    mItemsFlying = 1;
    // Progress is measured against the longest tween; a span of 0 counts as halfway, which avoids
    // a division by zero.
    const float p = span > 0 ? std::min(1.0f, mFlyClock / span) : 0.5f;
    // The sine is scaled far beyond its cap, so the value is full between about 8 and 92 percent
    // of the flight and fades at both ends. The colour's alpha then peaks at about 102.
    const float a = std::min(static_cast<float>(std::sin(p * std::numbers::pi) * 1024), 255.0f);
    g->SetColor(Color(255, 255, 255, static_cast<int>(a * 0.4f)));
    mItemsScene->Draw(g, 0);
    for (auto& object : mItemsScene->mObjects)
        object->mHidden = 1;
    // Leaves the average position of the flying objects as the new fly-from point; count cannot be
    // 0 here.
    mPlayer->mFlyFromX = sumX / count;
    mPlayer->mFlyFromY = sumY / count;
}

void ScreenSelect::DrawDriftPointer(Graphics* g)
{
    if (!mDrawDriftPointer || mServices == nullptr)
        return;
    SceneObject* pointer = mServices->FindCursorObject("cursor");
    if (pointer == nullptr)
        return;
    const KivFile* scene = pointer->mScene;
    const float savedX = pointer->mX;
    const float savedY = pointer->mY;
    // Borrows the shared cursor object for one draw. Its position is relative to its scene's
    // origin, so that is subtracted, and the old place is restored afterwards for its other users.
    pointer->mX = static_cast<float>(mDriftX - (scene != nullptr ? scene->mOriginX : 0));
    pointer->mY = static_cast<float>(mDriftY - (scene != nullptr ? scene->mOriginY : 0));
    pointer->InvalidateQuad();
    pointer->Draw(g, nullptr, nullptr);
    pointer->mX = savedX;
    pointer->mY = savedY;
    pointer->InvalidateQuad();
}

} // namespace Tesk
