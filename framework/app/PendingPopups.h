#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Tesk
{

// Popups asked for on threads other than the main one, kept until the main thread shows them: the
// window system's boxes are the main thread's (SDL keeps data for each thread that calls it and
// frees it only for threads it started itself).
class PendingPopups
{
public:
    void Add(std::wstring text);
    // The texts added since the last call, oldest first.
    std::vector<std::wstring> Take();
    // Whether a text waits; cheap enough for every step of the main loop.
    bool Any() const { return mAny; }

private:
    std::mutex mLock;
    std::vector<std::wstring> mTexts;
    std::atomic<bool> mAny{false};
};

} // namespace Tesk
