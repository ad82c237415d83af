// What the process finds built before main. This binary only reads the shared objects, so every
// test sees them as they were at entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Color.h"
#include "CrashReportState.h"
#include "Dialog.h"
#include "Graphics.h"
#include "Image.h"
#include "LeakTracker.h"
#include "MersenneTwister.h"
#include "ModVal.h"
#include "PakInterface.h"
#include "Paths.h"
#include "PerfTimer.h"
#include "StaticSetup.h"
#include "TempDir.h"
#include "TrackedAllocations.h"

namespace
{

// A low address the compiler cannot see through, so the store is made, and faults, as written.
volatile std::uintptr_t gLowAddress = 16;

} // namespace

TEST(StaticSetupTest, ThePakInterfaceIsPublishedBeforeMain)
{
    ASSERT_NE(Tesk::gPakInterface, nullptr);
    EXPECT_EQ(Tesk::GetPakInterface(), Tesk::gPakInterface);
}

TEST(StaticSetupTest, TheRandomGeneratorStartsFromItsDefaultSeed)
{
    Tesk::MersenneTwister atEntry = Tesk::gRandom;
    Tesk::MersenneTwister seeded(4357);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(atEntry.NextInt(), seeded.NextInt()) << "draw " << i;
}

TEST(StaticSetupTest, SharedTextsAndColoursHaveTheirFirstValues)
{
    EXPECT_EQ(Tesk::GetAppDataFolder(), "");
    EXPECT_EQ(Tesk::gDialogYesLabel, "YES");
    EXPECT_EQ(Tesk::gDialogNoLabel, "NO");
    EXPECT_EQ(Tesk::gDialogOkLabel, "OK");
    EXPECT_EQ(Tesk::gDialogCancelLabel, "CANCEL");
    EXPECT_EQ(Tesk::Color::Black.ToARGB(), 0xFF000000u);
    EXPECT_EQ(Tesk::Color::White.ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(Tesk::gEmptyImage.GetWidth(), 0);
    EXPECT_EQ(Tesk::gEmptyImage.GetHeight(), 0);
    EXPECT_EQ(Tesk::gCrashHeaderText, L"An unexpected error has occured!");
    EXPECT_EQ(Tesk::gCrashConnectFailedText, L"Failed to connect to server.");
    EXPECT_EQ(Tesk::gCrashReportHost, "");
    EXPECT_FALSE(Tesk::gPerfTimer.mRunning);
    EXPECT_EQ(Tesk::gPerfTimer.mDuration, 0.0);
}

// The tracker's report is its exit action: a process that ends normally with reporting on writes
// the allocations still recorded.
TEST(StaticSetupTest, TheLeakReportIsWrittenAtExit)
{
    TeskTest::TempDir dir;
    EXPECT_EXIT(
        {
            if (chdir(dir.Path().c_str()) != 0)
                std::_Exit(3);
            Tesk::gLeakReportEnabled = true;
            static char block[24];
            Tesk::LeakTrackerAdd(block, 24, "StillHere.cpp", 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::string report = TeskTest::ReadFileBytes(dir.File("mem_leaks.txt"));
    EXPECT_NE(report.find("StillHere.cpp(7) : Leak 24 bytes"), std::string::npos) << report;
}

// At exit the globals go in the reverse order of their building: when the tracker reports, the
// memory of those built after it is already freed, and those built before it still hold theirs.
TEST(StaticSetupTest, TheLeakReportListsOnlyTheGlobalsBuiltBeforeTheTracker)
{
    struct Held
    {
        const char* name;
        void (*fill)(const std::string& text);
        bool listed;
    };
    const Held held[] = {
        {"UnusedStringMap", [](const std::string& t) { Tesk::gUnusedStringMap[t] = t; }, true},
        {"DialogYesLabel", [](const std::string& t) { Tesk::gDialogYesLabel = t; }, true},
        {"CrashDemoFilePath", [](const std::string& t) { Tesk::gCrashDemoFilePath = t; }, true},
        {"CrashReportHost", [](const std::string& t) { Tesk::gCrashReportHost = t; }, true},
        {"AppDataFolder", [](const std::string& t) { Tesk::gAppDataFolder = t; }, false},
        {"NamedIntegers", [](const std::string& t) { Tesk::gModValConstants[t] = 1; }, false},
    };
    TeskTest::TempDir dir;
    EXPECT_EXIT(
        {
            if (chdir(dir.Path().c_str()) != 0)
                std::_Exit(3);
            Tesk::gLeakReportEnabled = true;
            for (const Held& h : held)
            {
                // Longer than any string keeps in itself, so that each holds a block of its own.
                const std::string text = std::string(h.name) + std::string(40, '.');
                StartupTest::TrackAllocationsAs(h.name);
                h.fill(text);
                StartupTest::TrackAllocationsAs(nullptr);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string report = TeskTest::ReadFileBytes(dir.File("mem_leaks.txt"));
    ASSERT_EQ(report.rfind("Memory Leak Report for ", 0), 0u) << report;
    for (const Held& h : held)
    {
        const bool found = report.find(std::string(h.name) + "(1) : Leak ") != std::string::npos;
        EXPECT_EQ(found, h.listed) << h.name << "\n" << report;
    }
}

// A fault before anything of the program ran still leaves its report.
TEST(StaticSetupTest, TheCrashCatcherIsInPlaceBeforeMain)
{
    TeskTest::TempDir dir;
    auto ended = [](int status) {
        return !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3);
    };
    EXPECT_EXIT(
        {
            if (chdir(dir.Path().c_str()) != 0)
                std::_Exit(3);
            *reinterpret_cast<volatile int*>(gLowAddress) = 1;
            std::_Exit(0);
        },
        ended, "");
    std::string report = TeskTest::ReadFileBytes(dir.File("crash.txt"));
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
}
