// The game's program as a person starts it: on the X display (Xvfb under the test script), with
// the demo data beside it and a fresh profile. The pointer is moved and clicked through the X
// server, the screen is read back from the server, and each screen reached is compared with the
// same screen of a headless run of the same program.
#include "LetterboxRect.h"
#include "NoScreenReachable.h"
#include "PrivateDisplay.h"
#include "SessionEndCheck.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "WindowManager.h"
#include "X11Screen.h"
#include "XDesktop.h"

#include "ImageLib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

const std::string kProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

struct Frame
{
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, kWidth x kHeight
    bool Empty() const { return pixels.empty(); }
};

// The share of pixels whose channels differ by more than 24 from the other frame's, over the
// whole screen: animations, the pointer and timing move a few percent; another screen moves most.
double DifferentShare(const Frame& a, const Frame& b)
{
    if (a.pixels.size() != b.pixels.size() || a.Empty())
        return 1.0;
    size_t different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        std::uint32_t p = a.pixels[i];
        std::uint32_t q = b.pixels[i];
        for (int shift = 0; shift < 24; shift += 8)
        {
            int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
            if (d > 24 || d < -24)
            {
                ++different;
                break;
            }
        }
    }
    return static_cast<double>(different) / static_cast<double>(a.pixels.size());
}

Frame ReadPng(const std::string& path)
{
    Frame frame;
    std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(path));
    if (!image || image->mWidth != kWidth || image->mHeight != kHeight)
        return frame;
    frame.pixels.assign(image->mBits, image->mBits + kWidth * kHeight);
    for (std::uint32_t& p : frame.pixels)
        p &= 0xFFFFFF;
    return frame;
}

void WritePng(const Frame& frame, const std::string& path)
{
    // The screen's pixels carry no alpha: written opaque.
    std::vector<std::uint32_t> opaque(frame.pixels);
    for (std::uint32_t& p : opaque)
        p |= 0xFF000000u;
    TeskTest::WritePngFile(path, opaque, kWidth, kHeight);
}

// The game in its own process with a per-user folder of the test's own (profiles, settings, the
// single-instance lock), ended when the test ends. Under the sanitizers it looks for leaks as it
// ends, as a run by hand in a window does (the test's own process cannot: see tests/CMakeLists.txt),
// so a game that ends cleanly leaves none, the display's libraries included.
class GameProcess : public TeskTest::ChildProgram
{
public:
    explicit GameProcess(const std::string& userFolder)
        : ChildProgram(kProgramFolder, "tesk_game", {},
                       {{"XDG_DATA_HOME", userFolder},
                        {"XDG_CONFIG_HOME", userFolder},
                        {"XDG_RUNTIME_DIR", userFolder},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"}})
    {
    }
    // On the display named `display` with `arguments`, its output in `output`.
    GameProcess(const std::string& userFolder, const std::string& display, const std::string& output,
                const std::vector<std::string>& arguments = {})
        : ChildProgram(kProgramFolder, "tesk_game", arguments,
                       {{"DISPLAY", display},
                        {"XDG_DATA_HOME", userFolder},
                        {"XDG_CONFIG_HOME", userFolder},
                        {"XDG_RUNTIME_DIR", userFolder},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"}},
                       output)
    {
    }
};

// The test's own connections (the desktop's windows, the screen read back) go to `display` while
// this lives.
class TestOnDisplay
{
public:
    explicit TestOnDisplay(const std::string& display)
    {
        const char* before = std::getenv("DISPLAY");
        mHad = before != nullptr;
        if (mHad)
            mBefore = before;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~TestOnDisplay()
    {
        if (mHad)
            setenv("DISPLAY", mBefore.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    TestOnDisplay(const TestOnDisplay&) = delete;
    TestOnDisplay& operator=(const TestOnDisplay&) = delete;

private:
    bool mHad = false;
    std::string mBefore;
};

// The game's window on the server and the picture in it: full screen letterboxes the 1280 x 800
// picture in a desktop-sized window, scaled to fit.
class GameWindow
{
public:
    bool Connected() const { return mDesktop.Connected(); }

    // Looks for the largest viewable top-level window; false while there is none.
    bool Find()
    {
        int best = 0;
        for (const TeskTest::ShownWindow& window : mDesktop.Windows())
        {
            if (window.width < kWidth / 2 || window.width * window.height <= best)
                continue;
            best = window.width * window.height;
            mLeft = window.x;
            mTop = window.y;
            mShown = TeskTest::Letterbox(window.width, window.height, kWidth, kHeight);
        }
        return best > 0;
    }

    // The picture at its own size: each of its pixels read where the window shows it.
    Frame Grab() const
    {
        const std::vector<std::uint32_t> shown =
            TeskTest::GrabScreen(mLeft + mShown.left, mTop + mShown.top, mShown.width, mShown.height);
        Frame frame;
        if (shown.size() != static_cast<size_t>(mShown.width) * mShown.height)
            return frame;
        frame.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame.pixels[static_cast<size_t>(y) * kWidth + x] =
                    shown[static_cast<size_t>(mShown.WindowY(y) - mShown.top) * mShown.width +
                          mShown.WindowX(x) - mShown.left];
        return frame;
    }

    void Click(int x, int y) { mDesktop.Click(mLeft + mShown.WindowX(x), mTop + mShown.WindowY(y)); }

private:
    TeskTest::XDesktop mDesktop;
    int mLeft = 0;
    int mTop = 0;
    TeskTest::LetterboxRect mShown;
};

// One screen on the way: clicked at `poke` while waiting for it (the splashes are clicked away),
// then reached when the window shows it, and left by a click at `next`.
struct Stage
{
    const char* name;
    int shotFrame;
    int pokeX;
    int pokeY;
    int nextX;
    int nextY;
};

// The README's first game, more slowly: the splashes, the new-player dialog's OK, PLAY, the difficulty
// dialog's OK, the opening cut-scene's Skip, and the hall.
const Stage kStages[] = {
    {"new-player", 890, 5, 5, 640, 430},
    {"menu", 1090, -1, -1, 1040, 280},
    {"difficulty", 1290, -1, -1, 640, 449},
    {"hall", 2590, 1245, 780, -1, -1},
};

// The same screens from the program run headless with the README's clicks, as pictures in
// `references`.
void MakeReferenceScreens(const TeskTest::TempDir& references)
{
    int screenWidth = 0;
    int screenHeight = 0;
    ASSERT_TRUE(TeskTest::ScreenExtent(screenWidth, screenHeight)) << "no X display";
    ASSERT_GE(screenWidth, kWidth);
    ASSERT_GE(screenHeight, kHeight);

    std::string command = "cd '" + kProgramFolder + "' && XDG_DATA_HOME='" + references.Path() +
                          "' XDG_CONFIG_HOME='" + references.Path() + "' XDG_RUNTIME_DIR='" +
                          references.Path() +
                          "' ./tesk_game --frames 2600 --click 30:5,5 --click 400:5,5 --click 900:640,430 "
                          "--click 1100:1040,280 --click 1300:640,449 --click 1800:1245,780";
    for (const Stage& stage : kStages)
        command += " --shot " + std::to_string(stage.shotFrame) + ":'" +
                   references.File(std::string(stage.name) + ".png") + "'";
    command += " > '" + references.File("log.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << TeskTest::ReadFileBytes(references.File("log.txt"));
    // The headless run's loading thread runs in real time beside its stepped clock: its clicks are
    // far apart so that each lands on its screen even on a loaded machine, and each screen must
    // differ from the one before, or the comparisons below would prove nothing.
    for (size_t i = 1; i < std::size(kStages); ++i)
        ASSERT_GT(DifferentShare(ReadPng(references.File(std::string(kStages[i - 1].name) + ".png")),
                                 ReadPng(references.File(std::string(kStages[i].name) + ".png"))),
                  0.05)
            << kStages[i - 1].name << " and " << kStages[i].name << " look the same";
}

// The reference screens every walk is compared with: made by the first case that needs them, as
// the headless run is the same for all (a game to the hall is a good part of a case's time).
void SharedReferenceScreens(const TeskTest::TempDir*& references)
{
    static TeskTest::TempDir shared;
    static bool made = false;
    if (!made)
    {
        ASSERT_NO_FATAL_FAILURE(MakeReferenceScreens(shared));
        made = true;
    }
    references = &shared;
}

// Plays the game in the window from its start into the hall, each screen compared with its
// reference; what the window showed goes into `output`.
void WalkIntoTheHall(GameProcess& game, const TeskTest::TempDir& references, const std::string& output)
{
    std::system(("mkdir -p '" + output + "'").c_str());
    GameWindow window;
    ASSERT_TRUE(window.Connected());

    Frame previous;
    for (const Stage& stage : kStages)
    {
        Frame expected = ReadPng(references.File(std::string(stage.name) + ".png"));
        ASSERT_FALSE(expected.Empty()) << stage.name;
        Frame seen;
        double share = 1.0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && game.Running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!window.Find())
                continue;
            seen = window.Grab();
            share = DifferentShare(seen, expected);
            if (share < 0.05)
                break;
            // Pokes only once the screen before is gone, so that they land on what comes between.
            if (stage.pokeX >= 0 && DifferentShare(seen, previous) > 0.3)
                window.Click(stage.pokeX, stage.pokeY);
        }
        if (!seen.Empty())
            WritePng(seen, output + "/" + stage.name + ".png");
        ASSERT_LT(share, 0.05) << "the window never showed the " << stage.name << " screen; see " << output;
        // Dialogs take their clicks once they have faded in.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (stage.nextX >= 0)
            window.Click(stage.nextX, stage.nextY);
        previous = expected;
    }
}

TEST(GameWindow, StartsOnTheDisplayAndReachesTheMenuAndTheFirstLocation)
{
    const TeskTest::TempDir* references = nullptr;
    ASSERT_NO_FATAL_FAILURE(SharedReferenceScreens(references));
    TeskTest::TempDir user;
    GameProcess game(user.Path());
    WalkIntoTheHall(game, *references, std::string(TESK_TEST_OUTPUT_DIR) + "/game-window");
}

TEST(GameWindow, ASignalToTheGameInALocationEndsItThroughItsShutdownWithTheGameAndSettingsSaved)
{
    const TeskTest::TempDir* references = nullptr;
    ASSERT_NO_FATAL_FAILURE(SharedReferenceScreens(references));
    TeskTest::TempDir user;
    GameProcess game(user.Path());
    ASSERT_NO_FATAL_FAILURE(
        WalkIntoTheHall(game, *references, std::string(TESK_TEST_OUTPUT_DIR) + "/game-window-signal"));

    // As `kill` or the end of the desktop's session sends it.
    TeskTest::ExpectSignalEndsTheGameWithItSaved(game, SIGTERM, user.Path());
}

TEST(GameWindow, LosingTheDisplayEndsTheGameInALocationThroughItsShutdownWithTheGameAndSettingsSaved)
{
    const TeskTest::TempDir* references = nullptr;
    ASSERT_NO_FATAL_FAILURE(SharedReferenceScreens(references));
    TeskTest::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
    TeskTest::TempDir user;
    GameProcess game(user.Path(), display.Name(), user.File("log.txt"));
    {
        TestOnDisplay onIt(display.Name());
        ASSERT_NO_FATAL_FAILURE(WalkIntoTheHall(
            game, *references, std::string(TESK_TEST_OUTPUT_DIR) + "/game-window-display-lost"));
    }

    // The server goes away under the game, as at the end of a desktop session or a dropped
    // remote display; the test holds no connection to it by now.
    ASSERT_TRUE(display.End());
    TeskTest::ExpectTheGameEndsWithItSaved(game, user.Path(), user.File("log.txt"));
}

// Whether `holds` holds within `wait`, looked at again and again.
bool WaitUntil(const std::function<bool()>& holds, std::chrono::seconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;)
    {
        if (holds())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Whether a window titled `title` is shown (`shown`) or gone within `wait`.
bool WaitForWindow(TeskTest::XDesktop& desktop, const std::string& title, bool shown,
                   std::chrono::seconds wait)
{
    return WaitUntil(
        [&] {
            bool found = false;
            for (const TeskTest::ShownWindow& window : desktop.Windows())
                found = found || window.title == title;
            return found == shown;
        },
        wait);
}

TEST(GameWindow, TheSessionsEndClosesANativeMessageBoxAndNoBoxOutlivesTheGame)
{
    TeskTest::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
    TestOnDisplay onIt(display.Name());
    TeskTest::XDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    TeskTest::TempDir user;

    // A demo that cannot be played is told in a native message box, which waits for its answer.
    // The session's end closes it and the game goes on to its own end; the game killed, its box
    // goes with it.
    for (int signal : {SIGTERM, SIGKILL})
    {
        SCOPED_TRACE(signal);
        GameProcess game(user.Path(), display.Name(), user.File("log.txt"),
                         {"-play", "-demofile=" + user.File("none.dmo")});
        ASSERT_TRUE(WaitForWindow(desktop, "FATAL ERROR", true, std::chrono::seconds(60)))
            << "no message box: " << TeskTest::ReadFileBytes(user.File("log.txt"));
        game.Signal(signal);
        ASSERT_TRUE(game.Ended(std::chrono::seconds(10))) << "the game waits for its box";
        if (signal == SIGTERM)
        {
            ASSERT_TRUE(WIFEXITED(game.WaitStatus())) << game.WaitStatus();
            EXPECT_NE(WEXITSTATUS(game.WaitStatus()), 0) << "the demo was not played";
            EXPECT_NE(TeskTest::ReadFileBytes(user.File("log.txt")).find("Demo file not found"),
                      std::string::npos);
        }
        EXPECT_TRUE(WaitForWindow(desktop, "FATAL ERROR", false, std::chrono::seconds(10)))
            << "the box stayed on the screen";
    }
}

// Started where no screen can be reached, as from a console without a desktop, the game says so and
// ends instead of running where nobody sees it.
TEST(GameWindow, WithoutAScreenTheGameSaysSoAndEnds)
{
    TeskTest::TempDir user;
    std::unique_ptr<GameProcess> game;
    {
        TeskTest::NoScreenReachable noScreen(user.Path());
        game = std::make_unique<GameProcess>(user.Path(), "", user.File("log.txt"));
    }
    ASSERT_TRUE(game->Ended(std::chrono::seconds(60))) << "the game runs unseen";
    const std::string log = TeskTest::ReadFileBytes(user.File("log.txt"));
    ASSERT_TRUE(WIFEXITED(game->WaitStatus())) << game->WaitStatus() << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(game->WaitStatus()), 1) << log;
    EXPECT_NE(log.find("tesk_game: no display"), std::string::npos) << log;
}

// The desktop a fatal error's box comes up on.
enum class Desktop
{
    kBare,          // no window manager: nothing but the game gives the box the keyboard
    kWindowManager, // a desktop's window manager, which frames the box and gives it the keyboard
};

// A game without one of its data files, on a display of its own.
struct BoxRun
{
    TeskTest::PrivateDisplay display;
    std::unique_ptr<TeskTest::WindowManager> manager; // none on a bare desktop
    // The test's connection; gone before the display is ended, which would end the test with it.
    std::unique_ptr<TeskTest::XDesktop> desktop;
    TeskTest::TempDir user;
    std::unique_ptr<TeskTest::ChildProgram> game;
};

// How the box is met: on which desktop, what is done once the game's window is up and before the
// box comes (null: nothing), and how the box is answered.
struct BoxWay
{
    Desktop desktop;
    std::function<void(BoxRun&)> beforeTheBox;
    std::function<void(BoxRun&)> answer;
};

// The program and its data without one of its files (`missing`), on a display of its own: its
// fatal error's box comes up and is met as `way` says, and the game goes on to its end, which must
// be its error status and nothing else. A box nobody answered tells the terminal what it said
// (`said`; null for a box that was answered).
void ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(const std::string& missing, const char* said,
                                                              const BoxWay& way)
{
    BoxRun run;
    ASSERT_FALSE(run.display.Name().empty()) << "no X server of the test's own";
    TestOnDisplay onIt(run.display.Name());
    run.desktop = std::make_unique<TeskTest::XDesktop>();
    ASSERT_TRUE(run.desktop->Connected());
    if (way.desktop == Desktop::kWindowManager)
    {
        run.manager = std::make_unique<TeskTest::WindowManager>(run.display.Name());
        ASSERT_TRUE(WaitUntil([&run] { return run.desktop->WindowManagerRuns(); }, std::chrono::seconds(30)))
            << "the window manager did not start";
    }
    // Links to the build's files.
    TeskTest::TempDir installed;
    std::error_code error;
    std::filesystem::copy(
        kProgramFolder, installed.Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(std::filesystem::remove(installed.File("main.pak")));
    ASSERT_TRUE(std::filesystem::remove(installed.File(missing)));

    const std::string logFile = run.user.File("log.txt");
    run.game = std::make_unique<TeskTest::ChildProgram>(
        installed.Path(), "tesk_game", std::vector<std::string>{},
        std::vector<std::pair<std::string, std::string>>{{"DISPLAY", run.display.Name()},
                                                         {"XDG_DATA_HOME", run.user.Path()},
                                                         {"XDG_CONFIG_HOME", run.user.Path()},
                                                         {"XDG_RUNTIME_DIR", run.user.Path()},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"}},
        logFile);
    if (way.beforeTheBox)
    {
        ASSERT_TRUE(WaitUntil(
            [&run] {
                for (const TeskTest::ShownWindow& window : run.desktop->Windows())
                    if (window.width >= kWidth / 2)
                        return true;
                return false;
            },
            std::chrono::seconds(60)))
            << "no game window: " << TeskTest::ReadFileBytes(logFile);
        ASSERT_NO_FATAL_FAILURE(way.beforeTheBox(run));
    }
    ASSERT_TRUE(WaitForWindow(*run.desktop, "FATAL ERROR", true, std::chrono::seconds(60)))
        << "no message box: " << TeskTest::ReadFileBytes(logFile);
    ASSERT_NO_FATAL_FAILURE(way.answer(run));
    ASSERT_TRUE(run.game->Ended(std::chrono::seconds(30))) << TeskTest::ReadFileBytes(logFile);
    const std::string output = TeskTest::ReadFileBytes(logFile);
    ASSERT_TRUE(WIFEXITED(run.game->WaitStatus())) << run.game->WaitStatus() << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(run.game->WaitStatus()), 1) << output;
    if (said != nullptr)
    {
        EXPECT_NE(output.find(said), std::string::npos) << output;
    }
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

// Nobody answers the box: the session's end closes it.
void EndTheSession(BoxRun& run)
{
    run.game->Signal(SIGTERM);
}

// The thread the game gives a box the keyboard with is named so (as /proc shows it).
const std::string kKeyboardThread = "box keyboard";

// Whether the program's process runs a thread named `name`.
bool RunsThread(const TeskTest::ChildProgram& program, const std::string& name)
{
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(program.Pid()) + "/task", error))
        if (TeskTest::ReadFileBytes(task.path() / "comm") == name + "\n")
            return true;
    return false;
}

// The box has one button, OK: Return and Escape answer it, as a one-button box's do everywhere,
// and the game ends as a failure. A person presses the key once the box has come up with the
// keyboard, from the game on a bare desktop and from the window manager on a desktop's; the game
// then burdens the desktop no more: its thread for the box's keyboard has ended.
TEST(GameFatalExit, ReturnOrEscapeAnswersTheFatalErrorsBox)
{
    const struct
    {
        Desktop desktop;
        KeySym key;
        const char* name;
    } kCases[] = {
        {Desktop::kBare, XK_Return, "Return, bare desktop"},
        {Desktop::kBare, XK_Escape, "Escape, bare desktop"},
        {Desktop::kWindowManager, XK_Return, "Return, window manager"},
    };
    for (const auto& row : kCases)
    {
        SCOPED_TRACE(row.name);
        const KeySym key = row.key;
        ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
            "Data/MessageBox/MessageBox.png", nullptr,
            {row.desktop, nullptr, [key](BoxRun& run) {
                 EXPECT_TRUE(WaitUntil([&run] { return run.desktop->KeyboardWindowTitle() == "FATAL ERROR"; },
                                       std::chrono::seconds(30)))
                     << "the box did not get the keyboard";
                 EXPECT_TRUE(WaitUntil([&run] { return !RunsThread(*run.game, kKeyboardThread); },
                                       std::chrono::seconds(30)))
                     << "the thread for the box's keyboard runs on";
                 run.desktop->PressKey(key);
                 EXPECT_TRUE(WaitForWindow(*run.desktop, "FATAL ERROR", false, std::chrono::seconds(30)))
                     << "the box did not take the key";
             }});
    }
}

// On a bare desktop the box takes the keyboard only from the game: another program a person
// works in when the box comes up keeps it, so that the keys typed there do not answer the box
// unread.
TEST(GameFatalExit, ABoxOnABareDesktopLeavesTheKeyboardWhereAnotherProgramHasIt)
{
    ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
        "Data/MessageBox/MessageBox.png", nullptr,
        {Desktop::kBare,
         [](BoxRun& run) {
             // The game held where it is, so that its box comes only after the keyboard moved.
             run.game->Signal(SIGSTOP);
             for (const TeskTest::ShownWindow& window : run.desktop->Windows())
                 ASSERT_NE(window.title, "FATAL ERROR") << "the box came before the other program";
             run.desktop->TakeKeyboard("another program");
             run.game->Signal(SIGCONT);
         },
         [](BoxRun& run) {
             EXPECT_TRUE(WaitUntil([&run] { return !RunsThread(*run.game, kKeyboardThread); },
                                   std::chrono::seconds(30)))
                 << "the thread for the box's keyboard runs on";
             EXPECT_EQ(run.desktop->KeyboardWindowTitle(), "another program");
             EndTheSession(run);
         }});
}

// The desktop's session ends with the box up under a window manager: the X server and the window
// manager end, with the game or before it. The game ends within seconds, as a failure.
TEST(GameFatalExit, TheDisplayEndingWithTheBoxUpUnderAWindowManagerEndsTheGame)
{
    for (bool withTheGame : {false, true})
    {
        SCOPED_TRACE(withTheGame ? "the game signalled with them" : "the display and its manager alone");
        ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
            "Data/MessageBox/MessageBox.png", nullptr,
            {Desktop::kWindowManager, nullptr, [withTheGame](BoxRun& run) {
                 run.desktop.reset();
                 if (withTheGame)
                     run.game->Signal(SIGTERM);
                 run.manager->End();
                 ASSERT_TRUE(run.display.End());
             }});
    }
}

// A fatal error at the start, with the sound already playing: the game ends with its error status
// and nothing else, as the sound stops before the process's end takes what it mixes into.
TEST(GameFatalExit, AFatalErrorWithTheSoundRunningEndsWithItsStatusAndNoFaultAtTheEnd)
{
    ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
        "Data/fonts/corvanemedium.txt", "Failed to load font", {Desktop::kBare, nullptr, EndTheSession});
}

// The loading thread's failure: its box is shown by the main thread (a box of another thread's
// leaves the display library's data for that thread behind, a leak at the end), which then ends the
// game as a failure.
TEST(GameFatalExit, AnImageTheLoadingThreadLacksEndsTheGameWithItsBoxItsStatusAndNoLeak)
{
    ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault("Data/images/leaf.png",
                                                             "Failed to load image: Data/images/leaf",
                                                             {Desktop::kBare, nullptr, EndTheSession});
}

} // namespace
