/*
 * Runs a slideshow of splash pictures and animated scenes, moving on each time mStep passes a
 * whole number. UpdateFraction advances the timers and calls ChangeToSplash, which shifts the
 * current picture or scene into the previous slots and loads the next one; Draw then blends old
 * and new by mCrossFade. The first number with neither a picture nor a scene brings in the final
 * picture, sets mDone and lets mFadeOut run down. The slots own what they hold, apart from the two
 * shared resource images.
 */
#include "TitleScreen.h"

#include "Color.h"
#include "DDImage.h"
#include "GameApp.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "TextHelpers.h"
#include "WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

// The flag a resource's "a8r8g8b8" attribute sets.
constexpr int kA8R8G8B8Texture = 8;

} // namespace

TitleScreen::TitleScreen(GameApp* app) : CEventListener(0, nullptr), mApp(app)
{
    // Borrowed from the resources, which is why DeletePicture passes over both of these images.
    mSplash = app->mWidth == 1280 ? IMAGE_SPLASH1280 : IMAGE_SPLASH;
}

TitleScreen::~TitleScreen()
{
    delete mAnim;
    delete mPrevAnim;
    // Were both slots to hold the same picture, it would otherwise be deleted twice.
    if (mPrevSplash != mSplash)
        DeletePicture(mPrevSplash);
    DeletePicture(mSplash);
}

void TitleScreen::DeletePicture(Image* image)
{
    if (image != IMAGE_SPLASH && image != IMAGE_SPLASH1280)
        delete image;
}

// On a 1280 wide screen n = 3 gives splash31280 and n = 0 gives splash_final1280; other widths get
// no suffix.
std::string TitleScreen::SplashPicturePath(int n, int width)
{
    std::string path =
        n > 0 ? FormatString("Data\\images\\splash%d", n) : std::string("Data\\images\\splash_final");
    if (width == 1280)
        path += "1280";
    return path;
}

Image* TitleScreen::LoadSplashPicture(int n)
{
    MemoryImage* image = mApp->LoadImageFile(SplashPicturePath(n, mApp->mWidth), true);
    if (image != nullptr)
        image->mTextureFlags |= kA8R8G8B8Texture;
    return image;
}

KivFile* TitleScreen::LoadSplashScene(int n)
{
    auto* scene = new KivFile(mApp, FormatString("splash_%d", n), true);
    if (!scene->mLoaded)
    {
        delete scene;
        return nullptr;
    }
    // Every tween is set going and looped, so the scene keeps moving for as long as it is shown.
    for (auto& object : scene->mObjects)
        if (object->mTween)
        {
            object->mTween->mRunning = 1;
            object->mTween->mLoop = 1;
        }
    return scene;
}

void TitleScreen::ChangeToSplash(int n)
{
    // Only two generations are kept, so the older one goes here even if its cross-fade was cut
    // short.
    if (mPrevSplash != mSplash)
        DeletePicture(mPrevSplash);
    delete mPrevAnim;
    mPrevSplash = mSplash;
    mPrevAnim = mAnim;
    // The outgoing scene is only the previous one now, so that it is deleted once.
    mAnim = nullptr;
    mSplash = LoadSplashPicture(n);
    if (mSplash == nullptr)
        mAnim = LoadSplashScene(n);
    mCrossFade = 255;
    // Running out of numbered splashes ends the show. From 3, at 0.01 per unit, mFadeOut takes 300
    // units.
    if (mSplash == nullptr && mAnim == nullptr)
    {
        mSplash = LoadSplashPicture(0);
        mFadeOut = 3;
        mDone = true;
    }
}

void TitleScreen::UpdateFraction(float elapsed)
{
    if (mAnim != nullptr)
        mAnim->Update(elapsed);
    if (mPrevAnim != nullptr)
        mPrevAnim->Update(elapsed);
    // From 255 the cross-fade lasts 102 units, about one second.
    mCrossFade = std::max(0.0f, mCrossFade - 2.5f * elapsed);
    float previous = mStep;
    mStep += 0.0015f * elapsed;
    if (mDone && mFadeOut > 0)
        mFadeOut = std::max(0.0f, mFadeOut - 0.01f * elapsed);
    int n = static_cast<int>(std::floor(mStep));
    // True when this update carried mStep past a whole number: from 0.9995 to 1.001, n is 1 and
    // splash 1 loads.
    if (previous < static_cast<float>(n) && !mDone)
        ChangeToSplash(n);
}

void TitleScreen::Draw(Graphics* g)
{
    g->SetColor(Color(0, 0, 0));
    int a = static_cast<int>(mApp->GetLoadingThreadProgress() * 255.0);
    // While a picture cross-fades in over an outgoing scene, the scene stays beneath it.
    KivFile* scene = mAnim != nullptr ? mAnim : (mCrossFade > 0 ? mPrevAnim : nullptr);
    if (scene != nullptr)
    {
        // Centres a 1280 by 800 scene; a screen 800 wide gives an origin of -240, cutting both
        // sides equally.
        scene->mOriginX = mApp->mWidth / 2 - 640;
        scene->mOriginY = mApp->mHeight / 2 - 400;
        scene->Draw(g, 0);
        scene->Draw(g, 1);
    }
    g->SetTintImages(true);
    g->SetColor(Color(a, a, a, 255));
    // Splashes are made at the screen's size, where the unfiltered stretch copies them exactly;
    // it is also the stretch that applies the brightness and cross-fade colour.
    const bool fastStretch = g->GetFastStretch();
    g->SetFastStretch(true);
    const int width = mApp->mWidth;
    const int height = mApp->mHeight;
    int crossFade = static_cast<int>(mCrossFade);
    if (mSplash != nullptr)
    {
        if (mPrevSplash != nullptr && mCrossFade > 0)
        {
            g->SetColor(Color(a, a, a, crossFade));
            g->DrawImageStretched(mPrevSplash, 0, 0, width, height);
            g->SetColor(Color(a, a, a, 255 - crossFade));
        }
        else
        {
            // The final picture darkens at its end, also when it comes in over a scene.
            const int level = mDone ? std::clamp(static_cast<int>(mFadeOut * 255.0f) - 50, 0, 255) : a;
            g->SetColor(Color(level, level, level, mPrevAnim != nullptr ? 255 - crossFade : 255));
        }
        g->DrawImageStretched(mSplash, 0, 0, width, height);
    }
    else if (mPrevSplash != nullptr && mCrossFade > 0)
    {
        g->SetColor(Color(a, a, a, crossFade));
        g->DrawImageStretched(mPrevSplash, 0, 0, width, height);
    }
    g->SetTintImages(false);
    g->SetFastStretch(fastStretch);
}

void TitleScreen::MouseDown(int, int, int)
{
    // A click moves mStep just short of the next number, so that a following update makes the
    // change. On the final picture it cuts the wait: at mFadeOut = 1 the brightness is 255 - 50 =
    // 205 and falls from there.
    if (!mDone)
        mStep = std::floor(mStep) + 0.999f;
    else if (mFadeOut > 1)
        mFadeOut = 1;
}

void TitleScreen::Close()
{
    mApp->mWidgetManager->RemoveWidget(this);
    // mApp is still read below, so this relies on the deletion being queued and not done at once.
    mApp->SafeDeleteWidget(this);
    mApp->CreateBoard();
}

} // namespace Tesk
