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

// Whether a window titled `title` is shown (`shown`) or gone within `wait`.
bool WaitForWindow(TeskTest::XDesktop& desktop, const std::string& title, bool shown,
                   std::chrono::seconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;)
    {
        bool found = false;
        for (const TeskTest::ShownWindow& window : desktop.Windows())
            found = found || window.title == title;
        if (found == shown)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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

// The program and its data without one of its files (`missing`), on a display of its own: its
// fatal error's box comes up and is answered (`answer`), and the game goes on to its end, which
// must be its error status and nothing else. A box nobody answered tells the terminal what it
// said (`said`; null for a box that was answered).
void ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
    const std::string& missing, const char* said,
    const std::function<void(TeskTest::XDesktop&, TeskTest::ChildProgram&)>& answer)
{
    TeskTest::PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
    TestOnDisplay onIt(display.Name());
    TeskTest::XDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    TeskTest::TempDir user;
    // Links to the build's files.
    TeskTest::TempDir installed;
    std::error_code error;
    std::filesystem::copy(
        kProgramFolder, installed.Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(std::filesystem::remove(installed.File("main.pak")));
    ASSERT_TRUE(std::filesystem::remove(installed.File(missing)));

    TeskTest::ChildProgram game(installed.Path(), "tesk_game", {},
                                {{"DISPLAY", display.Name()},
                                 {"XDG_DATA_HOME", user.Path()},
                                 {"XDG_CONFIG_HOME", user.Path()},
                                 {"XDG_RUNTIME_DIR", user.Path()},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"}},
                                user.File("log.txt"));
    ASSERT_TRUE(WaitForWindow(desktop, "FATAL ERROR", true, std::chrono::seconds(60)))
        << "no message box: " << TeskTest::ReadFileBytes(user.File("log.txt"));
    answer(desktop, game);
    ASSERT_TRUE(game.Ended(std::chrono::seconds(30))) << TeskTest::ReadFileBytes(user.File("log.txt"));
    const std::string log = TeskTest::ReadFileBytes(user.File("log.txt"));
    ASSERT_TRUE(WIFEXITED(game.WaitStatus())) << game.WaitStatus() << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(game.WaitStatus()), 1) << log;
    if (said != nullptr)
    {
        EXPECT_NE(log.find(said), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
}

// Nobody answers the box: the session's end closes it.
void EndTheSession(TeskTest::XDesktop&, TeskTest::ChildProgram& game)
{
    game.Signal(SIGTERM);
}

// The box has one button, OK: Return and Escape answer it, as a one-button box's do everywhere,
// and the game ends as a failure.
TEST(GameFatalExit, ReturnOrEscapeAnswersTheFatalErrorsBox)
{
    for (KeySym key : {XK_Return, XK_Escape})
    {
        SCOPED_TRACE(key == XK_Return ? "Return" : "Escape");
        ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
            "Data/MessageBox/MessageBox.png", nullptr,
            [key](TeskTest::XDesktop& desktop, TeskTest::ChildProgram&) {
                // A person presses the key once the box has come up with the keyboard.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (desktop.KeyboardWindowTitle() != "FATAL ERROR" &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                EXPECT_EQ(desktop.KeyboardWindowTitle(), "FATAL ERROR") << "the box did not get the keyboard";
                desktop.PressKey(key);
                EXPECT_TRUE(WaitForWindow(desktop, "FATAL ERROR", false, std::chrono::seconds(30)))
                    << "the box did not take the key";
            });
    }
}

// A fatal error at the start, with the sound already playing: the game ends with its error status
// and nothing else, as the sound stops before the process's end takes what it mixes into.
TEST(GameFatalExit, AFatalErrorWithTheSoundRunningEndsWithItsStatusAndNoFaultAtTheEnd)
{
    ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault("Data/fonts/corvanemedium.txt",
                                                             "Failed to load font", EndTheSession);
}

// The loading thread's failure: its box is shown by the main thread (a box of another thread's
// leaves the display library's data for that thread behind, a leak at the end), which then ends the
// game as a failure.
TEST(GameFatalExit, AnImageTheLoadingThreadLacksEndsTheGameWithItsBoxItsStatusAndNoLeak)
{
    ExpectAFatalErrorsBoxToEndTheGameWithItsStatusAndNoFault(
        "Data/images/leaf.png", "Failed to load image: Data/images/leaf", EndTheSession);
}

} // namespace
