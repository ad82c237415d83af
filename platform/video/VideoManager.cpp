/*
 * Runs one worker thread that gives the clips one decoding step at a time, in turn, while other
 * calls add and remove clips. mMutex guards the list and mBusy, the clip being decoded; mWakeMutex
 * guards just the wake-up flag. PickClip takes a clip's lock under mMutex, so code holding a
 * clip's lock must not take mMutex.
 */
#include "VideoManager.h"

#include "TheoraStream.h"
#include "VideoClip.h"
#include "VideoSource.h"

#include <algorithm>
#include <chrono>

namespace Platform
{

VideoManager::VideoManager() : mWorker([this] { Run(); }) {}

VideoManager::~VideoManager()
{
    // The worker is joined before the members are destroyed, so no clip goes while it is being
    // decoded.
    mQuit = true;
    Wake();
    mWorker.join();
}

VideoClip* VideoManager::CreateClip(const std::string& path)
{
    std::unique_ptr<VideoSource> source = VideoSource::FromFile(path);
    if (source == nullptr)
        return nullptr;
    auto stream = std::make_unique<TheoraStream>(std::move(source));
    if (!stream->Open())
        return nullptr;
    return Register(std::unique_ptr<VideoClip>(new VideoClip(this, std::move(stream))));
}

VideoClip* VideoManager::CreateClipFromBytes(std::vector<std::uint8_t> bytes)
{
    auto stream = std::make_unique<TheoraStream>(VideoSource::FromBytes(std::move(bytes)));
    if (!stream->Open())
        return nullptr;
    return Register(std::unique_ptr<VideoClip>(new VideoClip(this, std::move(stream))));
}

VideoClip* VideoManager::Register(std::unique_ptr<VideoClip> clip)
{
    VideoClip* result = clip.get();
    {
        std::lock_guard lock(mMutex);
        mClips.push_back(std::move(clip));
    }
    Wake();
    return result;
}

void VideoManager::DestroyClip(VideoClip* clip)
{
    std::unique_ptr<VideoClip> owned;
    {
        std::unique_lock lock(mMutex);
        auto it =
            std::find_if(mClips.begin(), mClips.end(), [clip](const auto& c) { return c.get() == clip; });
        if (it == mClips.end())
            return;
        // Out of the list first, so the worker cannot pick the clip again; the wait then gives up
        // mMutex so that the worker can clear mBusy. The clip is deleted on return, after the lock
        // is released.
        owned = std::move(*it);
        mClips.erase(it);
        mLetGo.wait(lock, [this, clip] { return mBusy != clip; });
    }
}

std::size_t VideoManager::GetClipCount()
{
    std::lock_guard lock(mMutex);
    return mClips.size();
}

// Takes only the wake-up lock, under which nothing else is locked: a clip may call it while
// holding its own lock.
void VideoManager::Wake()
{
    {
        std::lock_guard wake(mWakeMutex);
        // The flag keeps a wake-up that comes after PickClip found nothing but before the worker
        // sleeps.
        mWakeUp = true;
    }
    mWork.notify_one();
}

VideoClip* VideoManager::PickClip()
{
    for (std::size_t i = 0; i < mClips.size(); ++i)
    {
        VideoClip* clip = mClips[(mNext + i) % mClips.size()].get();
        if (clip->WantsDecoding())
        {
            // With 3 clips and mNext 2 the order tried is 2, 0, 1; picking 0 sets mNext to 1. The
            // modulo also brings mNext back into range after a clip was erased.
            mNext = (mNext + i + 1) % mClips.size();
            return clip;
        }
    }
    return nullptr;
}

void VideoManager::Run()
{
    while (!mQuit)
    {
        VideoClip* clip = nullptr;
        {
            std::lock_guard lock(mMutex);
            clip = PickClip();
            // Set under the same lock as the pick, so DestroyClip cannot slip in between.
            mBusy = clip;
        }
        if (clip == nullptr)
        {
            std::unique_lock wake(mWakeMutex);
            mWork.wait_for(wake, std::chrono::milliseconds(50), [this] { return mQuit || mWakeUp; });
            mWakeUp = false;
            continue;
        }
        clip->DecodeStep();
        {
            std::lock_guard lock(mMutex);
            mBusy = nullptr;
        }
        mLetGo.notify_all();
    }
}

} // namespace Platform
