#include "AppTransferDemoLink.h"

#include "TeskAppBase.h"

namespace Tesk
{

bool AppTransferDemoLink::IsPlayingDemo()
{
    return mApp.mPlayingDemo;
}

bool AppTransferDemoLink::IsRecordingDemo()
{
    return mApp.mRecordingDemo;
}

// The record stays unread until the transfer it belongs to takes it, so a record of another
// transfer waits for that one.
bool AppTransferDemoLink::IsDemoRecordDue(int id)
{
    return mApp.DemoRecordDue(id);
}

void AppTransferDemoLink::ConsumeDemoRecord()
{
    mApp.mDemoNeedHeader = true;
}

void AppTransferDemoLink::WriteDemoRecordHeader(int id)
{
    mApp.DemoWriteRecordHeader(false, id);
}

Buffer& AppTransferDemoLink::GetDemoBuffer()
{
    return mApp.mDemoBuffer;
}

} // namespace Tesk
