#pragma once
// The kept demo played back headless at full speed (a stepped clock; drawn only every few updates
// and at checkpoints, as when it was recorded): the frame's and the state's hashes are compared at
// every checkpoint and the first difference ends the run; at the end the profile must hold the
// finished game.

#include <string>

namespace PlayThrough
{

struct ReplayResult
{
    bool passed = false;
    // The first difference, or what else went wrong; empty when passed.
    std::string message;
    int checkpointsMatched = 0;
    int updates = 0;
};

// Plays in the process's current per-user folders (see IsolateUserFolders), which should be new.
ReplayResult ReplayDemo(const std::string& programFolder, const std::string& demoFile,
                        const std::string& checkpointFile);

} // namespace PlayThrough
