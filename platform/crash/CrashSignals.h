#pragma once
// Fatal faults of any thread turned into one call, as the design's top-level exception filter
// received them: the signals of a crash (on an alternate stack, so a stack overflow is caught too)
// and std::terminate. Each is given the exception code its fault had on the original platform.
//
//   InstallCrashHandler(h)      h is called once, on the faulting thread, for the first fault;
//                               a fault while h runs ends the process at once. When h returns the
//                               fault goes on to the handler that was there before, else the
//                               process ends by the fault's default action.
//   RemoveCrashHandler()        puts the previous handlers back
//   PrepareThreadForCrashes()   gives the calling thread its alternate signal stack (every thread
//                               the project starts does this; the installing thread too)
//   GetLogicalAddress(...)      the module holding an address, and the address as (segment,
//                               offset): the module's loadable segments, counted from 1, stand in
//                               for the sections of the original executables
//   GetSystemVersionText()      one line naming the system, its release and machine
//   ArmCrashTimeLimit(seconds)  ends the process if the handler is still running that much later
//   RunReportProcess(path)      starts this program again with "-crashreport <path>" and waits
//                               for it; false when it could not be started

#include <cstdint>
#include <string>

namespace Platform
{

struct CrashEvent
{
    uint32_t code;
    uint64_t address;
    uint64_t threadId;
    // The faulting thread's stack and frame pointers, where its stack can be walked from.
    uint64_t stackPointer;
    uint64_t framePointer;
    // The faulting thread's registers, formatted as report lines ("\r\n" ends each).
    char registers[512];
};

using CrashHandler = void (*)(const CrashEvent& event);

// Codes with no fault of their own on the original platform.
constexpr uint32_t kAbortExceptionCode = 0x40000015;
constexpr uint32_t kTerminateExceptionCode = 0xE06D7363;

void InstallCrashHandler(CrashHandler handler);
void RemoveCrashHandler();
void PrepareThreadForCrashes();
bool GetLogicalAddress(uint64_t address, char* modulePath, int pathSize, int& section, uint64_t& offset);
std::string GetSystemVersionText();
void ArmCrashTimeLimit(unsigned seconds);
bool RunReportProcess(const char* reportPath);

} // namespace Platform
