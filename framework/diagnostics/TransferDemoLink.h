#pragma once
// What an HTTP transfer needs of the application's demo stream: while recording, each new result
// is written as a long record; while replaying, results come only from those records and no
// traffic happens. gTransferDemoLink is null when there is no application.

namespace Tesk
{

class Buffer;

class TransferDemoLink
{
public:
    virtual ~TransferDemoLink() = default;
    virtual bool IsPlayingDemo() = 0;
    virtual bool IsRecordingDemo() = 0;
    // Replay: true when the next record is due now, is a long record and has the given id; the
    // stream then stands after the record's header.
    virtual bool IsDemoRecordDue(int id) = 0;
    // Replay: the due record was read; the next record's header is read next time.
    virtual void ConsumeDemoRecord() = 0;
    // Recording: writes the header of a long record with the given id (update delta, flag, id).
    virtual void WriteDemoRecordHeader(int id) = 0;
    virtual Buffer& GetDemoBuffer() = 0;
};

extern TransferDemoLink* gTransferDemoLink;

} // namespace Tesk
