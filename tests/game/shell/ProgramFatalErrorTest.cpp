// The game's program, run without a display on a copy of the demo data with one file missing or
// damaged: every such fatal error shows its box naming the file and ends the run as a failure,
// leaving the player's saves as they were, or, met in play, keeping what was played.
#include "PngChunks.h"
#include "ProfileStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace
{

const std::string kFatalProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

struct FatalDataCase
{
    const char* name;
    // The file taken out of the copy, and what is put in its place: the bytes (none when null), or
    // the file's own first keep bytes when keep is not 0.
    const char* file;
    const char* bytes;
    std::size_t keep;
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
std::string CopyOfTheProgram(const TeskTest::TempDir& dir, const FatalDataCase* c)
{
    const std::string folder = dir.File("game");
    std::filesystem::copy(kFatalProgramFolder, folder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::create_hard_links);
    if (c == nullptr)
        return folder;
    if (std::string(c->file) != "main.pak")
        std::filesystem::remove(folder + "/main.pak");
    const std::string file = folder + "/" + c->file;
    const std::string kept = TeskTest::ReadFileBytes(file).substr(0, c->keep);
    std::filesystem::remove(file);
    if (c->keep != 0)
        std::ofstream(file, std::ios::binary) << kept;
    else if (c->bytes != nullptr)
        std::ofstream(file, std::ios::binary) << c->bytes;
    return folder;
}

// The program in folder with its user's folders in home, through the splash, the new player's
// dialog, PLAY and the difficulty into a game (a player's game in progress goes on at PLAY), then
// the input of play; its status, and its output in log.
int RunTheStart(const std::string& folder, const std::string& home, const std::string& log,
                const std::string& play = "--frames 700")
{
    const std::string command = "cd '" + folder + "' && XDG_DATA_HOME='" + home + "' XDG_CONFIG_HOME='" +
                                home + "' XDG_RUNTIME_DIR='" + home +
                                "' ./tesk_game --click 10:5,5 --click 125:5,5 --click 300:640,430 "
                                "--click 400:1040,280 --click 520:640,449 " +
                                play + " > '" + log + "' 2>&1";
    return std::system(command.c_str());
}

// The player's saves in home: each file of the profile folder but the settings, by name.
std::map<std::string, std::string> PlayersFiles(const std::string& home)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (name == "LastProfile" || entry.path().extension() == ".profile"))
            files[std::filesystem::relative(entry.path(), home).string()] =
                TeskTest::ReadFileBytes(entry.path());
    }
    return files;
}

// A player with a game in progress, made once by the intact program: each case starts from a copy
// of this home.
const TeskTest::TempDir& HomeOfAPlayerInAGame()
{
    static const TeskTest::TempDir made;
    static const bool done = [] {
        const std::string folder = CopyOfTheProgram(made, nullptr);
        const std::string home = made.File("home");
        std::filesystem::create_directories(home);
        const int status = RunTheStart(folder, home, made.File("log.txt"));
        EXPECT_EQ(status, 0) << TeskTest::ReadFileBytes(made.File("log.txt"));
        std::filesystem::remove_all(folder);
        return true;
    }();
    (void)done;
    return made;
}

class ProgramFatalError : public ::testing::TestWithParam<FatalDataCase>
{
};

TEST_P(ProgramFatalError, ShowsItsBoxNamingTheFileAndEndsAsAFailureLeavingThePlayersSaves)
{
    const FatalDataCase& c = GetParam();
    TeskTest::TempDir dir;
    const std::string home = dir.File("home");
    std::filesystem::copy(HomeOfAPlayerInAGame().File("home"), home,
                          std::filesystem::copy_options::recursive);
    const std::map<std::string, std::string> saves = PlayersFiles(home);
    ASSERT_FALSE(saves.empty());
    const std::string folder = CopyOfTheProgram(dir, &c);
    // None of these cases gets past the start of the game, and none may run to its last frame.
    const int status = RunTheStart(folder, home, dir.File("log.txt"));
    const std::string log = TeskTest::ReadFileBytes(dir.File("log.txt"));
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    EXPECT_NE(log.find(std::string("[FATAL ERROR] ") + c.said), std::string::npos) << log;
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
    EXPECT_TRUE(PlayersFiles(home) == saves) << "the player's saves changed";
}

INSTANTIATE_TEST_SUITE_P(
    DemoData, ProgramFatalError,
    ::testing::Values(FatalDataCase{"DamagedArchive", "main.pak", "not an archive", 0,
                                    "The game's data file main.pak is damaged"},
                      FatalDataCase{"NoResourceManifest", "properties/resources.xml", nullptr, 0,
                                    "Resource file not found: properties\\resources.xml"},
                      FatalDataCase{"DamagedResourceManifest", "properties/resources.xml",
                                    "<ResourceManifest><Resources", 0,
                                    "Unexpected End of File on Line 1 in File 'properties\\resources.xml'"},
                      FatalDataCase{"NoFontOfTheStart", "Data/fonts/corvanemedium.txt", nullptr, 0,
                                    "Failed to load font: Data/fonts/corvanemedium.txt"},
                      FatalDataCase{"DamagedFontOfTheStart", "Data/fonts/corvane.txt", "Define Foo bar baz",
                                    0, "Font Descriptor Error in Data/fonts/corvane.txt"},
                      FatalDataCase{"NoImageOfTheLoadingThread", "Data/images/leaf.png", nullptr, 0,
                                    "Failed to load image: Data/images/leaf"},
                      FatalDataCase{"DamagedImageOfTheLoadingThread", "Data/images/leaf.png", "not a picture",
                                    0, "Failed to load image: Data/images/leaf"},
                      FatalDataCase{"NoListOfScreens", "Data/Scripts/all.xml", nullptr, 0,
                                    "The game's script file Data/Scripts/all.xml is missing."},
                      FatalDataCase{"DamagedListOfScreens", "Data/Scripts/all.xml",
                                    "<scripts><script name=\"hall\">", 0,
                                    "The game's script file Data/Scripts/all.xml is damaged"},
                      FatalDataCase{"NoScriptOfAListedScreen", "Data/Scripts/gallery.xml", nullptr, 0,
                                    "The game's script file Data/Scripts/gallery.xml is missing."},
                      FatalDataCase{"CutScriptOfAListedScreen", "Data/Scripts/gallery.xml", nullptr, 3000,
                                    "The game's script file Data/Scripts/gallery.xml is damaged"},
                      FatalDataCase{"NoScriptOfTheListedGlobalItems", "Data/Scripts/main.xml", nullptr, 0,
                                    "The game's script file Data/Scripts/main.xml is missing."},
                      FatalDataCase{"CutPictureOfTheMainMenu", "Data/MainMenu/MainMenu.png", nullptr, 3000,
                                    "Failed to load image: Data/MainMenu/MainMenu"},
                      FatalDataCase{"NoPictureOfTheMainMenu", "Data/MainMenu/MainMenu.png", nullptr, 0,
                                    "Failed to load image: Data/MainMenu/MainMenu"},
                      FatalDataCase{"NoSceneOfTheMainMenu", "Data/MainMenu/MainMenu.scr", nullptr, 0,
                                    "Failed to load scene: Data/MainMenu/MainMenu.scr"},
                      FatalDataCase{"CutObjectsOfTheMainMenu", "Data/MainMenu/MainMenu.dat", nullptr, 200,
                                    "Failed to load scene: Data/MainMenu/MainMenu.dat"},
                      FatalDataCase{"NoPictureOfTheMessageBox", "Data/MessageBox/MessageBox.png", nullptr, 0,
                                    "Failed to load image: Data/MessageBox/MessageBox"},
                      FatalDataCase{"CutObjectsOfTheMessageBox", "Data/MessageBox/MessageBox.dat", nullptr,
                                    30, "Failed to load scene: Data/MessageBox/MessageBox.dat"},
                      FatalDataCase{"NoPictureOfTheOptions", "Data/options_gamma/options_gamma.png", nullptr,
                                    0, "Failed to load image: Data/options_gamma/options_gamma"},
                      FatalDataCase{"NoPictureOfThePlayersDialog", "Data/Profile/Profile.png", nullptr, 0,
                                    "Failed to load image: Data/Profile/Profile"},
                      FatalDataCase{"NoPictureOfTheExtras", "Data/extra/extra.png", nullptr, 0,
                                    "Failed to load image: Data/extra/extra"},
                      FatalDataCase{"CutPictureOfTheDifficulty", "Data/Difficulty/Difficulty.png", nullptr,
                                    3000, "Failed to load image: Data/Difficulty/Difficulty"},
                      FatalDataCase{"NoSceneOfAListedScreen", "Data/desk/desk.scr", nullptr, 0,
                                    "Failed to load scene: Data/desk/desk.scr"},
                      FatalDataCase{"NoObjectsPictureOfALocation", "Data/library/library.png", nullptr, 0,
                                    "Failed to load image: Data/library/library"},
                      FatalDataCase{"NoPictureOfThePanel", "Data/gui_panel/gui_panel.png", nullptr, 0,
                                    "Failed to load image: Data/gui_panel/gui_panel"},
                      FatalDataCase{"NoPictureOfTheDiary", "Data/diary/diary.png", nullptr, 0,
                                    "Failed to load image: Data/diary/diary"},
                      FatalDataCase{"CutObjectsOfTheInventorysItems", "Data/Items/Items.dat", nullptr, 40,
                                    "Failed to load scene: Data/Items/Items.dat"},
                      FatalDataCase{"NoSceneOfTheCursors", "Data/cursors/cursors.scr", nullptr, 0,
                                    "Failed to load scene: Data/cursors/cursors.scr"}),
    [](const ::testing::TestParamInfo<FatalDataCase>& info) { return std::string(info.param.name); });

// A PNG file whose structure and sums are whole but whose picture data does not decode: the first
// data chunk's stream header is broken and the chunk's sum made again.
void BreakPictureDataKeepingItsSums(const std::string& path)
{
    std::string bytes = TeskTest::ReadFileBytes(path);
    const std::size_t at = TeskTest::ChunkAt(bytes, "IDAT");
    ASSERT_LE(at + 12, bytes.size()) << "no picture data in " << path;
    ASSERT_GE(TeskTest::BigEndianAt(bytes, at), 2u);
    bytes[at + 8] = 0;
    bytes[at + 9] = 0;
    TeskTest::Resum(bytes, at);
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The player's game continued in a copy of the program with the picture's data broken under whole
// sums, played on; the run's status, its output in log, and the profile it leaves.
struct InPlayEnd
{
    int status = 0;
    std::string log;
    Tesk::ProfileStore before;
    Tesk::ProfileStore after;
};

InPlayEnd PlayOnWithABrokenPicture(const TeskTest::TempDir& dir, const std::string& picture,
                                   const std::string& play)
{
    InPlayEnd end;
    const std::string home = dir.File("home");
    std::filesystem::copy(HomeOfAPlayerInAGame().File("home"), home,
                          std::filesystem::copy_options::recursive);
    const std::string folder = CopyOfTheProgram(dir, nullptr);
    std::filesystem::remove(folder + "/main.pak");
    BreakPictureDataKeepingItsSums(folder + "/" + picture);
    const std::string profile = home + "/Quenrow/Velmoor/0.profile";
    EXPECT_TRUE(end.before.Load(profile.c_str()));
    end.status = RunTheStart(folder, home, dir.File("log.txt"), play);
    end.log = TeskTest::ReadFileBytes(dir.File("log.txt"));
    EXPECT_TRUE(end.after.Load(profile.c_str()));
    return end;
}

// The desk's picture passes the start's look at its file and fails when the player opens the desk:
// the game is saved there, as a quit saves it, before the box and the failure, so that with the
// file mended the game goes on in the desk.
TEST(ProgramFatalErrorInPlay, APictureThatFailsInPlayEndsTheGameAfterSavingWhereThePlayerWent)
{
    TeskTest::TempDir dir;
    // PLAY goes on in the opening cut-scene: Skip, No to the tutorial, then the desk.
    const InPlayEnd end = PlayOnWithABrokenPicture(
        dir, "Data/desk/desk.png",
        "--frames 1500 --click 700:1245,780 --click 1100:730,449 --click 1250:850,570");
    ASSERT_NE(end.before.GetInt("ActiveScreenID"), 1);
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status << "\n" << end.log;
    EXPECT_EQ(WEXITSTATUS(end.status), 1) << end.log;
    EXPECT_NE(end.log.find("[FATAL ERROR] Failed to load image: Data/desk/desk"), std::string::npos)
        << end.log;
    EXPECT_EQ(end.log.find("Sanitizer"), std::string::npos) << end.log;
    EXPECT_EQ(end.after.GetInt("ActiveScreenID"), 1)
        << "the game is not saved in the desk, where the player went";
    EXPECT_EQ(end.after.GetInt("Screens.size"), 43);
}

// The game screen's own scenes are held to the same: the panel's picture, drawn from the first
// frame of play, ends the game there, saved, instead of leaving the player without the menu and
// the inventory.
TEST(ProgramFatalErrorInPlay, ThePanelsPictureThatFailsInPlayEndsTheGameAfterSavingIt)
{
    TeskTest::TempDir dir;
    const InPlayEnd end = PlayOnWithABrokenPicture(dir, "Data/gui_panel/gui_panel.png",
                                                   "--frames 1500 --click 700:1245,780 --click 1100:730,449");
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status << "\n" << end.log;
    EXPECT_EQ(WEXITSTATUS(end.status), 1) << end.log;
    EXPECT_NE(end.log.find("[FATAL ERROR] Failed to load image: Data/gui_panel/gui_panel"), std::string::npos)
        << end.log;
    EXPECT_EQ(end.log.find("Sanitizer"), std::string::npos) << end.log;
    EXPECT_EQ(end.after.GetInt("ActiveScreenID"), end.before.GetInt("ActiveScreenID"));
    EXPECT_EQ(end.after.GetInt("Screens.size"), 43);
}

} // namespace
