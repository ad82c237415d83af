/*
 * Puts a recording and its checkpoint file into a folder as a pair. KeepRecording reads the
 * finished recording, then takes a KeptRecording through Open, Write and Commit in that order,
 * stopping at the first failure. Two renames cannot be one step, so Commit keeps the old
 * recording's bytes in memory to undo the first when the second fails.
 */
#include "KeptRecording.h"

#include "DemoFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace PlayThrough
{

namespace
{

bool Fail(const std::string& path, const std::string& reason, std::string& error)
{
    error = "cannot write " + path + ": " + reason;
    return false;
}

// Writes `bytes` into the open writer's temporary and flushes them.
bool WriteWhole(Platform::SafeFileWriter& writer, const std::string& path, const std::string& bytes,
                std::string& error)
{
    if (!writer.Write(bytes))
        return Fail(path, writer.FailureReason(), error);
    // Written bytes may still sit in the stream's buffer; flushing brings out a write error now,
    // while neither file has been renamed.
    if (std::fflush(writer.Stream()) != 0)
        return Fail(path, std::strerror(errno), error);
    return true;
}

// Puts `previous` back at `path`, or removes what is there when nothing was; empty, or the reason
// it could not.
std::string PutBack(const std::string& path, const std::optional<std::string>& previous)
{
    std::string failure;
    if (previous ? Platform::WriteWholeFile(path, *previous, &failure) : Platform::DeleteFile(path))
        return {};
    return previous ? failure : std::strerror(errno);
}

} // namespace

bool KeptRecording::Open(const std::string& folder, std::string& error)
{
    mFolder = folder;
    for (auto [writer, name] :
         {std::pair{&mRecording, kRecordingName}, std::pair{&mCheckpoints, kCheckpointsName}})
    {
        const std::string path = folder + "/" + name;
        if (!writer->Open(path))
            return Fail(path, writer->FailureReason(), error);
    }
    return true;
}

bool KeptRecording::Write(const std::string& recording, const std::vector<Checkpoint>& checkpoints,
                          std::string& error)
{
    return WriteWhole(mRecording, mFolder + "/" + kRecordingName, recording, error) &&
           WriteWhole(mCheckpoints, mFolder + "/" + kCheckpointsName, FormatCheckpoints(checkpoints), error);
}

bool KeptRecording::Commit(std::string& error)
{
    const std::string recordingPath = mFolder + "/" + kRecordingName;
    const std::string checkpointsPath = mFolder + "/" + kCheckpointsName;
    std::optional<std::string> previous;
    Platform::FileInfo info;
    // An unset `previous` means that no recording was there, and PutBack then deletes instead of
    // writing. An existing file that cannot be read stops here, before the first rename, because
    // it could not be restored later.
    if (Platform::GetFileInfo(recordingPath, &info) &&
        !Platform::ReadWholeFile(recordingPath, &previous.emplace(), Tesk::MAX_DEMO_FILE_BYTES))
        return Fail(recordingPath, "the recording there cannot be read to be put back on a failure", error);
    if (!mRecording.Commit())
        return Fail(recordingPath, mRecording.FailureReason(), error);
    if (mCheckpoints.Commit())
        return true;
    // The reason for the failed commit is stored first; a failed restore is only added to it, so
    // the caller sees both.
    Fail(checkpointsPath, mCheckpoints.FailureReason(), error);
    const std::string notPutBack = PutBack(recordingPath, previous);
    if (!notPutBack.empty())
        error += "; the new recording stays, as it cannot be put back: " + notPutBack;
    return false;
}

bool CanKeepRecording(const std::string& folder, std::string& error)
{
    // The temporary object is destroyed at the end of the statement without a Commit, so this only
    // tries the opening.
    return KeptRecording().Open(folder, error);
}

bool KeepRecording(const std::string& demoFile, const std::vector<Checkpoint>& checkpoints,
                   const std::string& folder, std::string& error)
{
    std::string recorded;
    if (!Platform::ReadWholeFile(demoFile, &recorded, Tesk::MAX_DEMO_FILE_BYTES))
    {
        error = "the game left no recording at " + demoFile;
        return false;
    }
    KeptRecording pair;
    return pair.Open(folder, error) && pair.Write(recorded, checkpoints, error) && pair.Commit(error);
}

} // namespace PlayThrough
