/*
 * Passes a fixed pool of frames between the thread that shows a video and the worker that decodes
 * it. A frame goes from mFree through DecodeStep to mReady, through GetNextFrame to mTaken, and
 * back to mFree through ReleaseFrame; late ones go straight from mReady to mFree. Frames are
 * matched to the clock by pass number first and time second, which keeps a looping clip in order.
 * mMutex guards the queues and the clock, but is let go while decoding, rewinding and converting
 * colours.
 */
#include "VideoClip.h"

#include "TheoraStream.h"
#include "VideoManager.h"

#include <chrono>
#include <cmath>

namespace Platform
{

namespace
{

// Clock steps of 10 ms add up to a frame's time only within rounding.
constexpr double kEpsilon = 1e-6;
// A headless wait for the worker gives up after this; the frame is then simply not there yet.
constexpr auto kMaxWait = std::chrono::seconds(5);

} // namespace

// The stream must already be open, as its size and frame time are read here. They come from
// mStream, which is declared ahead of them and so is set first; the parameter is empty by then.
VideoClip::VideoClip(VideoManager* manager, std::unique_ptr<TheoraStream> stream)
    : mManager(manager), mStream(std::move(stream)), mWidth(mStream->GetWidth()),
      mHeight(mStream->GetHeight()), mFrameSeconds(mStream->GetFrameSeconds())
{
    for (int i = 0; i < kQueueFrames; ++i)
        mFree.push_back(std::make_unique<VideoFrame>());
}

// Defined here because the header only forward-declares TheoraStream, and deleting it needs the
// whole type.
VideoClip::~VideoClip() = default;

void VideoClip::Play()
{
    {
        std::lock_guard lock(mMutex);
        mPlaying = true;
    }
    mManager->Wake();
}

void VideoClip::Stop()
{
    std::lock_guard lock(mMutex);
    mPlaying = false;
    mDecoded.notify_all();
}

bool VideoClip::IsPlaying() const
{
    std::lock_guard lock(mMutex);
    return mPlaying;
}

void VideoClip::SetAutoRestart(bool restart)
{
    std::lock_guard lock(mMutex);
    mAutoRestart = restart;
}

void VideoClip::Advance(double seconds)
{
    {
        std::lock_guard lock(mMutex);
        if (!mPlaying)
            return;
        mTime += seconds;
        // The duration stays negative until the worker has reached the end once, so the clock
        // cannot wrap before that.
        if (mAutoRestart && !mEnded && mDuration > 0 && mTime >= mDuration - kEpsilon)
        {
            // With a duration of 2 s, a clock at 4.5 s makes 2 passes and lands on 0.5 s. At
            // 1.9999995 s the epsilon already counts 1 pass, and max turns the slightly negative
            // rest into 0.
            double passes = std::floor((mTime + kEpsilon) / mDuration);
            mTime = std::max(0.0, mTime - passes * mDuration);
            mClockPass += static_cast<std::int64_t>(passes);
        }
    }
    mManager->Wake();
}

double VideoClip::GetTime() const
{
    std::lock_guard lock(mMutex);
    return mTime;
}

bool VideoClip::IsDone()
{
    std::unique_lock lock(mMutex);
    // Waiting here too puts the end on the same step of the clock in every headless run, however
    // far behind the worker is.
    if (mManager->GetWaitForFrames())
        WaitForDue(lock);
    return mEnded && mReady.empty() && mTime + kEpsilon >= mDuration;
}

bool VideoClip::DueKnown() const
{
    if (mEnded || !mPlaying || mFree.empty())
        return true;
    if (mReady.empty())
        return false;
    const VideoFrame& last = *mReady.back();
    // Frames are queued in order, so a last one beyond the clock means that whatever is due is
    // already here.
    return last.mPass > mClockPass || (last.mPass == mClockPass && last.mTime > mTime + kEpsilon);
}

void VideoClip::WaitForDue(std::unique_lock<std::mutex>& lock)
{
    // Dropping late frames makes room for the worker, which may then bring the due one.
    auto deadline = std::chrono::steady_clock::now() + kMaxWait;
    for (;;)
    {
        DropPassedFrames();
        mManager->Wake();
        if (DueKnown() || mDecoded.wait_until(lock, deadline) == std::cv_status::timeout)
            return;
    }
}

void VideoClip::DropPassedFrames()
{
    while (!mReady.empty())
    {
        const VideoFrame& front = *mReady.front();
        // At 1.00 s a frame of 0.88 s is dropped and one of 0.92 s is kept.
        bool passed = front.mPass < mClockPass ||
                      (front.mPass == mClockPass && front.mTime < mTime - kLateSeconds - kEpsilon);
        if (!passed)
            return;
        mFree.push_back(std::move(mReady.front()));
        mReady.pop_front();
    }
}

VideoFrame* VideoClip::GetNextFrame()
{
    VideoFrame* frame = nullptr;
    {
        std::unique_lock lock(mMutex);
        if (mManager->GetWaitForFrames())
            WaitForDue(lock);
        else
            DropPassedFrames();
        if (mTaken == nullptr && !mReady.empty())
        {
            const VideoFrame& front = *mReady.front();
            // The next pass's frame at 0 s would look long due, so the pass must match too.
            if (front.mPass == mClockPass && front.mTime <= mTime + kEpsilon)
            {
                mTaken = std::move(mReady.front());
                mReady.pop_front();
                frame = mTaken.get();
            }
        }
    }
    mManager->Wake();
    // The taken frame is in neither queue, so the worker cannot reach it and the conversion needs
    // no lock.
    if (frame != nullptr)
    {
        frame->mRgb.resize(static_cast<std::size_t>(frame->GetWidth()) * frame->GetHeight() * 3);
        ConvertToRgb(frame->mPicture, frame->mRgb.data());
    }
    return frame;
}

void VideoClip::ReleaseFrame(VideoFrame* frame)
{
    {
        std::lock_guard lock(mMutex);
        // A second release of the same frame finds mTaken empty and does nothing.
        if (frame == nullptr || frame != mTaken.get())
            return;
        mFree.push_back(std::move(mTaken));
    }
    mManager->Wake();
}

bool VideoClip::WantsDecoding() const
{
    std::lock_guard lock(mMutex);
    return mPlaying && !mEnded && !mFree.empty();
}

void VideoClip::DecodeStep()
{
    std::unique_ptr<VideoFrame> frame;
    {
        // Checked again because Stop may have come since WantsDecoding answered.
        std::lock_guard lock(mMutex);
        if (!mPlaying || mEnded || mFree.empty())
            return;
        frame = std::move(mFree.back());
        mFree.pop_back();
    }
    std::int64_t index = 0;
    TheoraStream::Result result = mStream->Next(frame->mPicture, index);

    std::unique_lock lock(mMutex);
    if (result == TheoraStream::Result::Frame)
    {
        frame->mIndex = index;
        frame->mTime = static_cast<double>(index) * mFrameSeconds;
        frame->mPass = mDecodePass;
        mLastIndex = std::max(mLastIndex, index);
        mFramesThisPass = true;
        mReady.push_back(std::move(frame));
        mDecoded.notify_all();
        return;
    }
    mFree.push_back(std::move(frame));
    if (result == TheoraStream::Result::Pending)
        return;
    // A last index of 49 at 0.04 s a frame gives 2 s. A stream without a picture gives 0, on which
    // Advance does not wrap.
    if (mDuration < 0)
        mDuration = static_cast<double>(mLastIndex + 1) * mFrameSeconds;
    // A pass without a frame would only loop on the spot.
    bool restart = result == TheoraStream::Result::End && mAutoRestart && mFramesThisPass;
    if (restart)
    {
        // Rewinding reads the source, so the lock is let go to keep the showing thread from
        // waiting on it.
        lock.unlock();
        restart = mStream->Rewind();
        lock.lock();
    }
    if (restart)
    {
        ++mDecodePass;
        mFramesThisPass = false;
    }
    else
    {
        mEnded = true;
    }
    mDecoded.notify_all();
}

} // namespace Platform
