/*
 * Tests the path of a crash from the fault to the upload request. Real faults are raised in forked
 * children, mostly through CrashInChild, and the parent reads the crash.txt they leave behind.
 * Crash handling with a made-up event, the map file lookup, the request builder and the report
 * mode run in the test process itself, with a hand-over file carrying the title, product and demo
 * details from the crashed side to the clean one. Much of this works on relative file names and
 * globals, so tests enter a temporary folder through WorkingFolder and set the globals they depend
 * on beforehand.
 */
#include "CrashCatcher.h"
#include "CrashChild.h"
#include "CrashForm.h"
#include "CrashReportMode.h"
#include "CrashReportState.h"
#include "CrashSignals.h"
#include "CrashWindows.h"
#include "HeadlessWindowSystem.h"
#include "Paths.h"
#include "PlatformThreads.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <csignal>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tesk
{
namespace
{

// Divides in assembly because a division by zero in C++ is undefined and the compiler may drop or
// change it. cltd extends the sign of eax into edx, which is why edx is listed as overwritten, and
// idivl then divides that pair by zero and faults. The instructions exist on x86 only.
__attribute__((noinline)) void DivideByZero()
{
    int value = 1;
    int zero = 0;
    asm volatile("cltd\n\tidivl %1" : "+a"(value) : "r"(zero) : "edx");
}

// One way to crash: the label for failure messages, the code to run in the child, and the text its
// report must begin with.
struct FaultCase
{
    const char* what;
    std::function<void()> body;
    const char* firstLineStart;
};

// The codes for abort and terminate have no name in the exception table, so their reports begin
// with "Unknown exception" and show only the number.
TEST(CrashCatcher, EachFaultLeavesAReportNamingIt)
{
    FaultCase cases[] = {
        {"write", WriteToLowAddress, "Exception: Access Violation (code 0xc0000005) at address "},
        {"divide", DivideByZero, "Exception: Integer Divide by Zero (code 0xc0000094) at address "},
        {"abort", [] { abort(); }, "Unknown exception: (code 0x40000015) at address "},
        {"terminate", [] { std::terminate(); }, "Unknown exception: (code 0xe06d7363) at address "},
    };
    for (const FaultCase& c : cases)
    {
        // A new folder for each case, so a child that writes no report cannot pass with the
        // crash.txt of the case before it.
        TeskTest::TempDir dir;
        ChildEnd end = CrashInChild(dir.Path(), c.body);
        EXPECT_TRUE(EndedByTheFault(end)) << c.what << " status " << end.status;
        std::string report = ReadFile(dir.File("crash.txt"));
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // check. It also guarantees that the report is not empty when its last character is read
        // below.
        ASSERT_EQ(report.rfind(c.firstLineStart, 0), 0u) << c.what << "\n" << report;
        size_t firstEnd = report.find("\r\n");
        ASSERT_NE(firstEnd, std::string::npos);
        std::string first = report.substr(0, firstEnd);
        EXPECT_NE(first.find(" in thread "), std::string::npos) << first;
        // Eight or more upper-case hexadecimal digits.
        size_t at = first.find("at address ") + 11;
        // The 11 above is the length of "at address ", so the text taken here runs from the first
        // digit to the next blank.
        std::string address = first.substr(at, first.find(' ', at) - at);
        EXPECT_GE(address.size(), 8u) << first;
        EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
        EXPECT_NE(report.find("\r\nModule: "), std::string::npos) << report;
        EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos) << report;
        // Two empty lines must stand between the preceding text and the registers.
        EXPECT_NE(report.find("\r\n\r\n\r\nRAX:"), std::string::npos) << report;
        EXPECT_NE(report.find("\r\nFlags:"), std::string::npos) << report;
        EXPECT_NE(report.find("Linux Ver: "), std::string::npos) << report;
        EXPECT_EQ(report.back(), '\n');
    }
}

TEST(CrashCatcher, TheFaultingFunctionIsInTheProgramsOwnModule)
{
    TeskTest::TempDir dir;
    ChildEnd end = CrashInChild(dir.Path(), WriteToLowAddress);
    ASSERT_TRUE(EndedByTheFault(end)) << end.status;
    std::string report = ReadFile(dir.File("crash.txt"));
    // Section 0 is what GetLogicalAddress leaves when it finds nothing, so the report must not
    // show it for a function of the program itself.
    EXPECT_NE(report.find("Module: test_framework_diagnostics\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Logical Address: 0000:"), std::string::npos) << report;
}

// The text between `label` and the end of its line, or "?" when the report has no such line.
std::string LineValue(const std::string& report, const std::string& label)
{
    size_t at = report.find(label);
    if (at == std::string::npos)
        return "?";
    at += label.size();
    // If the last line has no line end, find returns npos and the count becomes huge; substr then
    // simply stops at the end of the report.
    return report.substr(at, report.find("\r\n", at) - at);
}

// Crashes once on the thread that recorded itself as primary and once on a worker. Both ids are
// compared as text, so the report has to print them in the same format as well as take them from
// the same source.
TEST(CrashCatcher, TheFaultingThreadAndThePrimaryThreadAreNamedByOneId)
{
    struct Case
    {
        const char* what;
        bool onPrimary;
    };
    for (const Case& c : {Case{"the primary thread", true}, Case{"a worker thread", false}})
    {
        SCOPED_TRACE(c.what);
        TeskTest::TempDir dir;
        // Capturing by reference works because the body runs inside the CrashInChild call, in a
        // forked copy of this stack.
        ChildEnd end = CrashInChild(dir.Path(), [&] {
            TeskAppBase app;
            // As the application's start-up records it.
            app.mPrimaryThreadId = Platform::CurrentThreadId();
            if (c.onPrimary)
                WriteToLowAddress();
            Platform::Thread worker;
            worker.Start(WriteToLowAddress);
            // The primary thread waits here until the worker's fault ends the process. If the body
            // returned first, the child could exit with 91, which EndedByTheFault does not accept.
            worker.Join();
        });
        ASSERT_TRUE(EndedByTheFault(end)) << end.status;
        const std::string report = ReadFile(dir.File("crash.txt"));
        const std::string faulting = LineValue(report, " in thread ");
        const std::string primary = LineValue(report, "Primary ThreadId: ");
        ASSERT_NE(faulting, "?") << report;
        ASSERT_NE(primary, "?") << report;
        EXPECT_EQ(faulting == primary, c.onPrimary) << report;
    }
}

// A crash handler that faults itself, to test the second crash.
void CrashAgain(const Platform::CrashEvent&)
{
    WriteToLowAddress();
}

// Forks directly instead of using CrashInChild, because the handler under test must be CrashAgain
// and not the one CrashCatcher brings. The second fault has to end the child with exit code 127;
// 91 would mean that the write returned.
TEST(CrashCatcher, ACrashWhileHandlingOneEndsTheProcess)
{
    pid_t child = fork();
    if (child == 0)
    {
        Platform::InstallCrashHandler(CrashAgain);
        WriteToLowAddress();
        _exit(91);
    }
    int status = 0;
    // This wait has no time limit, so a handler that kept faulting in a loop would hang the test
    // here.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 127);
}

// Sections are counted from 1, which leaves 0 free to mean "not found". The failing lookup of
// address 8 must also clear the section and path left over from the successful one, so callers do
// not read old values.
TEST(CrashCatcher, LogicalAddressesAreFoundForCodeAndNotForNothing)
{
    char path[2048];
    int section = -1;
    uint64_t offset = 0;
    ASSERT_TRUE(Platform::GetLogicalAddress(reinterpret_cast<uint64_t>(&WriteToLowAddress), path,
                                            sizeof(path), section, offset));
    EXPECT_GE(section, 1);
    EXPECT_EQ(GetPathFileName(path), "test_framework_diagnostics");
    EXPECT_FALSE(Platform::GetLogicalAddress(8, path, sizeof(path), section, offset));
    EXPECT_EQ(section, 0);
    EXPECT_STREQ(path, "");
}

// Code 0 is an ordinary row with a name, so a zero code must not be taken for "no entry"; an
// unknown code gives a null pointer instead.
TEST(CrashReport, NamesComeFromTheTableInOrder)
{
    EXPECT_STREQ(FindExceptionName(0xC0000005), "Access Violation");
    EXPECT_STREQ(FindExceptionName(0x00000000), "Wait 0");
    EXPECT_STREQ(FindExceptionName(0xC000013A), "Ctrl+C Exit");
    EXPECT_EQ(FindExceptionName(0xE06D7363), nullptr);
    int rows = 0;
    // The table has no stored length: a row with code 0xFFFFFFFF ends it and is not counted among
    // the 29. A new row has to go before that one.
    while (gExceptionNames[rows].code != 0xFFFFFFFF)
        ++rows;
    EXPECT_EQ(rows, 29);
    // Both kinds of slash separate folders, and the last one of either kind decides: "a/b\c.exe"
    // gives "c.exe".
    EXPECT_EQ(GetPathFileName("a/b\\c.exe"), "c.exe");
    EXPECT_EQ(GetPathFileName("c:\\x/y"), "y");
    EXPECT_EQ(GetPathFileName("plain"), "plain");
}

// Moves the whole process into a folder and back again on destruction. The tests declare it after
// their TempDir, so it is destroyed first and the process has left the folder by the time the
// TempDir goes.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& folder)
    {
        char here[4096];
        // If the current folder cannot be read, "." is kept, and the later return leaves the
        // process where it is.
        mOld = getcwd(here, sizeof(here)) ? here : ".";
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~WorkingFolder() { EXPECT_EQ(chdir(mOld.c_str()), 0); }

private:
    std::string mOld;
};

// Fills the text with blanks up to a fixed column; a text longer than the width would be cut.
std::string Padded(std::string text, size_t width)
{
    text.resize(width, ' ');
    return text;
}

// Gives 6 + 1 + 13 = 20 characters for the addresses used here. Entries are joined without a
// separator, so the padding in front of the next number is what keeps them apart.
std::string LineEntry(int line, const char* address)
{
    char text[32];
    snprintf(text, sizeof(text), "%6d %s", line, address);
    return text;
}

// A map with two functions in section 1 and line numbers for the first.
std::string SampleMap()
{
    std::string map;
    map += "  Address         Publics by Value              Rva+Base       Lib:Object\n\n";
    map += Padded(" 0001:00000100", 21) + "_Update              00401100 f   game.obj\n";
    map += Padded(" 0001:00000200", 21) + "_Draw                00401200 f   game.obj\n";
    map += Padded(" 0001:00000300", 21) + "_Quit                00401300 f   game.obj\n";
    // This name is followed by the line end instead of a blank, and the test expects such a symbol
    // not to be used.
    map += Padded(" 0002:00000010", 21) + "_NoBlankAfter\n";
    map += Padded(" 0002:00000450", 21) + "_Other               00402450 f   other.obj\n";
    map += "Line numbers for .\\obj\\game.obj(c:\\src\\game.cpp) segment .text\n\n";
    map += LineEntry(10, "0001:00000100") + LineEntry(12, "0001:00000140") + LineEntry(13, "0001:00000148") +
           LineEntry(20, "0001:00000200") + "\n";
    map += LineEntry(99, "0001:00000150") + LineEntry(98, "0001:00000151") + LineEntry(97, "0001:00000152") +
           LineEntry(96, "0001:00000153") + " \n";
    return map;
}

TEST(CrashReport, MapFilesNameTheLogicalAddress)
{
    TeskTest::TempDir dir;
    dir.Write("game.map", SampleMap());
    // The lookup is given no path, so the map has to be in the current folder.
    WorkingFolder folder(dir.Path());
    struct Case
    {
        const char* address;
        const char* expected;
    } cases[] = {
        {"0001:00000150", "_Update\r\n    c:\\src\\game.cpp line 13 +0x8"},
        {"0001:00000100", "_Update\r\n    c:\\src\\game.cpp line 10 +0x0"},
        // Past the last line entry of the section: that entry's line, with the distance from it.
        {"0001:00000234", "_Draw\r\n    c:\\src\\game.cpp line 20 +0x34"},
        // Past the last symbol of the section, with symbols of the next section after it, also
        // at the same offset.
        {"0001:00000400", "_Quit\r\n    c:\\src\\game.cpp line 20 +0x200"},
        {"0001:00000450", "_Quit\r\n    c:\\src\\game.cpp line 20 +0x250"},
        {"0002:00000460", "_Other"},
        // Below the first symbol of its section, a section with no symbols, a symbol whose name
        // runs to the end of its line: left as they are.
        {"0001:00000050", "0001:00000050"},
        {"0003:00000100", "0003:00000100"},
        {"0002:00000010", "0002:00000010"},
    };
    for (const Case& c : cases)
    {
        // The register text also has hexadecimal digits after colons. It must come out unchanged,
        // with only the logical address replaced.
        std::string report =
            std::string("Logical Address: ") + c.address + "\r\n\r\nRAX:00000001 Flags:00000202\r\n";
        ApplyMapFileSymbols(report);
        EXPECT_EQ(report,
                  std::string("Logical Address: ") + c.expected + "\r\n\r\nRAX:00000001 Flags:00000202\r\n")
            << c.address;
    }
}

// The folder is empty, so the lookup finds no map and has to leave the text alone.
TEST(CrashReport, WithoutAMapTheReportStaysAsItIs)
{
    TeskTest::TempDir dir;
    WorkingFolder folder(dir.Path());
    std::string report = "Logical Address: 0001:00000150\r\n";
    ApplyMapFileSymbols(report);
    EXPECT_EQ(report, "Logical Address: 0001:00000150\r\n");
}

// Hands HandleCrash a made-up event, so no real fault is needed and the call returns to the test.
// The app is not passed along: its product name and demo state have to be found by the handler.
TEST(CrashReport, TheApplicationsDemoIsClosedAndItsLinesAdded)
{
    TeskTest::TempDir dir;
    WorkingFolder folder(dir.Path());
    TeskAppBase app;
    app.mProductName = "Crashy";
    app.mRecordingDemo = true;
    app.mDemoFileName = dir.File("run.dmo");
    // Keeps HandleCrash from starting the separate report process out of the test program.
    gCrashStartsReportProcess = false;
    Platform::CrashEvent event{};
    event.code = 0xC0000005;
    event.address = reinterpret_cast<uint64_t>(&WriteToLowAddress);
    HandleCrash(event);
    EXPECT_TRUE(gCrashHasDemoFile);
    EXPECT_EQ(gCrashDemoFilePath, dir.File("run.dmo"));
    EXPECT_TRUE(FileExists(dir.File("run.dmo")));
    // The demo has to be closed as part of the handling, so that the file exists and can be sent
    // along with the report.
    EXPECT_FALSE(app.mRecordingDemo);
    EXPECT_FALSE(app.mPlayingDemo);
    std::string report = ReadFile("crash.txt");
    EXPECT_NE(report.find("\r\n\r\nProduct: Crashy\r\n"), std::string::npos) << report;
}

// Leaves `fields` empty, which the byte-exact test relies on: each entry there would add a part to
// the request.
CrashHandOver SampleHandOver()
{
    CrashHandOver handOver;
    handOver.title = "Exception at 0001:00000150";
    handOver.report = "Exception: Access Violation\r\nModule: game\r\n";
    handOver.product = "Game";
    handOver.version = "1.0";
    return handOver;
}

TEST(CrashUpload, TheRequestIsByteExact)
{
    CrashHandOver handOver = SampleHandOver();
    // The length is given explicitly because the zero byte in the middle would otherwise end the
    // string after "D".
    std::string demo("D\0M", 3);
    std::string request =
        BuildCrashUploadRequest(handOver, "it froze\r\nthen", &demo, "reports.example:8080");
    const std::string b = "---------------------------7d3e1f30eec";
    // Each part opens with "--" and the boundary, and only the closing one has "--" after it as
    // well. The report already ends in a line end and still gets the one that closes its part, so
    // two follow each other there.
    std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nGame\r\n" + "--" +
                       b + "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n1.0\r\n" + "--" + b +
                       "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit froze\r\nthen\r\n" +
                       "--" + b +
                       "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at "
                       "0001:00000150\r\n" +
                       "--" + b + "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\n" +
                       handOver.report + "\r\n" + "--" + b +
                       "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"brimla.dmo\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\n" +
                       demo + "\r\n" + "--" + b + "--\r\n";
    // Content-Length counts the body alone, from the first boundary to the line end after the last
    // one.
    std::string expected =
        "POST /tavrin_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
        "\r\nUser-Agent: Mozilla/4.0 (compatible; brimla)\r\nHost: reports.example:8080\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    EXPECT_EQ(request, expected);

    // Added in reverse on purpose: extra fields must come out sorted by name and ahead of the
    // fixed parts. A null demo pointer leaves out the demofile part altogether.
    handOver.fields["zeta"] = "last";
    handOver.fields["alpha"] = "first";
    request = BuildCrashUploadRequest(handOver, "", nullptr, "h");
    size_t alpha = request.find("name=\"alpha\"\r\n\r\nfirst\r\n");
    size_t zeta = request.find("name=\"zeta\"\r\n\r\nlast\r\n");
    size_t prod = request.find("name=\"prod\"");
    EXPECT_LT(alpha, zeta);
    EXPECT_LT(zeta, prod);
    EXPECT_EQ(request.find("demofile"), std::string::npos);
}

TEST(CrashUpload, TheBoundaryOccursInNoPart)
{
    CrashHandOver handOver = SampleHandOver();
    const std::string fixed = "---------------------------7d3e1f30eec";
    // Contains the usual boundary and also the same text with "0" added, so a chooser that
    // appended one digit without searching again would be caught.
    std::string userText = "pasted: --" + fixed + "-- and " + fixed + "0";
    std::string boundary = ChooseCrashBoundary(handOver, userText, "");
    EXPECT_NE(boundary, fixed);
    EXPECT_EQ(userText.find(boundary), std::string::npos);
    std::string request = BuildCrashUploadRequest(handOver, userText, nullptr, "h");
    // The header must name the boundary that was chosen, not the usual one.
    EXPECT_NE(request.find("boundary=" + boundary + "\r\n"), std::string::npos);
    EXPECT_EQ(ChooseCrashBoundary(handOver, "plain", ""), fixed);
}

TEST(CrashReportMode, TheCleanProcessDecoratesShowsAndCopiesThePlainReport)
{
    TeskTest::TempDir dir;
    WorkingFolder folder(dir.Path());
    dir.Write("game.map", SampleMap());
    TeskAppBase app;
    app.mProductName = "Game";
    app.mProductVersion = "2.1";
    // MakeCrashHandOver stores these globals in the file. They are cleared right after it, so the
    // values checked at the end can only have come back through the hand-over.
    gCrashHasDemoFile = true;
    gCrashDemoFilePath = "run.dmo";
    std::string plain = "Exception: Access Violation\r\nLogical Address: 0001:00000150\r\n";
    WriteCrashFile(kCrashFileName, plain);
    std::string handOverPath = MakeCrashHandOver("Exception at 0001:00000150", &app, kCrashFileName);
    gCrashHasDemoFile = false;
    gCrashDemoFilePath.clear();

    // The window system keeps using the clock through a pointer, so the clock is declared first
    // and destroyed last.
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock);
    Platform::SetWindowSystem(&windows);
    std::string shownReport;
    // The crash window shows the report; its only button closes it.
    SetCrashWindowIdle([&] {
        // The text has to be read before the click, because the click closes the window. Button
        // down and up at the same point make one press.
        shownReport = GetCrashForm(kCrashWindow)->Find(kReportBox)->text;
        windows.InjectMouseButton(GetCrashWindow(kCrashWindow), WM_LBUTTONDOWN, 200, 280);
        windows.InjectMouseButton(GetCrashWindow(kCrashWindow), WM_LBUTTONUP, 200, 280);
    });
    EXPECT_EQ(RunCrashReportMode(handOverPath, true), 0);
    // The callback refers to local variables of this test, so it must not stay installed after
    // they are gone.
    SetCrashWindowIdle(nullptr);
    // Read while the window system still exists; it is a local object, so the global pointer is
    // reset before the test ends.
    std::string clipboard = windows.GetClipboardText();
    Platform::SetWindowSystem(nullptr);

    // The clipboard receives the report as it was first written, while the window, the global text
    // and crash.txt have the version with symbol names.
    EXPECT_EQ(clipboard, plain);
    EXPECT_EQ(gCrashErrorTitle, "Exception at 0001:00000150");
    std::string decorated =
        "Exception: Access Violation\r\nLogical Address: _Update\r\n    c:\\src\\game.cpp line 13 "
        "+0x8\r\n";
    EXPECT_EQ(shownReport, decorated);
    EXPECT_EQ(gCrashErrorText, decorated);
    EXPECT_EQ(ReadFile("crash.txt"), decorated + "\n");
    EXPECT_TRUE(gCrashHasDemoFile);
    EXPECT_EQ(gCrashDemoFilePath, "run.dmo");

    CrashHandOver handOver;
    ASSERT_TRUE(ReadCrashHandOver(handOverPath, handOver));
    EXPECT_TRUE(handOver.hasApp);
    EXPECT_EQ(handOver.product, "Game");
    EXPECT_EQ(handOver.version, "2.1");
}

// Each text breaks the "name=length" form or its data: five bytes promised and three given, a
// length that is no number, one byte more than stated, no length at all, and a length far beyond
// the data.
TEST(CrashReportMode, DamagedHandOversAreRefused)
{
    TeskTest::TempDir dir;
    WorkingFolder folder(dir.Path());
    WriteCrashFile(kCrashFileName, "report");
    const char* damaged[] = {"title=5\nabc", "title=x\nabc\n", "title=3\nabcd", "title",
                             "title=99999999999\n"};
    for (const char* bytes : damaged)
    {
        dir.Write("h.dat", bytes);
        CrashHandOver handOver;
        EXPECT_FALSE(ReadCrashHandOver("h.dat", handOver)) << bytes;
    }
    // A pipe is not waited on, and a link to an endless device is not read.
    ASSERT_EQ(mkfifo(dir.File("pipe.dat").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero.dat").c_str()), 0);
    for (const char* special : {"pipe.dat", "zero.dat"})
    {
        CrashHandOver handOver;
        EXPECT_FALSE(ReadCrashHandOver(special, handOver)) << special;
    }
    // A hand-over that cannot be read must show in the exit code; the successful run above
    // returned 0.
    EXPECT_NE(RunCrashReportMode("missing.dat", false), 0);
}

} // namespace
} // namespace Tesk
