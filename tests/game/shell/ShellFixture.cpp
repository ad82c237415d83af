/*
 * Builds the folder of game files that the shell tests run on, and starts and tears down a
 * headless game over it. The writers put their files below the temporary folder mDir, whose path
 * HeadlessGame then hands to the app. A scene gets there in one of three ways: from a writer's
 * bytes, compiled by the scene tool, or copied from the built demo tree. The last two run a shell
 * command and report its exit status.
 */
#include "ShellFixture.h"

#include "Folders.h"
#include "ResourceIds.h"
#include "StoredPicture.h"

#include <cstdlib>
#include <vector>

namespace ShellTest
{

void GameTree::WriteLanguage(const std::string& entries) const
{
    // The entries go in as raw XML, so the caller passes whole elements with their text already
    // escaped.
    mDir.Write("Data/Lang/Eng/lang.xml", "<?xml version=\"1.0\"?>\n<variables>" + entries + "</variables>\n");
}

void GameTree::WriteManifest(const std::string& missingFont) const
{
    static const char* const kFonts[] = {"FONT_CORVANESMALL",      "FONT_CORVANEDIARY",
                                         "FONT_CORVANEDIARYSMALL", "FONT_CORVANECREDITS",
                                         "FONT_CORVANEMEDIUM",     "FONT_CORVANE"};
    // The default empty missingFont equals none of the ids, so all six fonts are written.
    std::string fonts;
    for (const char* font : kFonts)
        if (missingFont != font)
            fonts += std::string("<Font id=\"") + font + "\" path=\"!sys:DejaVu Sans\" size=\"16\"/>";
    mDir.Write(
        "properties/resources.xml",
        "<ResourceManifest>"
        "<Resources id=\"Init\">" +
            fonts +
            "</Resources>"
            "<Resources id=\"TitleScreen\"><SetDefaults path=\"Data/images\"/>"
            "<Image id=\"IMAGE_SPLASH\" path=\"splash\"/><Image id=\"IMAGE_SPLASH1280\" path=\"splash1280\"/>"
            "</Resources>"
            "<Resources id=\"CORVANE\"><SetDefaults path=\"Data/images\"/>"
            "<Image id=\"IMAGE_FIREWORKS\" path=\"fireworks\"/><Image id=\"IMAGE_LEAF\" path=\"leaf\"/>"
            "<Image id=\"IMAGE_FLAME\" path=\"flame\"/><Image id=\"IMAGE_ARROW\" path=\"arrow\"/>"
            "</Resources>"
            "<Resources id=\"Game\"></Resources>"
            "</ResourceManifest>");
    // Each picture named in the manifest gets its file: "splash" under the default path
    // Data/images is Data/images/splash.png.
    WritePicture("Data/images/splash", 16, 12, 0xFF204060);
    WritePicture("Data/images/splash1280", 16, 10, 0xFF406080);
    WritePicture("Data/images/fireworks", 4, 4, 0xFFFF0000);
    WritePicture("Data/images/leaf", 4, 4, 0xFF00FF00);
    WritePicture("Data/images/flame", 4, 4, 0xFFFFFF00);
    WritePicture("Data/images/arrow", 4, 4, 0xFF0000FF);
}

void GameTree::WritePicture(const std::string& pathWithoutExtension, int width, int height,
                            std::uint32_t argb) const
{
    TeskTest::WriteFilledPng(mDir.File(pathWithoutExtension + ".png"), width, height, argb);
}

void GameTree::WriteScene(const std::string& scene, const Tesk::KivFileWriter& writer) const
{
    // The scene's name is both folder and file name, as in Data/splash_1/splash_1.scr. The scene's
    // picture is not written here; a test adds it with WritePicture.
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    mDir.Write("Data/" + scene + "/" + scene + ".scr", std::string(scr.begin(), scr.end()));
    mDir.Write("Data/" + scene + "/" + scene + ".dat", std::string(dat.begin(), dat.end()));
}

bool GameTree::CompileDemoScene(const std::string& name) const
{
    std::string command = std::string(TESK_TOOLS_DIR) + "/scene/scene --out '" + mDir.Path() + "' '" +
                          TESK_TEST_DATA_DIR + "/../../data/shell/scenes/" + name + ".txt'";
    return std::system(command.c_str()) == 0;
}

bool GameTree::CopyBuiltScene(const std::string& name) const
{
    // cp needs the Data folder to exist, and && makes a failed mkdir fail the whole command.
    std::string command = "mkdir -p '" + mDir.Path() + "/Data' && cp -R '" + std::string(TESK_TOOLS_DIR) +
                          "/../demo/tree/Data/" + name + "' '" + mDir.Path() + "/Data/'";
    return std::system(command.c_str()) == 0;
}

HeadlessGame::HeadlessGame(const GameTree& tree)
{
    // Read before the app is built, so that the destructor can put back the folder that was
    // current until then.
    previousFolder = Platform::GetCurrentFolder();
    app = std::make_unique<Tesk::GameApp>(tree.Path());
    app->mLoadingPauseMs = 0;
}

HeadlessGame::~HeadlessGame()
{
    // The app goes first, while the globals and the current folder are still as it used them. The
    // loop below takes an id without an image reference to be a font's, so each id must be one or
    // the other.
    app.reset();
    // The resource globals outlive the resources by design; the next test's game must not see them.
    for (int id = 0; id < Tesk::RESOURCE_ID_MAX; ++id)
        if (Tesk::Image** image = Tesk::GetImageRefById(id))
            *image = nullptr;
        else
            *Tesk::GetFontRefById(id) = nullptr;
    Platform::SetCurrentFolder(previousFolder);
}

} // namespace ShellTest
