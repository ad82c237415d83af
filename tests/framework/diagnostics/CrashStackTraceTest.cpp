/*
 * Checks two ways of turning a crash's registers into a text stack trace: climbing the saved frame
 * pointers, and unwinding with function names. Outer calls Middle, which calls WalkFromInnermost,
 * and that fills a CrashEvent with its own address and frame and hands it to one of the two
 * walkers. The text returns through the same calls and Lines cuts it up for the checks. The
 * unwinder needs LoadImageHelp before it and is released with FreeImageHelp.
 */
#include "CrashStackTrace.h"
#include "CrashSignals.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace Tesk
{
namespace
{

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        // Steps over both characters of the break. A final break adds no empty line: "a\r\n"
        // leaves at = 3, the loop ends, and one line comes back.
        at = end + 2;
    }
    return lines;
}

// Three nested calls, the innermost taking its own registers as a crash would give them.
__attribute__((noinline)) std::string WalkFromInnermost(bool manual)
{
    Platform::CrashEvent event{};
    event.address = reinterpret_cast<std::uint64_t>(&WalkFromInnermost);
    event.framePointer = reinterpret_cast<std::uint64_t>(__builtin_frame_address(0));
    std::string trace = manual ? WalkStackManually(event) : WalkStackWithImageHelp(event, 0);
    asm volatile("" ::: "memory");
    return trace;
}

__attribute__((noinline)) std::string Middle(bool manual)
{
    std::string trace = WalkFromInnermost(manual);
    // Something left to do after the call keeps it from becoming a tail call, which would take
    // this function's frame out of the chain being walked.
    asm volatile("" ::: "memory");
    return trace;
}

__attribute__((noinline)) std::string Outer(bool manual)
{
    std::string trace = Middle(manual);
    asm volatile("" ::: "memory");
    return trace;
}

TEST(CrashStackTrace, TheFramePointerWalkClimbsThroughEveryCallerInOrder)
{
    std::vector<std::string> lines = Lines(Outer(true));
    ASSERT_GE(lines.size(), 4u);
    std::uint64_t lastFrame = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        std::istringstream line(lines[i]);
        std::string pc;
        std::string frame;
        std::string logical;
        std::string module;
        line >> pc >> frame >> logical >> module;
        EXPECT_EQ(pc.size(), 16u) << lines[i];
        EXPECT_EQ(module, "test_framework_diagnostics") << lines[i];
        // Four section digits, a colon and sixteen offset digits: 21 characters.
        EXPECT_EQ(logical.size(), 4u + 1u + 16u) << lines[i];
        std::uint64_t frameValue = std::stoull(frame, nullptr, 16);
        EXPECT_GT(frameValue, lastFrame) << "frames grow towards the stack's base";
        lastFrame = frameValue;
    }
}

TEST(CrashStackTrace, AFrameThatCannotBeReadOrIsMisalignedGivesNoLines)
{
    for (std::uint64_t frame : {std::uint64_t{0}, std::uint64_t{16}, std::uint64_t{0x7}})
    {
        Platform::CrashEvent event{};
        event.address = 0x1234;
        event.framePointer = frame;
        EXPECT_EQ(WalkStackManually(event), "") << frame;
    }
    // A chain whose saved frame points back down ends after its first line.
    std::uint64_t fake[2] = {0, 0x1234};
    // The saved frame lies 64 bytes below its own slot, but a caller's frame must lie higher, so
    // the walk may not follow it.
    fake[0] = reinterpret_cast<std::uint64_t>(&fake[0]) - 64;
    Platform::CrashEvent event{};
    event.address = 0x5678;
    event.framePointer = reinterpret_cast<std::uint64_t>(&fake[0]);
    EXPECT_EQ(Lines(WalkStackManually(event)).size(), 1u);
}

TEST(CrashStackTrace, TheUnwinderNamesFunctionsAndGivesFourParamsAFrame)
{
    ASSERT_TRUE(LoadImageHelp());
    std::string trace = Outer(false);
    std::vector<std::string> lines = Lines(trace);
    ASSERT_GE(lines.size(), 3u);
    // Each frame is a name or logical-address line, a "Params: " line and an empty line.
    for (size_t i = 0; i + 2 < lines.size(); i += 3)
    {
        EXPECT_EQ(lines[i + 1].rfind("Params: ", 0), 0u) << lines[i + 1];
        // The label's 8 characters, four values of 16 digits and three separators between them:
        // 75.
        EXPECT_EQ(lines[i + 1].size(), 8u + 4 * 16 + 3);
        EXPECT_EQ(lines[i + 2], "");
    }
    // The process's own start is an exported function of the C library, found by name.
    EXPECT_NE(trace.find("__libc_start_main+"), std::string::npos) << trace;
    EXPECT_EQ(WalkStackWithImageHelp(Platform::CrashEvent{}, 100000), "");
    FreeImageHelp();
    EXPECT_FALSE(gImageHelpLoaded);
}

} // namespace
} // namespace Tesk
