#pragma once
// The recording of a run and its checkpoints as they are kept in an output folder, under fixed
// names. The game records elsewhere; the pair is put in place together, and only once the run has
// passed, so that a failed run leaves the kept pair as it was.

#include "Checkpoints.h"

#include <string>
#include <vector>

namespace PlayThrough
{

inline constexpr const char* kRecordingName = "playthrough.dmo";
inline constexpr const char* kCheckpointsName = "playthrough.checkpoints";

// Whether both files can be written in `folder`, asked before a run so that a long run is not
// lost at its end; false with the reason in `error`.
bool CanKeepRecording(const std::string& folder, std::string& error);

// Copies the recording at `demoFile` and writes `checkpoints` into `folder`: each to a temporary
// there, both whole before either is renamed into place. False with the reason in `error`.
bool KeepRecording(const std::string& demoFile, const std::vector<Checkpoint>& checkpoints,
                   const std::string& folder, std::string& error);

} // namespace PlayThrough
