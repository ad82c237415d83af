// Crashes in awkward places still leave their report and end: with a lock held that the
// application's crash step needs, with a working folder that cannot be written, and with a map
// file but no report process to read it.
#include "AudioMixer.h"
#include "BassMusicInterface.h"
#include "CrashCatcher.h"
#include "CrashChild.h"
#include "CrashSignals.h"
#include "Paths.h"
#include "ProfileFiles.h"
#include "SoundTestFiles.h"
#include "TempDir.h"
#include "TeskAppBase.h"
#include "WriteOverride.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tesk
{
namespace
{

TEST(CrashCatcher, ACrashHoldingTheMusicLockStillLeavesItsReportAndEndsWithinTheLimit)
{
    TeskTest::TempDir dir;
    std::string song =
        dir.Write("song.wav", SoundTest::MakePcmWave(1, 22050, std::vector<int16_t>(2205, 1000)));
    ChildEnd end = CrashInChild(
        dir.Path(),
        [&] {
            TeskAppBase app;
            app.mProductName = "Crashy";
            app.mMusicInterface = new BassMusicInterface(nullptr);
            if (!app.mMusicInterface->LoadMusic(1, song))
                _exit(92);
            app.mMusicInterface->PlayMusic(1, 0, false);
            // The mixer holds its lock while it writes the mix out; silencing the music needs it.
            Platform::AudioMixer::Instance().Mix(reinterpret_cast<int16_t*>(gLowAddress), 64);
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(end.ended) << "the crashed process still ran after 30 s";
    EXPECT_TRUE(EndedByTheFault(end)) << end.status;
    // The limit ends it 10 s after the crash at the latest; the sanitizer's own report after the
    // handler may take that long on a loaded machine.
    std::string report = ReadFile(dir.File("crash.txt"));
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nProduct: Crashy\r\n"), std::string::npos) << report;
}

TEST(CrashCatcher, AnUnwritableWorkingFolderSendsTheReportToTheFolderOfTheProfiles)
{
    TeskTest::TempDir work;
    TeskTest::TempDir user;
    ASSERT_EQ(chmod(work.Path().c_str(), 0555), 0);
    ChildEnd end = CrashInChild(work.Path(), [&] {
        TeskTest::GiveUpWriteOverride();
        if (FILE* probe = fopen("probe", "w"))
        {
            fclose(probe);
            _exit(93);
        }
        setenv("XDG_DATA_HOME", user.Path().c_str(), 1);
        TeskAppBase app;
        app.mProductName = "Crashy";
        WriteToLowAddress();
    });
    chmod(work.Path().c_str(), 0755);
    ASSERT_TRUE(EndedByTheFault(end)) << end.status;
    EXPECT_FALSE(FileExists(work.File("crash.txt")));
    setenv("XDG_DATA_HOME", user.Path().c_str(), 1);
    std::string folder = GetProfileFolder("Crashy");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, user.File("Quenrow/Crashy"));
    std::string report = ReadFile(folder + "/crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nProduct: Crashy\r\n"), std::string::npos) << report;
}

std::string MapLine(unsigned section, uint64_t offset, const char* name)
{
    char text[128];
    snprintf(text, sizeof(text), " %04X:%08llX       %-20s 00000000 f   crash.obj\n", section,
             static_cast<unsigned long long>(offset), name);
    return text;
}

std::string EndsLineEntry(int line, unsigned section, uint64_t offset)
{
    char text[32];
    snprintf(text, sizeof(text), "%6d %04X:%08llX", line, section, static_cast<unsigned long long>(offset));
    return text;
}

TEST(CrashCatcher, WithoutAReportProcessTheFaultAfterTheLastSymbolIsNamedFromTheMap)
{
    char path[2048];
    int section = 0;
    uint64_t function = 0;
    ASSERT_TRUE(Platform::GetLogicalAddress(reinterpret_cast<uint64_t>(&WriteToLowAddress), path,
                                            sizeof(path), section, function));
    ASSERT_GT(function, 0x40u);
    ASSERT_LT(function, 0xFFFFFF00u);
    // The faulting function is the map's last symbol.
    std::string map = "  Address         Publics by Value              Rva+Base       Lib:Object\n\n";
    map += MapLine(section, 0, "_SectionStart");
    map += MapLine(section, function, "_WriteToLowAddress");
    map += "Line numbers for .\\crash.obj(CrashChild.cpp) segment .text\n\n";
    map += EndsLineEntry(1, section, 0) + EndsLineEntry(2, section, 0x10) + EndsLineEntry(3, section, 0x20) +
           EndsLineEntry(23, section, function) + "\n";
    TeskTest::TempDir dir;
    dir.Write("program.map", map);
    ChildEnd end = CrashInChild(dir.Path(), WriteToLowAddress);
    ASSERT_TRUE(EndedByTheFault(end)) << end.status;
    std::string report = ReadFile(dir.File("crash.txt"));
    const std::string named = "\r\nLogical Address: _WriteToLowAddress\r\n    CrashChild.cpp line 23 +0x";
    size_t at = report.find(named);
    ASSERT_NE(at, std::string::npos) << report;
    unsigned long displacement = std::stoul(report.substr(at + named.size(), 8), nullptr, 16);
    EXPECT_LT(displacement, 0x100u) << report;
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report;
}

} // namespace
} // namespace Tesk
