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
    {
        std::lock_guard lock(mMutex);
        mQuit = true;
    }
    mWork.notify_all();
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
        mWakeUp = true;
    }
    mWork.notify_one();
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

// Without the manager's lock, so that a clip may call it while holding its own: a wake-up that
// slips in just before the worker waits costs at most one idle period.
void VideoManager::Wake()
{
    mWakeUp = true;
    mWork.notify_one();
}

VideoClip* VideoManager::PickClip()
{
    for (std::size_t i = 0; i < mClips.size(); ++i)
    {
        VideoClip* clip = mClips[(mNext + i) % mClips.size()].get();
        if (clip->WantsDecoding())
        {
            mNext = (mNext + i + 1) % mClips.size();
            return clip;
        }
    }
    return nullptr;
}

void VideoManager::Run()
{
    std::unique_lock lock(mMutex);
    while (!mQuit)
    {
        VideoClip* clip = PickClip();
        if (clip == nullptr)
        {
            mWork.wait_for(lock, std::chrono::milliseconds(50), [this] { return mQuit || mWakeUp; });
            mWakeUp = false;
            continue;
        }
        mBusy = clip;
        lock.unlock();
        clip->DecodeStep();
        lock.lock();
        mBusy = nullptr;
        mLetGo.notify_all();
    }
}

} // namespace Platform
