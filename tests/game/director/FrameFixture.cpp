/*
 * Builds a small but complete game whose frames can be drawn into memory and checked pixel by
 * pixel. FrameGame writes flat coloured pictures, puts scene descriptions together as text,
 * compiles them and adds the scripts, and only then starts the player, which needs those files.
 * After that it sets up the hidden-object screen by hand, opens the room and gives the items.
 * Tests then switch screens with Show, pass time with Run and take pictures with Frame, which
 * PixelAt reads and Keep saves. The first compile problem is kept in compileError.
 */
#include "FrameFixture.h"

#include "Graphics.h"
#include "KivFile.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "StoredPicture.h"

#include "../../../tools/scene/SceneCompiler.h"
#include "../../../tools/scene/SceneDescription.h"

#include <filesystem>

namespace FrameTest
{

namespace
{

// Moves alpha from the front to the back: 0xFF402010 becomes "402010FF". The buffer holds those
// eight digits and the closing zero.
std::string Hex(std::uint32_t argb)
{
    // Descriptions give colours as RRGGBBAA.
    char text[9];
    std::snprintf(text, sizeof text, "%06X%02X", argb & 0xFFFFFF, argb >> 24);
    return text;
}

std::string Object(const std::string& name, int x, int y, int w, int h, std::uint32_t argb)
{
    return "object " + name + "\n  at " + std::to_string(x) + " " + std::to_string(y) + "\n  box " +
           std::to_string(w) + " " + std::to_string(h) + " " + Hex(argb) + "\n";
}

// Returns an empty string on success. Otherwise it gives the first 40 characters of the
// description, to tell which scene it was, with the line and message from whichever of the two
// stages failed first.
std::string Compile(const std::string& root, const std::string& text)
{
    SceneTool::SceneDescription parsed;
    SceneTool::DescriptionError problem;
    if (!SceneTool::ParseSceneDescription(text, root, parsed, problem) ||
        !SceneTool::CompileScene(parsed, root, problem, Tesk::ImageLib::PngPacking::Quick))
        return text.substr(0, 40) + " line " + std::to_string(problem.line) + ": " + problem.message;
    return "";
}

} // namespace

// There are no cursors until the FrameGame constructor has compiled their scene, and until then
// the answer is null.
Tesk::SceneObject* FrameServices::FindCursorObject(const char* name)
{
    return mCursors != nullptr ? mCursors->FindObject(name) : nullptr;
}

// The fonts are globals that point at members of this object, so only one FrameFonts should be
// alive at a time: the end of either would clear the fonts for both.
FrameFonts::FrameFonts()
{
    Tesk::FONT_CORVANESMALL = &small;
    Tesk::FONT_CORVANEMEDIUM = &medium;
}

FrameFonts::~FrameFonts()
{
    Tesk::FONT_CORVANESMALL = nullptr;
    Tesk::FONT_CORVANEMEDIUM = nullptr;
}

FrameGame::FrameGame(const GameOptions& options)
    : app(options.width, options.height, options.wide), services(&app), player(nullptr, nullptr, &services)
{
    const std::string root = folder.Path();
    // The backgrounds are written before any scene is compiled, because the descriptions name
    // these files.
    TeskTest::WriteFilledPng(root + "/room_bg.png", 1280, 800, kRoomColour);
    TeskTest::WriteFilledPng(root + "/closeup_bg.png", 600, 400, kCloseUpColour);
    std::filesystem::create_directories(root + "/Data/Images");
    for (const char* picture : {"flashlight_spot", "flashlight_ray"})
        TeskTest::WriteFilledPng(root + "/Data/Images/" + picture + ".png", 64, 64, 0xFFFFFFFF);
    std::string ho = "scene hoscene\nbackground room_bg.png\n";
    // The objects stand in a row 80 apart, starting with OBJ1 at x 180, and are 20 wide, so they
    // do not overlap.
    for (int i = 1; i <= options.hoObjects; ++i)
        ho += Object("OBJ" + std::to_string(i), 100 + 80 * i, 200, 20, 20, 0xFF00FF00);
    // The substr(12) further down cuts off exactly the "scene Items" header and its line break,
    // then puts the same header back. A change to the header's length has to be made there too.
    std::string items = "scene Items\n" + Object("OBJ1", 0, 0, 40, 40, kKeyColour) +
                        Object("BIG_OBJ1", 0, 0, 100, 100, kKeyColour);
    for (int i = 0; i < options.items; ++i)
    {
        // The names must match the KEY items in the main script and the ones given to the player
        // at the end, all counted from 0.
        items += Object("KEY" + std::to_string(i), 0, 0, 40, 40, kKeyColour);
        if (options.bigTwins)
            items += Object("BIG_KEY" + std::to_string(i), 0, 0, 80, 80, kKeyColour);
    }
    const std::string ok = Object("OK", 512, 500, 96, 40, 0xFF303030) +
                           Object("OK_HIGHLIGHT", 512, 500, 96, 40, 0xFF505050) +
                           Object("OK_PRESSED", 512, 500, 96, 40, 0xFF101010);
    // The panel's point is the middle of its box: with a panelHeight of 100 it stands at (640,
    // 750) and covers y 700 to 800 over the full width of 1280.
    const std::string scenes[] = {
        "scene room\nbackground room_bg.png\n" + Object("DOOR", 300, 300, 60, 60, 0xFF402010),
        ho,
        "scene closeup\nbackground closeup_bg.png\n" + Object("LEVER", 300, 200, 40, 40, 0xFF101010),
        "scene gui_panel\n" +
            Object("PANEL", 640, 800 - options.panelHeight / 2, 1280, options.panelHeight, kPanelColour) +
            Object("SLOT", 0, 0, 70, 70, 0xFFFFFFFF) + Object("LARROW", 0, 0, 30, 40, 0xFF0000FF) +
            Object("RARROW", 0, 0, 30, 40, 0xFF0000FF) + Object("MENU", 1200, 780, 80, 30, 0xFF404040) +
            Object("HINTBUTTON", 0, 0, 80, 30, 0xFF404040) + Object("SG", 0, 0, 60, 20, 0xFF404040) +
            Object("DIARY_1", 0, 0, 40, 40, 0xFF6B4A2E) + ok,
        "scene Items\n" + items.substr(12),
        "scene frame_big\n" + Object("FRAME", 512, 110, 660, 20, kFrameColour) +
            Object("CLOSE", 800, 110, 30, 30, 0xFFFF0000),
        "scene frame_small\n" + Object("BACK", 512, 380, 400, 300, 0xFF302010) + ok,
        "scene Tip\nobject TIP\n  at 640 300\n  box 200 100\n",
        "scene cursor\n" + Object("cursor", 0, 0, 12, 12, kCursorColour),
    };
    // The remaining scenes are still compiled after a failure, but only the first problem is kept,
    // as later ones may just follow from it.
    for (const std::string& scene : scenes)
        if (std::string problem = Compile(root, scene); !problem.empty() && compileError.empty())
            compileError = problem;

    // Needs the cursor scene compiled above, and comes before the start so that the services can
    // answer for cursors from then on.
    services.mCursors = std::make_unique<Tesk::KivFile>(&app, "cursor", true);
    folder.AddScreenList({"room", "hoscene", "closeup"});
    folder.AddScript("room",
                     R"(<items><item name="INIT"><action name="SHOW_TUTORIAL" script="SET=TUTORIAL"/>)"
                     R"(</item><item name="DOOR"/></items>)");
    folder.AddScript("hoscene",
                     R"(<items><item name="INIT"><action name="ALLFOUND" script="SET=ALLFOUND_RAN"/>)"
                     R"(</item></items>)");
    folder.AddScript("closeup", R"(<items><item name="INIT" script="PARENT=room"/></items>)");
    std::string main = "<items><item name=\"OBJ1\"/>";
    for (int i = 0; i < options.items; ++i)
        main += "<item name=\"KEY" + std::to_string(i) + "\"/>";
    folder.AddScript("main", main + "</items>");
    player.StartGame();
    player.fShowHelp = 0;

    // The hidden-object state is set straight on the loaded screen, as the script written above
    // holds nothing but an ALLFOUND action.
    Tesk::ScreenRecord& hoScreen = Screen("HOSCENE");
    hoScreen.mIsHoScene = 1;
    hoScreen.mHoItem = "OBJ1";
    hoScreen.mScene->mIsHoScene = 1;
    hoScreen.mScene->mScrolls = 0;
    // Labels count from 1 and the item list from 0, so "Obj 1" belongs to item 0. Every object of
    // the scene becomes one to find.
    for (std::size_t i = 0; i < hoScreen.mScene->mObjects.size(); ++i)
    {
        hoScreen.mScene->mObjects[i]->mLabel = "Obj " + std::to_string(i + 1);
        hoScreen.mHoSceneItems.push_back(static_cast<int>(i));
    }
    // A close-up does not scroll.
    Screen("CLOSEUP").mScene->mScrolls = 0;
    Screens().GoToScreen(Screens().FindScreen("ROOM"));
    for (int i = 0; i < options.items; ++i)
        player.GiveItem(("KEY" + std::to_string(i)).c_str());
}

FrameGame::~FrameGame() = default;

Tesk::ScreenRecord& FrameGame::Screen(const char* name)
{
    // A negative index from the search turns into a huge one in the cast, so at() throws instead
    // of handing back a wrong screen.
    return Screens().mScreens.at(static_cast<std::size_t>(Screens().FindScreen(name)));
}

void FrameGame::Show(const char* name)
{
    Screens().GoToScreen(Screens().FindScreen(name));
}

std::unique_ptr<Tesk::MemoryImage> FrameGame::Frame()
{
    // Owned by no application: a frame may outlive its game.
    auto image = std::make_unique<Tesk::MemoryImage>(nullptr);
    image->Create(app.mWidth, app.mHeight);
    Tesk::Graphics g(image.get());
    Screens().Draw(&g);
    return image;
}

void FrameGame::Run(float elapsed, int count)
{
    // Makes count separate updates of the given length: Run(1, 10) is ten steps of 1, not one step
    // of 10.
    for (int i = 0; i < count; ++i)
        Screens().Update(elapsed);
}

std::uint32_t PixelAt(const Tesk::MemoryImage& image, int x, int y)
{
    // Pixels lie row by row, so (3, 2) in an image 1280 wide is entry 2563. The point is not
    // checked and must lie inside the image.
    return const_cast<Tesk::MemoryImage&>(image).GetBits()[y * image.GetWidth() + x];
}

void Keep(const Tesk::MemoryImage& image, const std::string& name)
{
    const std::string folder = std::string(TESK_TEST_OUTPUT_DIR) + "/frames";
    std::filesystem::create_directories(folder);
    auto& pixels = const_cast<Tesk::MemoryImage&>(image);
    // The PNG writer gets a copy of the pixels, so the image itself stays as it was.
    std::vector<std::uint32_t> argb(pixels.GetBits(),
                                    pixels.GetBits() + image.GetWidth() * image.GetHeight());
    TeskTest::WritePngFile(folder + "/" + name + ".png", argb, image.GetWidth(), image.GetHeight());
}

} // namespace FrameTest
