/*
 * Plays a cut-scene, either as an animated scene layout or as a video with optional transparency
 * and subtitles. The constructor tries the layout first and opens clips only when none was loaded.
 * Update then moves the clocks and decides when the scene ends, while Draw fetches the next video
 * frame and paints picture, subtitle and skip control in that order. mFadeLevel has two roles: the
 * strength of the fade for a video, the running time for a layout. A passive cut-scene plays
 * inside the game, so it leaves the music and pointer alone and is drawn where its owner puts it.
 */
#include "Intro.h"

#include "Font.h"
#include "Graphics.h"
#include "IntroHost.h"
#include "IntroVideoManager.h"
#include "MemoryImage.h"
#include "MusicInterface.h"
#include "ResourceIds.h"
#include "SceneFileNames.h"
#include "TeskAppBase.h"
#include "VideoClip.h"

#include <algorithm>
#include <cctype>

namespace Tesk
{

namespace
{

// The kind code of a cut-scene among the listeners.
constexpr int kIntroListenerId = 8;

bool EqualsNoCase(const std::string& a, const char* b)
{
    // Lengths are compared first, so the loop can index both texts. The casts matter because
    // tolower is undefined for a negative char.
    std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The scene folder read for the layout: a name that is not a plain file name reads nothing.
std::string LayoutName(const std::string& name)
{
    return IsPlainSceneFileName(name) ? name : std::string();
}

} // namespace

Intro::Intro(TeskAppBase* app, const std::string& name, int musicId, int, float, bool passive)
    : CEventListener(kIntroListenerId, nullptr), KivFile(app, LayoutName(name), false), mPassive(passive),
      mMusicId(musicId)
{
    // A default only: for a video, a skip time in its settings replaces it further down.
    if (EqualsNoCase(name, "outro"))
        mSkipDelay = 10;
    // A loaded layout needs no clips. The name is checked again because it becomes part of the
    // video paths below.
    if (mLoaded != 0 || !IsPlainSceneFileName(name))
        return;

    Platform::VideoManager& manager = EnsureIntroVideoManager();
    mClip = manager.CreateClip("Video/" + name + ".ogg");
    if (mClip == nullptr)
        return;
    mOpenedVideo = true;
    // Transparency comes from a second clip with "_" added to the name, or from the video itself
    // when its own name ends in "_": its lower half then holds the alpha values. The second clip
    // may be absent.
    mAlphaClip = manager.CreateClip("Video/" + name + "_.ogg");
    mStackedAlpha = name.back() == '_';

    IntroSettings settings;
    LoadIntroSettings("Video/" + name + ".xml", settings);
    mDelay = mDelayTotal = settings.delay;
    mBorder = settings.border;
    mSmooth = settings.smooth;
    mWait = settings.wait;
    mLoop = settings.loop;
    mSpeed = settings.speed;
    if (settings.hasSkip)
        mSkipDelay = settings.skip;
    mCanSkip = settings.canSkip;
    mFadeOut = settings.fadeOut;
    mFadeIn = settings.fadeIn;
    mSubtitles = std::move(settings.subtitles);

    // Both clips are started and looped alike, so that the transparency keeps pace with the
    // picture.
    for (Platform::VideoClip* clip : {mClip, mAlphaClip})
    {
        if (clip == nullptr)
            continue;
        clip->Play();
        clip->SetAutoRestart(mLoop);
    }
}

Intro::~Intro()
{
    Stop();
}

int Intro::ScreenWidth() const
{
    return mApp != nullptr ? mApp->mWidth : 0;
}

int Intro::ScreenHeight() const
{
    return mApp != nullptr ? mApp->mHeight : 0;
}

std::string Intro::Text(const std::string& id) const
{
    return mApp != nullptr ? mApp->GetString(id) : std::string();
}

void Intro::SetCursor(const char* name)
{
    // A passive cut-scene plays under the game's own pointer.
    if (mPassive)
        return;
    if (IntroHost* host = GetIntroHost())
        host->SetCursorByName(name);
}

void Intro::FadeOutMusic()
{
    // A passive cut-scene keeps the game's music.
    if (mPassive || mApp == nullptr || mApp->mMusicInterface == nullptr)
        return;
    mApp->mMusicInterface->FadeOutAll(true, 0.004);
}

bool Intro::IsFinished()
{
    // The clips must be gone as well, so a skipped video counts as finished only after the next
    // Update has destroyed them. A layout has no clips and ends when its clock in mFadeLevel
    // reaches mDuration.
    return mClip == nullptr && mAlphaClip == nullptr && (mFinished || mDuration <= mFadeLevel);
}

void Intro::DestroyClips()
{
    Platform::VideoManager* manager = GetIntroVideoManager();
    if (manager == nullptr)
        return;
    // Kept for DrawSubtitle, which needs a time after the clip is gone.
    if (mClip != nullptr)
        mVideoTime = static_cast<float>(mClip->GetTime());
    manager->DestroyClip(mClip);
    manager->DestroyClip(mAlphaClip);
    mClip = nullptr;
    mAlphaClip = nullptr;
}

void Intro::Stop()
{
    mStopped = true;
    for (Platform::VideoClip* clip : {mClip, mAlphaClip})
        if (clip != nullptr)
            clip->Stop();
    DestroyClips();
}

Image* Intro::GetFramePicture(int which)
{
    // TakeFrame flips mUseSecond after writing, so it marks the picture to be written next, which
    // holds the older frame. Thus 0 gives the older picture and any other value the newest.
    // Without smoothing there is one picture: 0 gives that one and other values give null.
    MemoryImage* next = mUseSecond && mFrame2 != nullptr ? mFrame2.get() : mFrame.get();
    MemoryImage* other = mUseSecond ? mFrame.get() : mFrame2.get();
    return which == 0 ? next : other;
}

void Intro::Update(float elapsed)
{
    if (IsLayoutMode())
        UpdateLayout(elapsed);
    else
        UpdateVideo(elapsed);
}

void Intro::UpdateLayout(float elapsed)
{
    float a = elapsed * 0.01f;
    // The layout's clock runs at 0.65 of the pace of the skip delay: an elapsed of 100 adds 0.65
    // here and takes 1 from the delay.
    mFadeLevel += 0.65f * a;
    mSkipDelay -= a;
    if (IsFinished())
        FadeOutMusic();
    mCursorTimer -= a;
    // A null name once the pointer has rested; MouseMove sets the timer to 2, which lasts for an
    // elapsed of 200.
    SetCursor(mCursorTimer <= 0 ? nullptr : "cursor");
}

void Intro::UpdateVideo(float elapsed)
{
    SetCursor("cursor");
    // Grows towards 1 between two frames; TakeFrame puts it back to 0 with each new frame and
    // tunes the rate.
    mBlend = std::min(1.0f, mBlend + mBlendRate * (elapsed * 0.03f));

    float e = elapsed * mSpeed;
    float s = e * 0.01f;
    // Stops at exactly 0, which the comparisons with 0 here, in TakeFrame and in Draw rely on.
    mDelay = std::max(0.0f, mDelay - s);

    if (mClip != nullptr && mDelay == 0)
    {
        if ((mClip->IsDone() && !mLoop) || mStopped)
        {
            mEnding = true;
            // A full-screen video ends at once. A passive one first lowers its fade level to 0
            // over several updates; without a fade-out the level is zeroed here, so it ends in
            // this same update.
            if (!mPassive)
            {
                mFinished = true;
            }
            else
            {
                if (!mFadeOut)
                    mFadeLevel = 0;
                mFadeLevel -= s;
                if (mFadeLevel <= 0)
                {
                    mFinished = true;
                    mFadeLevel = 0;
                }
            }
        }
        else
        {
            mFadeLevel = mFadeIn ? std::min(1.0f, mFadeLevel + s) : 1.0f;
        }
    }

    // Returns before the clips are advanced, since they no longer exist.
    if (mFinished)
    {
        DestroyClips();
        return;
    }

    // The clip's clock starts when the delay is over: subtitle times count from the start of the
    // delay, and the video would otherwise run on under the black screen.
    if (mClip != nullptr && mDelay == 0)
    {
        // With mWait set, the video creeps at a tenth of its pace until the fade-in is complete:
        // an elapsed of 100 at speed 1 advances it by 0.1 instead of 1.
        float step = mWait && mFadeLevel < 1 ? e * 0.001f : s;
        mLastVideoTime = static_cast<float>(mClip->GetTime());
        for (Platform::VideoClip* clip : {mClip, mAlphaClip})
            if (clip != nullptr)
                clip->Advance(static_cast<double>(step) * mTimeScale);
        mVideoTime = static_cast<float>(mClip->GetTime());
        // Time that runs backwards means the clip has started over.
        if (mLoop && mVideoTime < mLastVideoTime)
            mLooped = true;
    }
    // Counts down during the opening delay too, so the scene may be skippable before the video
    // starts.
    mSkipDelay -= s;
}

// Copies a frame into the picture and picks the alpha of each pixel from the first source that
// applies: the separate alpha frame, the value already in the picture, the lower half of a stacked
// frame, or 255.
void Intro::WriteFrame(MemoryImage& target, const Platform::VideoFrame& frame,
                       const Platform::VideoFrame* alpha)
{
    const int width = target.GetWidth();
    const int height = target.GetHeight();
    // A frame of another size than the picture is skipped; an alpha frame of another size is opaque.
    if (frame.GetWidth() != width || (mStackedAlpha ? frame.GetHeight() / 2 : frame.GetHeight()) != height)
        return;
    const bool opaque =
        alpha != nullptr && (alpha->GetWidth() != width || alpha->GetHeight() != frame.GetHeight());
    if (opaque)
        alpha = nullptr;
    // The alpha clip had no new frame this time, so the transparency written earlier stays and
    // only the colours change.
    const bool keepAlpha = alpha == nullptr && mAlphaClip != nullptr && !opaque;

    std::uint32_t* bits = target.GetBits();
    const std::uint8_t* rgb = frame.GetRgb();
    // Offset in bytes, at three per pixel: a stacked frame of 640 by 960 has its alpha half from
    // 480 * 640 * 3 = 921600 on.
    const std::size_t lowerHalf = static_cast<std::size_t>(frame.GetHeight() / 2) * width * 3;
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
    {
        const std::uint8_t* px = rgb + i * 3;
        std::uint32_t a = 255;
        if (alpha != nullptr)
            a = alpha->GetRgb()[i * 3];
        else if (keepAlpha)
            a = bits[i] >> 24;
        else if (mStackedAlpha)
            a = rgb[lowerHalf + i * 3];
        // Packed with alpha in the top byte, then the three colour bytes in order: 255 with 16, 32
        // and 48 gives 0xFF102030.
        bits[i] = a << 24 | static_cast<std::uint32_t>(px[0]) << 16 | static_cast<std::uint32_t>(px[1]) << 8 |
                  px[2];
    }
    target.NotifyBitsChanged();
}

void Intro::TakeFrame()
{
    if (GetIntroVideoManager() == nullptr || mClip == nullptr || mDelay != 0 || mFinished)
        return;
    Platform::VideoFrame* frame = mClip->GetNextFrame();
    Platform::VideoFrame* alpha = mAlphaClip != nullptr ? mAlphaClip->GetNextFrame() : nullptr;
    if (frame != nullptr)
    {
        // The size is known only from the first frame, so the pictures are made here. Smoothing
        // needs a second one, to keep the previous frame while the next is written.
        if (mFrame == nullptr)
        {
            int height = mStackedAlpha ? frame->GetHeight() / 2 : frame->GetHeight();
            mFrame = std::make_unique<MemoryImage>(mApp);
            mFrame->Create(frame->GetWidth(), height);
            if (mSmooth)
            {
                mFrame2 = std::make_unique<MemoryImage>(mApp);
                mFrame2->Create(frame->GetWidth(), height);
            }
        }
        // After a stop the last picture stays as it is, but the frames are still released below.
        if (!mStopped)
        {
            MemoryImage& target = mUseSecond && mFrame2 != nullptr ? *mFrame2 : *mFrame;
            WriteFrame(target, *frame, alpha);
            if (mFrame2 != nullptr)
                mUseSecond = !mUseSecond;
            // The blend had not reached its end when the next frame came, so it has to run faster.
            if (mBlend < 0.99f)
                mBlendRate += 0.05f;
            else if (mBlend > 1.01f)
                mBlendRate -= 0.05f;
            mBlend = 0;
        }
        // Released only now, because WriteFrame reads the pixels straight from the frame.
        mClip->ReleaseFrame(frame);
    }
    if (alpha != nullptr)
        mAlphaClip->ReleaseFrame(alpha);
}

void Intro::Draw(Graphics* g)
{
    // Done even when there is nothing to draw on, so that fetched frames keep being released.
    TakeFrame();
    if (g == nullptr)
        return;
    const int width = ScreenWidth();
    const int height = ScreenHeight();

    if (IsLayoutMode())
        DrawLayout(g);
    else if (mFrame != nullptr && mDelay == 0)
    {
        if (!mPassive)
        {
            g->DrawImageStretched(mFrame.get(), 0, 0, width, height);
        }
        else
        {
            g->SetTintImages(true);
            // Fade and opacity multiply: an opacity of 200 at half fade draws with alpha 100.
            // Tinting is on for this picture only.
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOpacity * mFadeLevel)));
            g->DrawImage(mFrame.get(), mDrawX, mDrawY);
            g->SetTintImages(false);
        }
    }
    if (mBorder != 0 && mDelay == 0)
        g->SetColor(Color(0, 0, 0, 128));
    DrawSubtitle(g);
    DrawSkipControl(g);
}

void Intro::DrawLayout(Graphics* g)
{
    if (mLoaded == 0)
        return;
    LoadImages();
    mAlpha = 255;
    // A passive cut-scene's layout stands where its owner places it, as its video would.
    mOriginX = mDrawX;
    mOriginY = mDrawY;
    // Full screen, the layout is all there is to see: its moving objects would otherwise smear
    // over what the screen held before.
    if (!mPassive)
    {
        g->SetColor(Color(0, 0, 0, 255));
        g->FillRect(0, 0, ScreenWidth(), ScreenHeight());
    }
    for (const auto& object : mObjects)
    {
        if (object->mTween == nullptr)
            continue;
        // The shared clock goes to each tween just before drawing, so a jump in MouseDown moves
        // all objects together. Objects without a tween are not drawn.
        object->mTween->mTime = mFadeLevel;
        DrawTweenedObject(g, object.get(), nullptr);
    }
}

void Intro::DrawSubtitle(Graphics* g)
{
    // Subtitles are shown one at a time in list order. Once the list is used up, the black screen
    // of the delay is not painted either.
    if (mSubtitle >= mSubtitles.size())
        return;
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    if (mDelay > 0)
    {
        g->SetColor(Color(0, 0, 0, 255));
        g->FillRect(0, 0, width, height);
    }
    float clock = mClip != nullptr ? static_cast<float>(mClip->GetTime()) : mVideoTime;
    // One continuous time over delay and video. With a delay of 3, one unit left gives 2, and half
    // a unit into the video gives 3.5.
    float t = mDelay > 0 ? mDelayTotal - mDelay : clock + mDelayTotal;
    const IntroSubtitle& subtitle = mSubtitles[mSubtitle];
    if (!subtitle.name.empty() && subtitle.start < t && t < subtitle.end && FONT_CORVANEMEDIUM != nullptr)
    {
        std::string text = Text(subtitle.name);
        // A name with no text in the language file is shown as it stands.
        if (text.empty())
            text = subtitle.name;
        g->SetFont(FONT_CORVANEMEDIUM);
        int boxWidth = width - 100;
        int x = width / 2 - boxWidth / 2;
        int lineSpacing = FONT_CORVANEMEDIUM->GetHeight();
        int h = g->GetWrappedStringHeight(boxWidth, text, lineSpacing, nullptr);
        // Half the fade time goes to each end. With start 2 and fade 1, alpha at 2.25 is 0.25 *
        // 200 / 0.5 = 100. A fade of 0 never divides, because t lies strictly between start and
        // end.
        float half = subtitle.fade / 2;
        int alpha = 200;
        if (t < subtitle.start + half)
            alpha = static_cast<int>((t - subtitle.start) * 200 / half);
        if (t > subtitle.end - half)
            alpha = static_cast<int>(alpha * (1 - (t - (subtitle.end - half)) / half));
        alpha = std::clamp(alpha, 0, 255);
        // On a screen 600 high with a border of 100 and text 40 high, y0 is 530: centred text
        // starts at 230, bottom text at 490, and other places at 0. During the delay the text is
        // always centred.
        int y0 = height - mBorder / 2 - h / 2;
        int y = 0;
        if (mDelay > 0 || subtitle.place == IntroSubtitle::CENTER)
            y = y0 - height / 2;
        else if (subtitle.place == IntroSubtitle::BOTTOM)
            y = y0 - h;
        // A shadow one pixel down and to the right, at half the alpha, drawn first so that the
        // text covers it.
        g->SetColor(Color(0, 0, 0, alpha / 2));
        g->DrawWrappedString(Rect(x + 1, y + 1, boxWidth, h), text, lineSpacing, 0, nullptr, -1, nullptr);
        int level = subtitle.black ? 0 : 255;
        g->SetColor(Color(level, level, level, alpha));
        g->DrawWrappedString(Rect(x, y, boxWidth, h), text, lineSpacing, 0, nullptr, -1, nullptr);
    }
    // Moves on by one entry per draw, so after a jump in time the outdated ones are passed over in
    // successive draws.
    if (t > subtitle.end)
        ++mSubtitle;
}

void Intro::DrawSkipControl(Graphics* g)
{
    // Stays hidden until the skip delay has run out, the same condition that KeyChar and MouseDown
    // apply.
    if (mFinished || !mCanSkip || mSkipDelay > 0 || FONT_CORVANEMEDIUM == nullptr)
        return;
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    g->SetFont(FONT_CORVANEMEDIUM);
    if (mName != "Survey")
    {
        std::string text = Text("SKIP");
        g->SetColor(mOverSkip ? Color(255, 255, 255, 255) : Color(128, 128, 128, 255));
        g->DrawString(text, width - g->GetStringWidth(text) - 5, height - 10);
    }
    else
    {
        std::string text = Text("OK");
        g->SetColor(mOverSkip ? Color(255, 0, 0, 255) : Color(255, 255, 255, 255));
        g->DrawString(text, width / 2 - g->GetStringWidth(text) / 2, height - 30);
    }
}

void Intro::MouseMove(int x, int y)
{
    // Only a real change of position brings the pointer back; a repeated report of the same place
    // does not.
    if (x != mMouseX || y != mMouseY)
    {
        mCursorTimer = 2;
        mMouseX = x;
        mMouseY = y;
    }
    mOverSkip = false;
    if (!mCanSkip)
        return;
    if (mName != "Survey")
    {
        if (FONT_CORVANEMEDIUM == nullptr)
            return;
        int textWidth = FONT_CORVANEMEDIUM->GetStringWidth(Text("SKIP"));
        // Matches where DrawSkipControl writes the text: on a screen 800 wide, a text of 60 reacts
        // beyond x = 735. Change both together.
        mOverSkip = x > ScreenWidth() - textWidth - 5 && y > ScreenHeight() - FONT_CORVANEMEDIUM->GetHeight();
    }
    else if (SceneObject* button = FindObject("Button"))
    {
        // Sampled on the layout's sheet, else the button's own picture: without a picture every
        // sample is 0 and the button could never be pressed.
        LoadImages();
        Image* picture = mSheet != nullptr ? mSheet.get() : OwnPicture(*button);
        mOverSkip = (button->SamplePixel(x, y, picture, this, false) & 0xFF) > 0;
    }
}

void Intro::SkipScene()
{
    if (IntroHost* host = GetIntroHost())
        host->StartFade(this);
    for (Platform::VideoClip* clip : {mClip, mAlphaClip})
        if (clip != nullptr)
            clip->Stop();
    // Ends the black screen of the delay. The clips are only stopped here; the next UpdateVideo
    // sees mFinished and destroys them.
    mDelay = 0;
    mFinished = true;
}

void Intro::KeyChar(char)
{
    if (mPassive)
        return;
    if (mSkipDelay <= 0 && mCanSkip)
        SkipScene();
}

void Intro::MouseDown(int, int, int)
{
    if (mOverSkip && mSkipDelay <= 0)
    {
        SkipScene();
        FadeOutMusic();
        return;
    }
    if (!IsLayoutMode())
        return;
    // The clock jumps to the next tween that has not started yet.
    float next = 0;
    bool found = false;
    // Looks for the earliest start still ahead: at time 3, with starts of 2, 5 and 8, the clock
    // goes to 5. Tweens without easing or length are ignored.
    for (const auto& object : mObjects)
    {
        const ObjectTween* tween = object->mTween.get();
        if (tween == nullptr || tween->mEasing.empty() || tween->mEnd <= tween->mStart ||
            tween->mStart <= mFadeLevel)
            continue;
        if (!found || tween->mStart < next)
            next = tween->mStart;
        found = true;
    }
    // Clicks before the clock has passed 1 do not jump, and neither do clicks when no tween is
    // left to start.
    if (found && mFadeLevel > 1)
        mFadeLevel = next;
}

} // namespace Tesk
