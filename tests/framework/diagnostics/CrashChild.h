#pragma once
// Real crashes for the crash catcher's tests: each runs in a forked child with the catcher in
// place, and the parent looks at what the child left behind.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Tesk
{

// A low address the compiler cannot see through, so a store to it is made, and faults, as written.
extern volatile std::uintptr_t gLowAddress;

void WriteToLowAddress();

struct ChildEnd
{
    // The wait status; meaningful only when the child ended within the wait.
    int status = 0;
    bool ended = false;
    std::chrono::milliseconds took{0};
};

// Runs the body in a forked child working in `folder`, with the crash catcher in place and no
// report process; waits at most `wait` for it (a child still running then is killed).
ChildEnd CrashInChild(const std::string& folder, const std::function<void()>& body,
                      std::chrono::seconds wait = std::chrono::seconds(60));

// The fault went on to the handler that was there before (a sanitizer's, which ends the process
// with its own report), or ended the process by its signal.
bool EndedByTheFault(const ChildEnd& end);

std::string ReadFile(const std::string& path);

} // namespace Tesk
