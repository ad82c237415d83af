// Reads of outside state that a demo records and replays: file existence, contents and write
// results, buffers and values, checkpoints. While recording each writes its record; in playback
// each answers with the recorded value. A playback whose next record is not the one asked for
// (a damaged file, or a run that took another path) is answered from the live source instead and
// the record is left where it is.
#include "PakFile.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "PlatformSystem.h"
#include "TeskAppBase.h"

namespace Tesk
{

namespace
{

// These numbers are written into the stream and matched in playback, so changing one makes
// existing recordings stop matching at that record.
enum ValueRecord
{
    RECORD_FILE_EXISTS = 14,
    RECORD_FILE_READ = 15,
    RECORD_FILE_WRITTEN = 16,
    RECORD_BUFFER = 18,
    RECORD_STRING_CHECKPOINT = 19,
    RECORD_INTEGER_CHECKPOINT = 20
};

} // namespace

// Existence is tested by opening the file for reading through the pak layer and closing it again.
// The record is a single bit after the header.
bool TeskAppBase::FileExists(const std::string& path)
{
    if (mPlayingDemo)
    {
        // Once the user has closed the run, the answer comes from neither the stream nor the disk.
        if (mClosedByUser)
            return true;
        if (DemoTakeRecord(RECORD_FILE_EXISTS) && DemoStreamHolds(1))
            return mDemoBuffer.ReadBits(1, false) != 0;
    }
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    bool found = file != nullptr;
    if (file != nullptr)
        PakFileClose(file);
    if (mRecordingDemo)
    {
        DemoWriteRecordHeader(false, RECORD_FILE_EXISTS);
        mDemoBuffer.WriteBits(found ? 1 : 0, 1);
    }
    return found;
}

// The record is a found bit and, for a found file, a 32-bit byte count and the contents. Callers
// must pass the same noDemo when recording and when playing, or the stream holds a record nobody
// asks for, or lacks one that is. When the file is not found, out keeps its old contents.
bool TeskAppBase::ReadBufferFromFile(const std::string& path, Buffer& out, bool noDemo)
{
    if (mPlayingDemo && !noDemo)
    {
        if (mClosedByUser)
            return false;
        if (DemoTakeRecord(RECORD_FILE_READ) && DemoStreamHolds(1))
        {
            if (mDemoBuffer.ReadBits(1, false) == 0)
                return false;
            // From here on the record has been partly read, so a stream that ends early fails the
            // call instead of falling through to the live file.
            if (!DemoStreamHolds(32))
                return false;
            int length = mDemoBuffer.ReadInt32();
            // The size is worked out in 64 bits because length * 8 no longer fits an int for large
            // counts: 300000000 bytes are 2400000000 bits. The check comes before out is reset, so
            // a short stream leaves the caller's data alone.
            if (!DemoStreamHolds(length < 0 ? -1 : int64_t{length} * 8))
                return false;
            out.Reset();
            for (int i = 0; i < length; ++i)
                out.WriteByte(mDemoBuffer.ReadByte());
            return true;
        }
    }

    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    bool found = file != nullptr;
    std::vector<uint8_t> bytes;
    if (found)
    {
        // Read to the real end rather than trusting a size told beforehand.
        uint8_t chunk[65536];
        int got;
        // A read shorter than the chunk does not end the loop; only a zero or negative result
        // does.
        while ((got = PakFileRead(chunk, 1, sizeof(chunk), file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        PakFileClose(file);
        out.Reset();
        out.SetData(bytes);
    }
    if (mRecordingDemo && !noDemo)
    {
        DemoWriteRecordHeader(false, RECORD_FILE_READ);
        mDemoBuffer.WriteBits(found ? 1 : 0, 1);
        if (found)
        {
            mDemoBuffer.WriteInt32(static_cast<int>(bytes.size()));
            mDemoBuffer.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
    return found;
}

// Playback never touches the disk: it returns the recorded result, or true when there is no
// matching record. Otherwise a negative length, or null data with a length above zero, counts as a
// failed write, while null data with length zero writes an empty file.
bool TeskAppBase::WriteBytesToFile(const std::string& path, const void* data, int length)
{
    if (mPlayingDemo)
    {
        if (mClosedByUser)
            return true;
        if (DemoTakeRecord(RECORD_FILE_WRITTEN) && DemoStreamHolds(1))
            return mDemoBuffer.ReadBits(1, false) != 0;
        return true;
    }

    bool written = false;
    if (length >= 0 && (data != nullptr || length == 0))
    {
        MakeDirectories(ExtractFileDir(path, false));
        Platform::SafeFileWriter writer;
        // The chain stops at the first failure, so Commit runs only after the whole block has been
        // written.
        written = writer.Open(path) && writer.Write(data, static_cast<size_t>(length)) && writer.Commit();
    }
    if (!written)
        Platform::DebugOutput("Could not write the file " + path + "\n");
    if (mRecordingDemo)
    {
        // Failures are recorded too, so that playback takes the same branch as the recorded run.
        DemoWriteRecordHeader(false, RECORD_FILE_WRITTEN);
        mDemoBuffer.WriteBits(written ? 1 : 0, 1);
    }
    return written;
}

bool TeskAppBase::WriteBufferToFile(const std::string& path, const Buffer& buffer)
{
    return WriteBytesToFile(path, buffer.GetData(), buffer.GetByteCount());
}

// Nothing is recorded here: playback leaves the disk alone and reports success.
bool TeskAppBase::EraseFile(const std::string& path)
{
    if (mPlayingDemo)
        return true;
    return Platform::DeleteFile(path);
}

// Works in both directions: recording copies data into the stream, playback replaces data with the
// recorded bytes. If no matching record comes, or its length does not fit the rest of the stream,
// data keeps the live contents.
void TeskAppBase::DemoSyncBuffer(Buffer& data)
{
    if (mRecordingDemo)
    {
        DemoWriteRecordHeader(false, RECORD_BUFFER);
        mDemoBuffer.WriteInt32(data.GetByteCount());
        mDemoBuffer.WriteBytes(data.GetData(), data.GetByteCount());
    }
    else if (mPlayingDemo && !mClosedByUser && DemoTakeRecord(RECORD_BUFFER) && DemoStreamHolds(32))
    {
        int length = mDemoBuffer.ReadInt32();
        if (!DemoStreamHolds(length < 0 ? -1 : int64_t{length} * 8))
            return;
        data.Reset();
        for (int i = 0; i < length; ++i)
            data.WriteByte(mDemoBuffer.ReadByte());
    }
}

// The value passes through a temporary buffer that DemoSyncBuffer may replace. Outside playback,
// or without a matching record, the read returns the value just written, so no case needs its own
// branch. The bool and string versions work the same way.
void TeskAppBase::DemoSyncInt(int& value)
{
    Buffer buffer;
    buffer.WriteInt32(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadInt32();
}

void TeskAppBase::DemoSyncBool(bool& value)
{
    Buffer buffer;
    buffer.WriteBool(value);
    DemoSyncBuffer(buffer);
    value = buffer.ReadBool();
}

void TeskAppBase::DemoSyncString(std::string& text)
{
    Buffer buffer;
    buffer.WriteCountedString(text);
    DemoSyncBuffer(buffer);
    text = buffer.ReadCountedString();
}

// Playback does not compare the text; it only steps over it. For "abc" it reads the 16-bit count 3
// and moves the read position on by 24 bits, to where the next record starts.
void TeskAppBase::DemoCheckpointString(const std::string& text)
{
    if (mRecordingDemo)
    {
        DemoWriteRecordHeader(false, RECORD_STRING_CHECKPOINT);
        mDemoBuffer.WriteCountedString(text);
    }
    else if (mPlayingDemo && !mClosedByUser && DemoTakeRecord(RECORD_STRING_CHECKPOINT) &&
             DemoStreamHolds(16))
    {
        int length = mDemoBuffer.ReadInt16();
        if (DemoStreamHolds(length < 0 ? -1 : int64_t{length} * 8))
            mDemoBuffer.mReadBitPos += length * 8;
    }
}

// In playback the number read is dropped; the read is needed to move past it to the next record.
void TeskAppBase::DemoCheckpointInt(int value)
{
    if (mRecordingDemo)
    {
        DemoWriteRecordHeader(false, RECORD_INTEGER_CHECKPOINT);
        mDemoBuffer.WriteInt32(value);
    }
    else if (mPlayingDemo && !mClosedByUser && DemoTakeRecord(RECORD_INTEGER_CHECKPOINT) &&
             DemoStreamHolds(32))
        mDemoBuffer.ReadInt32();
}

} // namespace Tesk
