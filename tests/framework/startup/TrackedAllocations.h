#pragma once
// The allocation hooks of a developer build, for this binary: while a name is set, each allocation
// is recorded in the leak tracker under that name, and each release, whenever it comes, takes its
// allocation out of the tracker again.

namespace StartupTest
{

// Null stops the recording; releases are always reported.
void TrackAllocationsAs(const char* name);

} // namespace StartupTest
