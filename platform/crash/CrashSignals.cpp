/*
 * Turns fatal signals and std::terminate into one CrashEvent for the installed handler, and offers
 * helpers for writing a crash report. OnSignal and OnTerminate fill in the event and Deliver lets
 * only the first one through. A signal then goes on to the action that was there before, while a
 * terminate ends the process. Alternate signal stacks belong to single threads, so each thread has
 * to call PrepareThreadForCrashes itself.
 */
#include "CrashSignals.h"

#include "PlatformSystem.h"
#include "PlatformThreads.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <link.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace Platform
{

namespace
{

// gPrevious runs parallel to this list: the entry at an index holds the action replaced for the
// signal at that index.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

std::atomic<CrashHandler> gHandler{nullptr};
// Set by the first fault delivered and cleared only by InstallCrashHandler.
std::atomic<bool> gHandling{false};
struct sigaction gPrevious[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
bool gInstalled = false;

// Large enough for the handler's report formatting and the libraries it calls.
constexpr size_t kAltStackSize = 256 * 1024;

// Owns one thread's alternate signal stack. If the memory or the registration fails, mMemory stays
// null and the thread goes on without one.
struct AltStack
{
    AltStack()
    {
        mMemory = malloc(kAltStackSize);
        if (mMemory == nullptr)
            return;
        stack_t stack{};
        stack.ss_sp = mMemory;
        stack.ss_size = kAltStackSize;
        if (sigaltstack(&stack, nullptr) != 0)
        {
            free(mMemory);
            mMemory = nullptr;
        }
    }
    ~AltStack()
    {
        if (mMemory == nullptr)
            return;
        // The stack is switched off before its memory is freed, or a later signal on this thread
        // would run on freed memory.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        free(mMemory);
    }
    void* mMemory = nullptr;
};

// Gives the Windows exception code for a signal and its si_code: an integer division by zero
// arrives as SIGFPE with FPE_INTDIV and becomes 0xC0000094. SIGABRT takes the default branch.
uint32_t CodeOf(int signal, int code)
{
    switch (signal)
    {
    case SIGSEGV:
        return 0xC0000005;
    case SIGBUS:
        // BUS_ADRALN is a misaligned access; other bus errors are reported as failed page reads.
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV:
            return 0xC0000094;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        default:
            return 0xC0000090;
        }
    case SIGILL:
        return code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGTRAP:
        return code == TRAP_TRACE ? 0x80000004 : 0x80000003;
    default:
        return kAbortExceptionCode;
    }
}

// Reads the x86-64 register layout of Linux. A null context gives an empty text, and snprintf cuts
// the text at size, so it is terminated in both cases.
void FormatRegisters(const ucontext_t* context, char* out, size_t size)
{
    if (context == nullptr)
    {
        out[0] = 0;
        return;
    }
    const greg_t* r = context->uc_mcontext.gregs;
    auto u = [](greg_t value) { return static_cast<unsigned long long>(value); };
    // The kernel packs the selectors into one value, 16 bits each: CS lowest, then GS, then FS. A
    // low part of 0x33 prints as CS:0033.
    uint64_t segments = u(r[REG_CSGSFS]);
    snprintf(out, size,
             "RAX:%016llX RBX:%016llX RCX:%016llX\r\nRDX:%016llX RSI:%016llX RDI:%016llX\r\n"
             "RIP:%016llX RSP:%016llX  RBP:%016llX\r\n"
             "R8:%016llX R9:%016llX R10:%016llX R11:%016llX\r\n"
             "R12:%016llX R13:%016llX R14:%016llX R15:%016llX\r\n"
             "CS:%04X GS:%04X FS:%04X\r\nFlags:%08llX\r\n",
             u(r[REG_RAX]), u(r[REG_RBX]), u(r[REG_RCX]), u(r[REG_RDX]), u(r[REG_RSI]), u(r[REG_RDI]),
             u(r[REG_RIP]), u(r[REG_RSP]), u(r[REG_RBP]), u(r[REG_R8]), u(r[REG_R9]), u(r[REG_R10]),
             u(r[REG_R11]), u(r[REG_R12]), u(r[REG_R13]), u(r[REG_R14]), u(r[REG_R15]),
             static_cast<unsigned>(segments & 0xFFFF), static_cast<unsigned>((segments >> 16) & 0xFFFF),
             static_cast<unsigned>((segments >> 32) & 0xFFFF), u(r[REG_EFL]));
}

// The exchange tests and sets the flag in one step, so of two threads faulting together only one
// gets past it.
void Deliver(CrashEvent& event)
{
    // A second fault (here or on another thread) ends the process rather than recursing.
    if (gHandling.exchange(true))
        _exit(127);
    CrashHandler handler = gHandler.load();
    if (handler != nullptr)
        handler(event);
}

// After the report the fault goes on to whoever handled it before (a sanitizer, say), as an
// unhandled exception went on to the next filter; with no one, to the default action.
void PassOn(int signal, siginfo_t* info, void* context)
{
    for (int i = 0; i < kSignalCount; ++i)
    {
        if (kSignals[i] != signal)
            continue;
        const struct sigaction& previous = gPrevious[i];
        // SA_SIGINFO tells which of the two handler fields is valid, as they may share storage;
        // the flag has to be tested before either is read.
        if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr)
        {
            previous.sa_sigaction(signal, info, context);
            return;
        }
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
            previous.sa_handler != SIG_IGN)
        {
            previous.sa_handler(signal);
            return;
        }
    }
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    // Reached when the earlier action was the default or to ignore the signal. With the default
    // restored, raise ends the process by the signal itself, so a parent sees the true cause; the
    // _exit covers a raise that returns, for example with 139 for signal 11.
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Runs on the faulting thread, on its alternate stack if it has one. The registers come from the
// saved context, so they show the state at the fault and not that of this handler.
void OnSignal(int signal, siginfo_t* info, void* context)
{
    CrashEvent event{};
    event.code = CodeOf(signal, info ? info->si_code : 0);
    const ucontext_t* user = static_cast<const ucontext_t*>(context);
    // The faulting instruction; for a signal sent by a call (abort) there is no fault address.
    event.address = user ? static_cast<uint64_t>(user->uc_mcontext.gregs[REG_RIP]) : 0;
    event.stackPointer = user ? static_cast<uint64_t>(user->uc_mcontext.gregs[REG_RSP]) : 0;
    event.framePointer = user ? static_cast<uint64_t>(user->uc_mcontext.gregs[REG_RBP]) : 0;
    event.threadId = CurrentThreadId();
    FormatRegisters(user, event.registers, sizeof(event.registers));
    Deliver(event);
    PassOn(signal, info, context);
}

// There is no signal context here, so this function's own frame and registers stand in, and the
// address is the place it was called from.
void OnTerminate()
{
    CrashEvent event{};
    event.code = kTerminateExceptionCode;
    event.address = reinterpret_cast<uint64_t>(__builtin_return_address(0));
    event.stackPointer = reinterpret_cast<uint64_t>(__builtin_frame_address(0));
    event.framePointer = reinterpret_cast<uint64_t>(__builtin_frame_address(0));
    event.threadId = CurrentThreadId();
    ucontext_t context;
    FormatRegisters(getcontext(&context) == 0 ? &context : nullptr, event.registers, sizeof(event.registers));
    Deliver(event);
    // A terminate handler must not return. Calling abort instead would raise SIGABRT into
    // OnSignal, where Deliver would end the process with 127.
    _exit(3);
}

// Carries one search through dl_iterate_phdr: the address and the caller's path buffer go in, the
// remaining fields are the result.
struct Segments
{
    uint64_t address;
    char* path;
    int pathSize;
    int section = 0;
    uint64_t offset = 0;
    bool found = false;
};

// Called once for each loaded module; returning 1 stops the iteration, 0 moves on to the next
// module.
int FindSegment(dl_phdr_info* info, size_t, void* data)
{
    Segments* search = static_cast<Segments*>(data);
    uint64_t base = info->dlpi_addr;
    int index = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        // Counts loadable segments only, so the first is 1 whatever other headers precede it. With
        // base 0x10000 and p_vaddr 0x2000, address 0x12010 has offset 0x10.
        ++index;
        uint64_t start = base + header.p_vaddr;
        // The size in memory can exceed the size in the file, as zero-filled data takes no room
        // there.
        uint64_t length = header.p_memsz > header.p_filesz ? header.p_memsz : header.p_filesz;
        // Both ends count, as the original lookup did.
        if (search->address < start || search->address > start + length)
            continue;
        search->section = index;
        search->offset = search->address - start;
        search->found = true;
        const char* name = info->dlpi_name;
        if (name == nullptr || name[0] == 0)
        {
            // The program itself.
            std::string self = GetProgramPath();
            snprintf(search->path, search->pathSize, "%s", self.c_str());
        }
        else
        {
            snprintf(search->path, search->pathSize, "%s", name);
        }
        return 1;
    }
    return 0;
}

} // namespace

// May be called again to change the handler, which also lets a new fault be reported. The handler
// is stored before the signals are hooked, so a fault in between finds it.
void InstallCrashHandler(CrashHandler handler)
{
    gHandler = handler;
    gHandling = false;
    PrepareThreadForCrashes();
    // Hooking twice would save OnSignal as its own previous action, and PassOn would then call it
    // again.
    if (gInstalled)
        return;
    struct sigaction action
    {
    };
    action.sa_sigaction = OnSignal;
    // Not deferred: a fault inside the handler reaches the guard that ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &gPrevious[i]);
    gPreviousTerminate = std::set_terminate(OnTerminate);
    gInstalled = true;
}

// Puts back the saved actions and terminate handler; without an installation it does nothing.
// Alternate stacks stay until their threads end.
void RemoveCrashHandler()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    std::set_terminate(gPreviousTerminate);
    gHandler = nullptr;
    gInstalled = false;
}

// The first call on a thread builds its stack, later calls do nothing, and the thread's exit frees
// it.
void PrepareThreadForCrashes()
{
    thread_local AltStack stack;
    (void)stack;
}

// The outputs are cleared first, so an address in no module leaves an empty path and zeros along
// with false.
bool GetLogicalAddress(uint64_t address, char* modulePath, int pathSize, int& section, uint64_t& offset)
{
    if (pathSize > 0)
        modulePath[0] = 0;
    section = 0;
    offset = 0;
    Segments search{address, modulePath, pathSize};
    dl_iterate_phdr(FindSegment, &search);
    if (!search.found)
        return false;
    section = search.section;
    offset = search.offset;
    return true;
}

std::string GetSystemVersionText()
{
    utsname name{};
    if (uname(&name) != 0)
        return "Linux Ver: unknown\r\n";
    return std::string("Linux Ver: ") + name.release + " " + name.machine + "\r\n";
}

// The default action of SIGALRM ends the process; it is set here because an inherited handler or
// ignored signal would let the process run on. A later call replaces the time left, and 0 cancels
// it.
void ArmCrashTimeLimit(unsigned seconds)
{
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGALRM, &fallback, nullptr);
    alarm(seconds);
}

bool RunReportProcess(const char* reportPath)
{
    std::string program = GetProgramPath();
    if (program.empty())
        return false;
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // Arguments only: nothing of the report path reaches a shell.
        const char* arguments[] = {program.c_str(), "-crashreport", reportPath, nullptr};
        execv(program.c_str(), const_cast<char* const*>(arguments));
        // _exit skips the exit handlers and buffered output copied from the parent. The parent
        // reads 127 as a failed start.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    // Other exit codes count as started, even those that report an error; a child killed by a
    // signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

} // namespace Platform
