#include "KeptRecording.h"

#include "DemoFile.h"
#include "PlatformFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Opens the writers of both files of the pair in `folder`.
bool OpenPair(const std::string& folder, Platform::SafeFileWriter& recording,
              Platform::SafeFileWriter& checkpoints, std::string& error)
{
    for (auto [writer, name] :
         {std::pair{&recording, kRecordingName}, std::pair{&checkpoints, kCheckpointsName}})
    {
        const std::string path = folder + "/" + name;
        if (!writer->Open(path))
            return Fail(path, writer->FailureReason(), error);
    }
    return true;
}

// Writes `bytes` into the open writer's temporary and flushes them, so that a full disk shows before
// anything is renamed.
bool WriteWhole(Platform::SafeFileWriter& writer, const std::string& path, const std::string& bytes,
                std::string& error)
{
    if (!writer.Write(bytes))
        return Fail(path, writer.FailureReason(), error);
    if (std::fflush(writer.Stream()) != 0)
        return Fail(path, std::strerror(errno), error);
    return true;
}

} // namespace

bool CanKeepRecording(const std::string& folder, std::string& error)
{
    Platform::SafeFileWriter recording;
    Platform::SafeFileWriter checkpoints;
    return OpenPair(folder, recording, checkpoints, error);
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
    const std::string recordingPath = folder + "/" + kRecordingName;
    const std::string checkpointsPath = folder + "/" + kCheckpointsName;
    Platform::SafeFileWriter recording;
    Platform::SafeFileWriter checkpointFile;
    if (!OpenPair(folder, recording, checkpointFile, error) ||
        !WriteWhole(recording, recordingPath, recorded, error) ||
        !WriteWhole(checkpointFile, checkpointsPath, FormatCheckpoints(checkpoints), error))
        return false;
    if (!recording.Commit())
        return Fail(recordingPath, recording.FailureReason(), error);
    if (!checkpointFile.Commit())
        return Fail(checkpointsPath, checkpointFile.FailureReason(), error);
    return true;
}

} // namespace PlayThrough
