#pragma once
// `tesk_game --play DEMO --checkpoints FILE`: the kept demo replayed headless at full speed in a
// fresh per-user folder, its checkpoints compared; prints the first difference.

namespace Program
{

// True when the arguments ask for a replay.
bool WantsDemoReplay(int argc, char** argv);
// The exit code: 0 when every checkpoint matched and the final profile holds the finished game,
// 1 when not, 2 for arguments it cannot read.
int RunDemoReplay(int argc, char** argv);

} // namespace Program
