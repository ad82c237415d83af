// The game's program, run without a display on a copy of the demo data with one file missing or
// damaged: every such fatal error shows its box naming the file and ends the run as a failure.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace
{

const std::string kFatalProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

struct FatalDataCase
{
    const char* name;
    // The file taken out of the copy, and the bytes put in its place (none when null).
    const char* file;
    const char* bytes;
    // What the error box says, the file named in it.
    const char* said;
};

std::ostream& operator<<(std::ostream& out, const FatalDataCase& c)
{
    return out << c.name;
}

// The data loose beside the program, without its archive (which holds the same files), so that a
// file taken out of the folder is out of the game. Hard links: a file of the copy is replaced,
// never written into.
std::string CopyOfTheProgram(const TeskTest::TempDir& dir, const FatalDataCase& c)
{
    const std::string folder = dir.File("game");
    std::filesystem::copy(kFatalProgramFolder, folder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::create_hard_links);
    if (std::string(c.file) != "main.pak")
        std::filesystem::remove(folder + "/main.pak");
    std::filesystem::remove(folder + "/" + c.file);
    if (c.bytes != nullptr)
        std::ofstream(folder + "/" + c.file, std::ios::binary) << c.bytes;
    return folder;
}

class ProgramFatalError : public ::testing::TestWithParam<FatalDataCase>
{
};

TEST_P(ProgramFatalError, ShowsItsBoxNamingTheFileAndEndsAsAFailure)
{
    const FatalDataCase& c = GetParam();
    TeskTest::TempDir dir;
    const std::string folder = CopyOfTheProgram(dir, c);
    const std::string home = dir.File("home");
    std::filesystem::create_directories(home);
    // Through the splash, the new player's dialog, PLAY and the difficulty into a new game; none
    // of these cases gets further, and none may run to its last frame.
    const std::string command =
        "cd '" + folder + "' && XDG_DATA_HOME='" + home + "' XDG_CONFIG_HOME='" + home +
        "' XDG_RUNTIME_DIR='" + home +
        "' ./tesk_game --frames 700 --click 10:5,5 --click 125:5,5 --click 300:640,430 "
        "--click 400:1040,280 --click 520:640,449 > '" +
        dir.File("log.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = TeskTest::ReadFileBytes(dir.File("log.txt"));
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    EXPECT_NE(log.find(std::string("[FATAL ERROR] ") + c.said), std::string::npos) << log;
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    DemoData, ProgramFatalError,
    ::testing::Values(FatalDataCase{"DamagedArchive", "main.pak", "not an archive",
                                    "The game's data file main.pak is damaged"},
                      FatalDataCase{"NoResourceManifest", "properties/resources.xml", nullptr,
                                    "Resource file not found: properties\\resources.xml"},
                      FatalDataCase{"DamagedResourceManifest", "properties/resources.xml",
                                    "<ResourceManifest><Resources",
                                    "Unexpected End of File on Line 1 in File 'properties\\resources.xml'"},
                      FatalDataCase{"NoFontOfTheStart", "Data/fonts/corvanemedium.txt", nullptr,
                                    "Failed to load font: Data/fonts/corvanemedium.txt"},
                      FatalDataCase{"DamagedFontOfTheStart", "Data/fonts/corvane.txt", "Define Foo bar baz",
                                    "Font Descriptor Error in Data/fonts/corvane.txt"},
                      FatalDataCase{"NoImageOfTheLoadingThread", "Data/images/leaf.png", nullptr,
                                    "Failed to load image: Data/images/leaf"},
                      FatalDataCase{"DamagedImageOfTheLoadingThread", "Data/images/leaf.png", "not a picture",
                                    "Failed to load image: Data/images/leaf"},
                      FatalDataCase{"NoListOfScreens", "Data/Scripts/all.xml", nullptr,
                                    "The game's script file Data/Scripts/all.xml is missing."},
                      FatalDataCase{"DamagedListOfScreens", "Data/Scripts/all.xml",
                                    "<scripts><script name=\"hall\">",
                                    "The game's script file Data/Scripts/all.xml is damaged"}),
    [](const ::testing::TestParamInfo<FatalDataCase>& info) { return std::string(info.param.name); });

} // namespace
