#pragma once
// The temporary files SafeFileWriter writes beside its targets, named ".tesk-tmp-" and six letters
// or digits. A writer holds a lock on its temporary (flock) for as long as it has it open, so one
// that nobody holds was left by a writer that ended in the middle of its save (a second signal, a
// crash): such are removed before the next temporary is made in that folder.
//
//   CreateWriterTemporary(folder, path)   a new temporary in `folder` (empty, or ending in '/'),
//                                         locked; its name goes to `path`, its descriptor is
//                                         returned (-1 with errno set on failure)
//   RemoveStaleWriterTemporaries(folder)  removes the temporaries of that folder no writer holds:
//                                         regular files of exactly that pattern, nothing else

#include <string>

namespace Platform
{

int CreateWriterTemporary(const std::string& folder, std::string& path);
void RemoveStaleWriterTemporaries(const std::string& folder);

} // namespace Platform
