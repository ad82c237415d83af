// Waits for other threads' work that a demo replays: a handle registered while recording or
// playing gets a number, and the update at which a wait for it ended is recorded with that number.
// In playback the wait ends at the recorded update, however early the work is done.
#include "PlatformThreads.h"
#include "TeskAppBase.h"

namespace Tesk
{

namespace
{

constexpr int RECORD_WAIT_COMPLETED = 22;

} // namespace

void TeskAppBase::DemoRegisterHandle(Platform::Waitable* handle)
{
    if ((mRecordingDemo || mPlayingDemo) && mDemoHandleIds.find(handle) == mDemoHandleIds.end())
        mDemoHandleIds[handle] = mDemoHandleCount++;
}

DWORD TeskAppBase::WaitForObject(Platform::Waitable* handle)
{
    if (handle == nullptr)
        return WAIT_FAILED;
    handle->Wait();
    if (mRecordingDemo || mPlayingDemo)
        mDemoHandleIds.erase(handle);
    return WAIT_OBJECT_0;
}

bool TeskAppBase::DemoWaitForObject(Platform::Waitable* handle)
{
    if (handle == nullptr)
        return false;
    auto registered = mDemoHandleIds.find(handle);
    if (mPlayingDemo)
    {
        if (!DemoRecordDue(RECORD_WAIT_COMPLETED) || !DemoStreamHolds(32))
            return false;
        // The record may be another handle's: it stays for that one.
        int start = mDemoBuffer.mReadBitPos;
        int number = mDemoBuffer.ReadInt32();
        if (registered == mDemoHandleIds.end() || registered->second != number)
        {
            mDemoBuffer.mReadBitPos = start;
            return false;
        }
        mDemoNeedHeader = true;
        handle->Wait();
        mDemoHandleIds.erase(registered);
        return true;
    }

    if (!handle->IsSignalled())
        return false;
    if (mRecordingDemo && registered != mDemoHandleIds.end())
    {
        DemoWriteRecordHeader(false, RECORD_WAIT_COMPLETED);
        mDemoBuffer.WriteInt32(registered->second);
        mDemoHandleIds.erase(registered);
    }
    return true;
}

} // namespace Tesk
