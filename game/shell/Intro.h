#pragma once

#include "CEventListener.h"
#include "IntroSettings.h"
#include "KivFile.h"
#include "SceneVideo.h"

#include <memory>
#include <string>

namespace Platform
{
class VideoClip;
class VideoFrame;
} // namespace Platform

namespace Tesk
{

class MemoryImage;

// One cut-scene: the video "Video/<name>.ogg" (with its alpha video "Video/<name>_.ogg" when
// there is one) and its settings and subtitles "Video/<name>.xml"; or, when a scene layout of
// that name exists, that layout's tween animation on a clock. Full screen it takes the input and
// the whole screen; passive it plays inside a picture (a VIDEO_ object, the aurora effect).
class Intro : public CEventListener, public KivFile, public SceneVideo
{
public:
    // The two reserved arguments are not used.
    Intro(TeskAppBase* app, const std::string& name, int musicId, int reserved, float reserved2,
          bool passive);
    // Stops and destroys the clips still open.
    ~Intro() override;

    // elapsed in update units of 10 ms.
    void Update(float elapsed) override;
    // A null g only takes the frame that is due.
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void KeyChar(char key) override;
    void MouseDown(int x, int y, int clickCount) override;

    bool IsFinished();
    void Stop();

    void SetPlacement(int x, int y) override
    {
        mDrawX = x;
        mDrawY = y;
    }
    void SetOpacity(float opacity) override { mOpacity = opacity; }
    Image* GetFramePicture(int which) override;
    float GetCrossFade() override { return mBlend; }

    bool mPassive;
    Platform::VideoClip* mClip = nullptr;
    Platform::VideoClip* mAlphaClip = nullptr;
    // Moved to a follow-up cut-scene (mNextVideo) by the owner that starts it.
    std::unique_ptr<MemoryImage> mFrame;
    std::unique_ptr<MemoryImage> mFrame2;
    bool mUseSecond = false;
    float mBlend = 0;
    float mBlendRate = 1;
    bool mStackedAlpha = false;
    // Video: opacity 0..1 of a passive cut-scene; layout: the layout clock.
    float mFadeLevel = 0;
    float mOpacity = 255;
    int mDrawX = 0;
    int mDrawY = 0;
    float mTimeScale = 1;
    std::string mNextVideo;
    float mNextTimeScale = 1;
    int mMusicId;
    int mMusicStarted = 0;
    float mDelay = 0;
    float mDelayTotal = 0;
    float mSkipDelay = 0;
    bool mCanSkip = false;
    bool mFadeIn = true;
    bool mFadeOut = true;
    bool mWait = false;
    bool mLoop = false;
    bool mSmooth = false;
    float mSpeed = 1;
    int mBorder = 0;
    // The subtitles of the settings file in time order; mSubtitle indexes the current one
    // (past the end: none).
    std::vector<IntroSubtitle> mSubtitles;
    std::size_t mSubtitle = 0;
    bool mOverSkip = false;
    int mMouseX = 0;
    int mMouseY = 0;
    float mCursorTimer = 0;
    bool mStopped = false;
    bool mEnding = false;
    bool mLooped = false;
    bool mFinished = false;
    float mLastVideoTime = 0;

private:
    bool IsLayoutMode() const { return !mOpenedVideo; }
    void UpdateLayout(float elapsed);
    void UpdateVideo(float elapsed);
    void TakeFrame();
    void WriteFrame(MemoryImage& target, const Platform::VideoFrame& frame,
                    const Platform::VideoFrame* alpha);
    // The layout's tweened objects at the layout clock.
    void DrawLayout(Graphics* g);
    void DrawSubtitle(Graphics* g);
    void DrawSkipControl(Graphics* g);
    void SkipScene();
    void DestroyClips();
    void FadeOutMusic();
    void SetCursor(const char* name);
    std::string Text(const std::string& id) const;
    int ScreenWidth() const;
    int ScreenHeight() const;

    // A video clip was opened at construction (else the cut-scene runs as a layout).
    bool mOpenedVideo = false;
    // The clip's clock as last read, for subtitles once the clip is gone.
    float mVideoTime = 0;
};

} // namespace Tesk
