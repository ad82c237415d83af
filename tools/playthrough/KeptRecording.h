#pragma once
// The recording of a run and its checkpoints as they are kept in an output folder, under fixed
// names. The game records elsewhere; the pair is put in place together, and only once the run has
// passed, so that a failed run leaves the kept pair as it was.

#include "Checkpoints.h"
#include "PlatformFiles.h"

#include <string>
#include <vector>

namespace PlayThrough
{

inline constexpr const char* kRecordingName = "playthrough.dmo";
inline constexpr const char* kCheckpointsName = "playthrough.checkpoints";

// The pair on its way into a folder: each file written whole to a temporary there before either
// takes its name. Destroyed before Commit, it leaves the folder as it was.
class KeptRecording
{
public:
    // Opens both temporaries in `folder`; false with the reason in `error`.
    bool Open(const std::string& folder, std::string& error);
    // Writes and flushes both, so that a full disk shows before anything is renamed.
    bool Write(const std::string& recording, const std::vector<Checkpoint>& checkpoints, std::string& error);
    // Renames both into place; when the checkpoints cannot take their name, the recording that was
    // there is put back.
    bool Commit(std::string& error);

private:
    std::string mFolder;
    Platform::SafeFileWriter mRecording;
    Platform::SafeFileWriter mCheckpoints;
};

// Whether both files can be written in `folder`, asked before a run so that a long run is not
// lost at its end; false with the reason in `error`.
bool CanKeepRecording(const std::string& folder, std::string& error);

// Copies the recording at `demoFile` and writes `checkpoints` into `folder` as one pair. False with
// the reason in `error`.
bool KeepRecording(const std::string& demoFile, const std::vector<Checkpoint>& checkpoints,
                   const std::string& folder, std::string& error);

} // namespace PlayThrough
