/*
 * Produces two kinds of stack trace as text. One follows saved frame pointers through memory,
 * starting at the event's registers; the other asks the platform's unwinder for a list of frames
 * and names the functions. Both fall back on or use the same section:offset and module columns for
 * a bare address, and both go through checked memory reads, so a damaged stack shortens the trace
 * or leaves zeros.
 */
#include "CrashStackTrace.h"

#include "CrashCatcher.h"
#include "CrashSignals.h"
#include "StackWalk.h"
#include "TextHelpers.h"

#include <cerrno>
#include <cstdio>

namespace Tesk
{

bool gImageHelpLoaded = false;

namespace
{

constexpr int kMaxUnwoundFrames = 256;
constexpr int kPathSize = 260;
constexpr int kSymbolSize = 512;

using Word = unsigned long long;

// A frame the walk may read: aligned, and its saved frame pointer and return address readable.
bool UsableFrame(std::uint64_t frame)
{
    return frame % 8 == 0 && Platform::CanReadMemory(frame, 16);
}

std::string LogicalAddressColumns(std::uint64_t pc)
{
    char path[kPathSize];
    int section = 0;
    std::uint64_t offset = 0;
    // On failure the outputs are reset, so the columns read as zeros with an empty module name.
    if (!Platform::GetLogicalAddress(pc, path, kPathSize, section, offset))
    {
        path[0] = 0;
        section = 0;
        offset = 0;
    }
    return FormatString("%04X:%016llX %s", static_cast<unsigned>(section), static_cast<Word>(offset),
                        GetPathFileName(path).c_str());
}

} // namespace

// There is nothing to load here: the call sets the flag and succeeds.
bool LoadImageHelp()
{
    gImageHelpLoaded = true;
    return true;
}

void FreeImageHelp()
{
    gImageHelpLoaded = false;
}

std::string WalkStackManually(const Platform::CrashEvent& context)
{
    std::string trace;
    std::uint64_t pc = context.address;
    std::uint64_t frame = context.framePointer;
    if (!UsableFrame(frame))
        return trace;
    while (true)
    {
        trace += FormatString("%016llX  %016llX  ", static_cast<Word>(pc), static_cast<Word>(frame)) +
                 LogicalAddressColumns(pc) + "\r\n";
        std::uint64_t nextFrame = 0;
        // The saved frame pointer lies at the frame and the return address 8 bytes above it. With
        // frame 0x1000 the next pc comes from 0x1008 and the next frame from 0x1000.
        if (!Platform::ReadMemoryWord(frame + 8, pc) || !Platform::ReadMemoryWord(frame, nextFrame))
            break;
        // Frames must move to strictly higher addresses. This is what ends the walk on a chain
        // that loops back on itself.
        if (nextFrame <= frame || !UsableFrame(nextFrame))
            break;
        frame = nextFrame;
    }
    return trace;
}

std::string WalkStackWithImageHelp(const Platform::CrashEvent& context, int skipFrames)
{
    Platform::StackFrame frames[kMaxUnwoundFrames];
    int count = Platform::UnwindStack(frames, kMaxUnwoundFrames);
    if (count <= 0)
        return FormatString("StackWalk failed (error %d)\r\n", errno);
    // Inside a crash handler the walk passes through the handler's own frames first.
    int first = 0;
    // The unwinder is not given the event, so the faulting frame is found by its pc. If no frame
    // matches, the trace starts at the first one.
    for (int i = 0; i < count; ++i)
        if (frames[i].pc == context.address)
        {
            first = i;
            break;
        }
    std::string trace;
    for (int i = first; i < count && frames[i].frame != 0 && frames[i].pc != 0; ++i)
    {
        // Skipping counts from the faulting frame: with the fault at index 3 and skipFrames 2, the
        // first frame printed is index 5.
        if (skipFrames > 0)
        {
            --skipFrames;
            continue;
        }
        const Platform::StackFrame& at = frames[i];
        char name[kSymbolSize];
        std::uint64_t displacement = 0;
        if (Platform::FindSymbol(at.pc, name, kSymbolSize, displacement))
            trace += FormatString("%016llX %016llX %s+%llX\r\n", static_cast<Word>(at.frame),
                                  static_cast<Word>(at.pc), name, static_cast<Word>(displacement));
        else
            trace += FormatString("%016llX %016llX ", static_cast<Word>(at.frame), static_cast<Word>(at.pc)) +
                     LogicalAddressColumns(at.pc) + "\r\n";
        // These are raw words read upwards from the frame address, whatever they hold. A word that
        // cannot be read stays zero.
        Word params[4] = {};
        for (int p = 0; p < 4; ++p)
        {
            std::uint64_t word = 0;
            if (Platform::ReadMemoryWord(at.frame + 8 * static_cast<std::uint64_t>(p), word))
                params[p] = word;
        }
        trace += FormatString("Params: %016llX %016llX %016llX %016llX\r\n", params[0], params[1], params[2],
                              params[3]);
        trace += "\r\n";
    }
    return trace;
}

} // namespace Tesk
