// The game's program on the demo data, without a display: a game that ends inside a close-up is
// continued from the main menu the next time the program starts, and the close-up's back arrow
// leads back to the location.
#include "TempDir.h"

#include "ImageLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>

// Named: the suite's files are built as one unit.
namespace ProgramContinue
{

const std::string kProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

int RunGame(const std::string& arguments, const std::string& home, const std::string& output)
{
    const std::string command = "cd '" + kProgramFolder + "' && XDG_DATA_HOME='" + home +
                                "' XDG_RUNTIME_DIR='" + home + "' ./tesk_game " + arguments + " > '" +
                                output + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<Tesk::ImageLib::Image> Load(const std::string& path)
{
    return std::unique_ptr<Tesk::ImageLib::Image>(Tesk::ImageLib::ReadPNG(path));
}

// The share of the pixels of the rows from top to bottom (not included) the two pictures have alike.
double AlikeRows(const Tesk::ImageLib::Image& a, const Tesk::ImageLib::Image& b, int top, int bottom)
{
    int alike = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.mWidth; ++x)
            alike += (a.mBits[y * a.mWidth + x] & 0xFFFFFF) == (b.mBits[y * b.mWidth + x] & 0xFFFFFF) ? 1 : 0;
    return static_cast<double>(alike) / (static_cast<double>(bottom - top) * a.mWidth);
}

TEST(ProgramContinue, AGameEndedInACloseUpIsContinuedThereAndItsBackArrowLeadsToTheLocation)
{
    TeskTest::TempDir dir;
    const std::string home = dir.File("home");
    // The README's first game into the hall, the tutorial declined, the gallery, the crates' door;
    // the run's end ends the game as its quit does, the game saved in the profile.
    ASSERT_EQ(RunGame("--frames 2400 --click 10:5,5 --click 125:5,5 --click 300:640,430 --click 400:1040,280 "
                      "--click 520:640,449 --click 1000:1245,780 --click 1800:730,449 --click 1900:470,400 "
                      "--shot 2090:" +
                          dir.File("gallery.png") +
                          " --click 2100:980,472 --shot 2390:" + dir.File("crates.png"),
                      home, dir.File("first.txt")),
              0)
        << TeskTest::ReadFileBytes(dir.File("first.txt"));
    // Started again: through the splash to the main menu, Play continues the game; then the
    // crates' back arrow in the top-right corner.
    ASSERT_EQ(RunGame("--frames 700 --click 10:5,5 --click 125:5,5 --click 300:1040,280 --shot 500:" +
                          dir.File("continued.png") +
                          " --click 550:1220,50 --shot 690:" + dir.File("back.png"),
                      home, dir.File("second.txt")),
              0)
        << TeskTest::ReadFileBytes(dir.File("second.txt"));
    auto gallery = Load(dir.File("gallery.png"));
    auto crates = Load(dir.File("crates.png"));
    auto continued = Load(dir.File("continued.png"));
    auto back = Load(dir.File("back.png"));
    ASSERT_TRUE(gallery && crates && continued && back);
    // Below the gallery's tip band and above the panel, where the pointer and the hidden marks'
    // glow are all that may differ.
    constexpr int kTop = 70;
    constexpr int kBottom = 690;
    ASSERT_LT(AlikeRows(*crates, *gallery, kTop, kBottom), 0.5) << "the crates' close-up was opened";
    EXPECT_GT(AlikeRows(*continued, *crates, kTop, kBottom), 0.95) << "the game continues in the crates";
    EXPECT_GT(AlikeRows(*back, *gallery, kTop, kBottom), 0.95) << "the back arrow leads to the gallery";
}

} // namespace ProgramContinue
