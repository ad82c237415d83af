#pragma once
// What a stack trace needs of the system, safe to call while handling a crash:
//
//   CanReadMemory(address, n)   whether n bytes at address can be read; found by asking the system
//                               to copy them, so an unmapped address faults nothing
//   ReadMemoryWord(address, out) the 8 bytes at address; false when they cannot be read
//   UnwindStack(out, capacity)  the calling thread's frames, innermost first, as the system's
//                               unwinder finds them (through a signal frame too); frame is the
//                               frame's canonical address; the count found
//   FindSymbol(pc, ...)         the readable name of the function holding pc and pc's distance
//                               from its start; false when no symbol covers pc

#include <cstddef>
#include <cstdint>

namespace Platform
{

struct StackFrame
{
    uint64_t pc;
    uint64_t frame;
};

bool CanReadMemory(uint64_t address, size_t length);
bool ReadMemoryWord(uint64_t address, uint64_t& out);
int UnwindStack(StackFrame* out, int capacity);
bool FindSymbol(uint64_t pc, char* name, int nameSize, uint64_t& displacement);

} // namespace Platform
