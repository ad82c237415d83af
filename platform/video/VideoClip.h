#pragma once

#include "VideoFrame.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform
{

class TheoraStream;
class VideoManager;

// One playing video. The caller drives its clock and takes the frames that are due; the
// manager's worker decodes ahead into a small queue. Every call is made from one thread (the
// game's main thread); the worker shares only the queue and the end state, under the clip's lock.
class VideoClip
{
public:
    // Frames decoded ahead of the clock.
    static constexpr int kQueueFrames = 4;
    // A frame due longer ago than this is dropped unseen.
    static constexpr double kLateSeconds = 0.1;

    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    double GetFrameSeconds() const { return mFrameSeconds; }

    void Play();
    // Holds the clock and the decoding.
    void Stop();
    bool IsPlaying() const;
    // At its end the clip starts again and its clock wraps to the start.
    void SetAutoRestart(bool restart);
    void Advance(double seconds);
    // Seconds into the current pass.
    double GetTime() const;
    // The last frame was shown for its time and the clip does not restart (or its stream broke).
    // Waits for the worker as GetNextFrame does when the manager waits for frames.
    bool IsDone();
    // The frame due at the clock, late frames dropped on the way; null when none is due. The
    // caller gives it back with ReleaseFrame before taking the next.
    VideoFrame* GetNextFrame();
    void ReleaseFrame(VideoFrame* frame);

private:
    friend class VideoManager;

    VideoClip(VideoManager* manager, std::unique_ptr<TheoraStream> stream);
    // Worker side.
    bool WantsDecoding() const;
    void DecodeStep();
    // Waits (bounded) for the worker to decode up to the clock.
    void WaitForDue(std::unique_lock<std::mutex>& lock);
    bool DueKnown() const;
    void DropPassedFrames();

    VideoManager* mManager;
    // Only the worker touches the stream once the clip is registered.
    std::unique_ptr<TheoraStream> mStream;
    int mWidth;
    int mHeight;
    double mFrameSeconds;

    mutable std::mutex mMutex;
    std::condition_variable mDecoded;
    std::vector<std::unique_ptr<VideoFrame>> mFree;
    std::deque<std::unique_ptr<VideoFrame>> mReady;
    std::unique_ptr<VideoFrame> mTaken;
    bool mPlaying = false;
    bool mAutoRestart = false;
    double mTime = 0;
    std::int64_t mClockPass = 0;
    std::int64_t mDecodePass = 0;
    // Length of a pass, known once the worker reached the end; negative before.
    double mDuration = -1;
    bool mEnded = false;
    std::int64_t mLastIndex = -1;
    bool mFramesThisPass = false;
};

} // namespace Platform
