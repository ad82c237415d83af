#pragma once

#include "TransferDemoLink.h"

namespace Tesk
{

class TeskAppBase;

// The application's demo stream as HTTP transfers record and replay their results in it.
class AppTransferDemoLink : public TransferDemoLink
{
public:
    explicit AppTransferDemoLink(TeskAppBase& app) : mApp(app) {}

    bool IsPlayingDemo() override;
    bool IsRecordingDemo() override;
    bool IsDemoRecordDue(int id) override;
    void ConsumeDemoRecord() override;
    void WriteDemoRecordHeader(int id) override;
    Buffer& GetDemoBuffer() override;

private:
    TeskAppBase& mApp;
};

} // namespace Tesk
