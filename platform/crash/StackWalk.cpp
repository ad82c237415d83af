/*
 * Walks the calling thread's stack, names functions and probes memory through the kernel.
 * process_vm_readv, aimed at this same process, reports a bad address as a failed or short copy
 * instead of raising a fault, while frames come from the unwinder's callback and names from the
 * dynamic loader.
 */
#include "StackWalk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

namespace Platform
{

namespace
{

struct UnwindState
{
    StackFrame* out;
    int capacity;
    int count;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* argument)
{
    auto* state = static_cast<UnwindState*>(argument);
    // Any code but _URC_NO_REASON ends the walk, so a full array, or a capacity of 0, stops it
    // before a write past the end.
    if (state->count >= state->capacity)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    uint64_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    // Return addresses point after their call; the faulting frame's points at the instruction.
    state->out[state->count++] = StackFrame{pc, static_cast<uint64_t>(_Unwind_GetCFA(context))};
    return _URC_NO_REASON;
}

} // namespace

bool CanReadMemory(uint64_t address, size_t length)
{
    if (length == 0)
        return true;
    if (address + length < address)
        return false;
    char buffer[64];
    while (length > 0)
    {
        // The range is probed in pieces so that a small stack buffer is enough: 100 bytes take one
        // piece of 64 and one of 36.
        size_t piece = length < sizeof(buffer) ? length : sizeof(buffer);
        iovec local{buffer, piece};
        iovec remote{reinterpret_cast<void*>(address), piece};
        if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(piece))
            return false;
        address += piece;
        length -= piece;
    }
    return true;
}

bool ReadMemoryWord(uint64_t address, uint64_t& out)
{
    iovec local{&out, sizeof(out)};
    iovec remote{reinterpret_cast<void*>(address), sizeof(out)};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof(out));
}

int UnwindStack(StackFrame* out, int capacity)
{
    UnwindState state{out, capacity, 0};
    _Unwind_Backtrace(CollectFrame, &state);
    return state.count;
}

bool FindSymbol(uint64_t pc, char* name, int nameSize, uint64_t& displacement)
{
    Dl_info info{};
    if (nameSize <= 0 || dladdr(reinterpret_cast<void*>(pc), &info) == 0 || info.dli_sname == nullptr ||
        info.dli_saddr == nullptr)
        return false;
    displacement = pc - reinterpret_cast<uint64_t>(info.dli_saddr);
    int status = 0;
    // The demangled text is allocated with malloc, hence the free below. A plain C name fails to
    // demangle and is copied as it stands.
    char* readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    snprintf(name, static_cast<size_t>(nameSize), "%s",
             status == 0 && readable != nullptr ? readable : info.dli_sname);
    free(readable);
    return true;
}

} // namespace Platform
