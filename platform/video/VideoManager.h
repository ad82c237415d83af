#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{

class VideoClip;

// Owns the clips and the one worker thread that decodes them. Started with the first clip a
// program plays and stopped (the worker joined) when it is destroyed.
class VideoManager
{
public:
    VideoManager();
    ~VideoManager();
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    // Null when the file cannot be read or holds no usable Theora stream. Read with the
    // system's file functions (not the pak archive).
    VideoClip* CreateClip(const std::string& path);
    VideoClip* CreateClipFromBytes(std::vector<std::uint8_t> bytes);
    // Waits until the worker has let go of the clip, then deletes it. Null is ignored.
    void DestroyClip(VideoClip* clip);

    // Headless runs (tests, tools): taking a frame first waits for the worker to decode up to the
    // clock, so what is shown does not depend on the machine's speed.
    void SetWaitForFrames(bool wait) { mWaitForFrames = wait; }
    bool GetWaitForFrames() const { return mWaitForFrames; }

    std::size_t GetClipCount();

    // Tells the worker that a clip may want decoding.
    void Wake();

private:
    VideoClip* Register(std::unique_ptr<VideoClip> clip);
    void Run();
    VideoClip* PickClip();

    std::mutex mMutex;
    std::condition_variable mLetGo;
    // The worker sleeps on mWork while no clip wants decoding.
    std::mutex mWakeMutex;
    std::condition_variable mWork;
    std::vector<std::unique_ptr<VideoClip>> mClips;
    VideoClip* mBusy = nullptr;
    std::size_t mNext = 0;
    std::atomic<bool> mQuit = false;
    bool mWakeUp = false;
    bool mWaitForFrames = false;
    std::thread mWorker;
};

} // namespace Platform
