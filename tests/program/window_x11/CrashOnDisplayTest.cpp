// A crash of the game as a person meets it. The game runs on the display from a program folder it
// may not write to (an installed game's) and crashes; its report goes to the folder of the user's
// settings and profiles, a fresh copy of the program shows it in the crash window, the crashed
// process ends at the handler's time limit while the window stays, and "Close Now" ends the rest.
#include "CrashForm.h"
#include "CrashReportState.h"
#include "CrashWindows.h"
#include "HeadlessWindowSystem.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "WriteOverride.h"
#include "X11Screen.h"
#include "XDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kBuiltProgramFolder = fs::path(TESK_TOOLS_DIR) / ".." / "program";

// The program linked into a folder of the test's own (a program runs from its own folder), its
// data beside it linked to the built data; then the folder is made read-only.
class ReadOnlyProgramFolder
{
public:
    ReadOnlyProgramFolder()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(kBuiltProgramFolder))
        {
            fs::path to = fs::path(mDir.Path()) / entry.path().filename();
            std::error_code error;
            if (entry.path().filename() == "tesk_game")
            {
                fs::create_hard_link(entry.path(), to, error);
                if (error)
                    fs::copy_file(entry.path(), to);
            }
            else
                fs::create_symlink(fs::absolute(entry.path()), to);
        }
        chmod(mDir.Path().c_str(), 0555);
    }
    ~ReadOnlyProgramFolder() { chmod(mDir.Path().c_str(), 0755); }
    const std::string& Path() const { return mDir.Path(); }

private:
    TeskTest::TempDir mDir;
};

// Every process whose parent is one of these, killed and reaped: a failed test leaves no crash
// window behind for the window tests after it.
void KillChildrenOf(std::initializer_list<pid_t> parents)
{
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return;
    while (dirent* entry = readdir(proc))
    {
        pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        for (pid_t candidate : parents)
            if (parent == candidate)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }
    closedir(proc);
}

// A viewable top-level window: the one with this title, or (for an empty title) any at least
// `minWidth` wide; its client origin goes to x, y.
bool FindWindow(TeskTest::XDesktop& desktop, const std::string& title, int minWidth, int& x, int& y)
{
    for (const TeskTest::ShownWindow& window : desktop.Windows())
        if (window.width >= minWidth && (title.empty() || window.title == title))
        {
            x = window.x;
            y = window.y;
            return true;
        }
    return false;
}

// What the crash window draws for this title and report, drawn here by the same windows' code
// on a headless window system.
std::vector<std::uint32_t> CrashWindowPicture(const std::string& title, const std::string& report)
{
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock);
    Platform::SetWindowSystem(&windows);
    std::vector<std::uint32_t> pixels;
    Tesk::SetCrashWindowIdle([&] {
        pixels = Tesk::GetCrashForm(Tesk::kCrashWindow)->Paint();
        Tesk::gCrashWindowDone = true;
    });
    Tesk::ShowCrashWindow(title, report);
    Tesk::SetCrashWindowIdle(nullptr);
    Platform::SetWindowSystem(nullptr);
    return pixels;
}

bool ScreenShows(const std::vector<std::uint32_t>& picture, int x, int y)
{
    std::vector<std::uint32_t> shown = TeskTest::GrabScreen(x, y, 400, 300);
    for (std::uint32_t& pixel : shown)
        pixel &= 0xFFFFFF;
    return shown == picture;
}

void SaveScreen(int x, int y, const std::string& name)
{
    std::vector<std::uint32_t> shown = TeskTest::GrabScreen(x, y, 400, 300);
    for (std::uint32_t& pixel : shown)
        pixel |= 0xFF000000u;
    TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/" + name, shown, 400, 300);
}

template <typename Condition> bool WaitFor(std::chrono::seconds limit, Condition condition)
{
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(CrashOnDisplay, AnInstalledGamesCrashIsReportedFromTheUsersFolderInAWindowThatOutlivesTheLimit)
{
    int screenWidth = 0;
    int screenHeight = 0;
    ASSERT_TRUE(TeskTest::ScreenExtent(screenWidth, screenHeight)) << "no X display";
    // The report process outlives the crashed game; it is then this process's to reap.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ReadOnlyProgramFolder program;
    TeskTest::TempDir user;
    pid_t game = fork();
    if (game == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        TeskTest::GiveUpWriteOverride();
        if (chdir(program.Path().c_str()) != 0 || access(".", W_OK) == 0)
            _exit(126);
        setenv("XDG_DATA_HOME", user.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", user.Path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", user.Path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl("./tesk_game", "./tesk_game", static_cast<char*>(nullptr));
        _exit(127);
    }
    struct Cleanup
    {
        pid_t game;
        ~Cleanup()
        {
            KillChildrenOf({game, getpid()});
            prctl(PR_SET_CHILD_SUBREAPER, 0);
        }
    } cleanup{game};
    TeskTest::XDesktop desktop;
    int x = 0;
    int y = 0;
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return FindWindow(desktop, "", 640, x, y); }))
        << "the game's window never showed";
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // A fault on the game's main thread.
    auto crashed = Clock::now();
    ASSERT_EQ(syscall(SYS_tgkill, game, game, SIGSEGV), 0);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30), [&] {
        return FindWindow(desktop, "Fatal Error!", 0, x, y);
    })) << "no crash window";

    // The report and the hand-over lie with the settings and profiles, not in the program folder.
    EXPECT_FALSE(fs::exists(fs::path(program.Path()) / "crash.txt"));
    std::string folder = user.Path() + "/Quenrow/Velmoor";
    Tesk::CrashHandOver handOver;
    ASSERT_TRUE(Tesk::ReadCrashHandOver(folder + "/crashreport.dat", handOver));
    EXPECT_EQ(handOver.report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u)
        << handOver.report;
    EXPECT_NE(handOver.report.find("\r\nProduct: Velmoor\r\n"), std::string::npos) << handOver.report;
    std::vector<std::uint32_t> picture = CrashWindowPicture(handOver.title, handOver.report);
    bool shown = WaitFor(std::chrono::seconds(10), [&] { return ScreenShows(picture, x, y); });
    SaveScreen(x, y, "crash_on_display.png");
    EXPECT_TRUE(shown) << "the crash window does not show the report; see crash_on_display.png";

    // The crashed game waits for the window, but no longer than the handler's limit.
    int status = 0;
    ASSERT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return waitpid(game, &status, WNOHANG) == game; }))
        << "the crashed game did not end";
    auto lasted = Clock::now() - crashed;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << status;
    EXPECT_GE(lasted, std::chrono::seconds(9));
    EXPECT_LT(lasted, std::chrono::seconds(14));
    EXPECT_TRUE(ScreenShows(picture, x, y)) << "the crash window went with the crashed game";

    desktop.Click(x + 200, y + 280);
    pid_t reported = 0;
    ASSERT_TRUE(WaitFor(std::chrono::seconds(10), [&] {
        reported = waitpid(-1, &status, WNOHANG);
        return reported > 0;
    })) << "the report process did not end on Close Now";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(FindWindow(desktop, "Fatal Error!", 0, x, y));
}

} // namespace
