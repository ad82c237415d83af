#pragma once
// Stack traces for a crash report: a walk along the saved frame pointers, and a walk by the
// system's unwinder with function names. The report as built today carries none; these are kept
// ready for it.

#include <string>

namespace Platform
{
struct CrashEvent;
}

namespace Tesk
{

// The symbol lookup is ready (the dynamic linker's tables stand in for a debug-help library).
extern bool gImageHelpLoaded;

bool LoadImageHelp();
void FreeImageHelp();
// One line per frame, "pc  frame  section:offset module", following the frame-pointer chain from
// the event's registers until a frame is misaligned, not above the last or unreadable.
std::string WalkStackManually(const Platform::CrashEvent& context);
// Per frame from the fault outwards (after skipFrames): "frame pc name+displacement" or the
// logical address, then the frame's first four words as "Params: ...", then a blank line.
std::string WalkStackWithImageHelp(const Platform::CrashEvent& context, int skipFrames);

} // namespace Tesk
