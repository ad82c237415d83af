/*
 * Builds a small game on disk, starts it and drives it through the player's own mouse calls.
 * BuildPictureScene turns object descriptions into scene tables and half-opaque pictures, either
 * in a shared template folder or, through AddPictureScene, in a test's own folder. GameFiles fills
 * the template on first use; the GameFixture constructor copies it, seeds the random generator,
 * supplies the texts and only then starts the player. From there on tests find screens, objects
 * and records by name, put items directly into a wanted state with Give and Hold, and click at
 * points worked out by OpaquePoint and TransparentPoint.
 */
#include "GameFixture.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "ScreenSelect.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace DirectorTest
{

namespace
{

// The top byte is the alpha, 255 here; the pixels left at 0 have alpha 0 and are fully
// transparent.
constexpr std::uint32_t kOpaque = 0xFF804020;

// Fills the columns below width / 2, so a picture 40 wide is solid in columns 0 to 19 and clear in
// 20 to 39. With an odd width the middle column stays clear.
std::vector<std::uint32_t> HalfOpaquePicture(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = kOpaque;
    return pixels;
}

// Positions are the centres of the pictures. PANEL is therefore twice as wide as the screen:
// centred on x = 1280 it spans 0 to 2560, and its solid left half fills exactly 0 to 1280.
std::vector<PictureObject> PanelObjects()
{
    // PANEL's opaque half covers the bottom 60 rows of the screen.
    std::vector<PictureObject> objects = {
        {"PANEL", 1280, 770, 2560, 60},
        {"HINTBUTTON", 60, 760, 80, 60},
        {"LARROW", 180, 770},
        {"SLOT", 300, 770},
        {"TASKS", 420, 700},
        {"RARROW", 900, 770},
        {"SG", 1000, 770},
        {"DIARY_1", 1100, 770, 60, 40},
        {"MENU", 1220, 770},
        {"LATASK", 380, 400},
        {"LATASK_A", 380, 400},
        {"RATASK", 900, 400},
        {"RATASK_A", 900, 400},
        {"OK", 640, 500, 80, 40},
        {"CLOSE", 840, 250},
    };
    // The pieces the panel only draws, in a row along the top.
    std::vector<std::string> pieces = {"CORNER_1",
                                       "CORNER_2A",
                                       "CORNER_2",
                                       "CORNER_3",
                                       "CORNER_4",
                                       "LEFTCORNER",
                                       "RIGHTCORNER",
                                       "LEFT_LAMP",
                                       "RIGHT_LAMP",
                                       "LEFT",
                                       "RIGHT",
                                       "TOP",
                                       "BOTTOM",
                                       "CLOSE_PRESSED",
                                       "HINT_HIGHLIGHT",
                                       "HINT_PRESSED",
                                       "HINT",
                                       "HINTBUTTON_HIGHLIGHT",
                                       "HINTBUTTON_PRESSED",
                                       "HINT_EMPTY_HIGHLIGHT",
                                       "HINT_EMPTY_PRESSED",
                                       "HINT_EMPTY",
                                       "DIARY_HIGHLIGHT",
                                       "DIARY_PRESSED",
                                       "DIARY",
                                       "MENU_HIGHLIGHT",
                                       "MENU_PRESSED",
                                       "OK_HIGHLIGHT",
                                       "OK_PRESSED",
                                       "ARROW_LEFT_HIGHLIGHT",
                                       "ARROW_RIGHT_HIGHLIGHT",
                                       "SG_HIGHLIGHT",
                                       "SG_PRESSED",
                                       "BLOOD",
                                       "SNAKES",
                                       "WING_LEFT",
                                       "WING_RIGHT",
                                       "HEART_SHADOW",
                                       "LENSFLARE"};
    // Starts at 2 because DIARY_1 is already placed above as a button; naming it again here would
    // add a second object of that name.
    for (int i = 2; i <= 16; ++i)
        pieces.push_back(Tesk::FormatString("DIARY_%d", i));
    for (int i = 1; i <= 3; ++i)
        pieces.push_back(Tesk::FormatString("HINT_FRAME_%d", i));
    for (int i = 1; i <= 7; ++i)
        pieces.push_back(Tesk::FormatString("HEART_%d", i));
    // Pieces are 20 wide and 18 apart, so neighbours overlap by 2, but their solid halves are 10
    // wide and stay apart. The 64 pieces end at x = 10 + 63 * 18 = 1144, still on the screen.
    int x = 10;
    for (const std::string& piece : pieces)
    {
        objects.push_back({piece, x, 10, 20, 20});
        x += 18;
    }
    return objects;
}

// Fourteen names are more than the twelve entries the screen's list holds, so the seed decides
// which of them are listed.
const char* const kHiddenObjects[] = {"CUP",  "BOOK", "VASE", "SHOE", "HAT",  "BELL", "COMB",
                                      "FORK", "LAMP", "MUG",  "PEN",  "RING", "SOCK", "TOY"};

std::vector<PictureObject> AtticObjects()
{
    std::vector<PictureObject> objects;
    int i = 0;
    for (const char* name : kHiddenObjects)
    {
        // Seven to a row, 150 apart both ways: FORK, at index 7, starts the second row at (100,
        // 300), and PEN, at index 10, lies at (550, 300).
        objects.push_back({name, 100 + 150 * (i % 7), 150 + 150 * (i / 7)});
        ++i;
    }
    // The first tween ends exactly where the wheel lies; the second runs half as long again and
    // ends 10 lower, so the two can be told apart by duration and by end position.
    Tesk::SceneTweenRecord turn{.startMs = 0, .endMs = 1000, .targetX = 700, .targetY = 550};
    Tesk::SceneTweenRecord settle{.startMs = 0, .endMs = 1500, .targetX = 700, .targetY = 560};
    // Each part starts well away from its target at the same height: PART_WHEEL 400 to the left,
    // PART_GEAR 450. The 0 before a tween is the flags field, which has to be given because tween
    // comes after it in PictureObject.
    for (const PictureObject& object : std::vector<PictureObject>{
             {"target_WHEEL", 700, 550, 60, 60},
             {"WHEEL", 700, 550, 60, 60},
             {"anim_PART_WHEEL_1", 700, 550, 60, 60, 0, turn},
             {"anim_PART_WHEEL_2", 700, 550, 60, 60, 0, settle},
             {"PART_WHEEL", 300, 550, 60, 60},
             {"target_GEAR", 900, 550, 50, 50},
             {"GEAR", 900, 550, 50, 50},
             {"PART_GEAR", 450, 550, 50, 50},
         })
        objects.push_back(object);
    return objects;
}

// The scene's pictures go under root; the writer holds its tables and objects.
Tesk::KivFileWriter BuildPictureScene(const std::string& root, const std::string& scene,
                                      const std::vector<PictureObject>& objects)
{
    Tesk::KivFileWriter writer;
    std::map<std::string, int> ids;
    std::filesystem::create_directories(root + "/Data/" + scene);
    for (const PictureObject& object : objects)
    {
        // A repeated name adds another object but no second picture: it reuses the first one's
        // name id, and with it the first one's frame size, so a different width or height on the
        // repeat has no effect.
        auto [entry, added] = ids.try_emplace(object.name, 0);
        if (added)
        {
            // Sizes and positions are narrowed to 16 bits without a check, so descriptions must
            // stay within -32768 to 32767.
            int frame = writer.AddFrameRect(
                {0, 0, static_cast<std::int16_t>(object.width), static_cast<std::int16_t>(object.height)});
            entry->second = writer.AddName(object.name, {frame});
            EXPECT_TRUE(TeskTest::WritePngFile(root + "/Data/" + scene + "/" + object.name + ".png",
                                               HalfOpaquePicture(object.width, object.height), object.width,
                                               object.height));
        }
        writer.AddObject({.x = static_cast<std::int16_t>(object.x),
                          .y = static_cast<std::int16_t>(object.y),
                          .nameId = static_cast<std::uint16_t>(entry->second),
                          .flags = object.flags,
                          .tween = object.tween});
    }
    return writer;
}

void WriteScene(const TeskTest::TempDir& dir, const std::string& scene,
                const std::vector<PictureObject>& objects)
{
    Tesk::KivFileWriter writer = BuildPictureScene(dir.Path(), scene, objects);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // The strings are built from iterator ranges, so zero bytes within the tables are kept and do
    // not end the data early.
    dir.Write("Data/" + scene + "/" + scene + ".scr", std::string(scr.begin(), scr.end()));
    dir.Write("Data/" + scene + "/" + scene + ".dat", std::string(dat.begin(), dat.end()));
}

// Directory names have to match the script names in WriteGameScripts, and the objects of "Items"
// the items of main.xml, since Give finds an item's cursor object by the item's name.
void WriteGameScenes(const TeskTest::TempDir& dir)
{
    WriteScene(dir, "gui_panel", PanelObjects());
    WriteScene(dir, "Tip", {{"ARROW", 0, 0, 40, 20}, {"TIP", 0, 0, 200, 60}});
    WriteScene(dir, "Items", {{"KEY", 0, 0}, {"OIL", 0, 0}, {"FLASHLIGHT", 0, 0}, {"COIN", 0, 0}});
    WriteScene(dir, "hall",
               {{"DOOR", 200, 300, 80, 160},
                {"CHEST", 600, 400, 100, 80},
                {"ZI_DRAWER", 900, 400, 60, 40},
                {"EFFECT_MORPH_1", 1000, 200}});
    WriteScene(dir, "study", {{"DESK", 400, 400, 120, 80}});
    WriteScene(dir, "hall_zi_drawer", {{"BOX", 640, 400, 100, 100}});
    WriteScene(dir, "attic", AtticObjects());
}

void WriteGameScripts(const TeskTest::TempDir& dir)
{
    // The order here is the order of the screens, and tests index mScreens by it: hall 0, study 1,
    // hall_zi_drawer 2, attic 3. The entry main holds the global items and adds no screen.
    dir.Write("Data/Scripts/all.xml", R"(<scripts><script name="hall"/><script name="study"/>
        <script name="hall_zi_drawer"/><script name="attic"/><script name="main"/></scripts>)");
    // Handlers do nothing but set flags, so a test can tell from the flags which of them ran. SKIP
    // tests SOLVED_RAN before its second flag, which makes the order of SOLVED and SKIP visible.
    // NAV_BACK has a record but no object in the scene.
    dir.Write("Data/Scripts/hall.xml", R"(<items>
        <item name="INIT">
          <action name="CLOSE_HELP_1" script="SET=HELP1_CLOSED"/>
          <action name="FLASHLIGHT_ON" script="SET=LIGHT_ON_RAN"/>
          <action name="FLASHLIGHT_OFF" script="SET=LIGHT_OFF_RAN"/>
          <action name="SOLVED" script="SET=SOLVED_RAN"/>
          <action name="SKIP" script="SET=SKIP_RAN;IFSET=SOLVED_RAN;SET=SKIP_AFTER_SOLVED"/>
        </item>
        <item name="DOOR"><action name="CLICK" script="SET=DOOR_CLICKED"/></item>
        <item name="CHEST"><action name="CLICK" script="SET=CHEST_CLICKED"/></item>
        <item name="ZI_DRAWER"/>
        <item name="EFFECT_MORPH_1"><action name="CLICK" script="SET=MORPH_CLICKED"/></item>
        <item name="NAV_BACK"><action name="CLICK" script="SET=WENT_BACK"/></item>
        <item name="KEY"><action name="APPLY" target="CHEST" script="SET=CHEST_OPENED"/></item>
        <item name="OIL"><action name="APPLY" target="DOOR" script="SET=DOOR_OILED"/></item>
      </items>)");
    dir.Write("Data/Scripts/study.xml", R"(<items><item name="DESK"/></items>)");
    // COIN can be applied only inside this close-up, where KEY and OIL have their targets in its
    // parent hall.
    dir.Write("Data/Scripts/hall_zi_drawer.xml", R"(<items>
        <item name="INIT" script="PARENT=HALL"/>
        <item name="COIN"><action name="APPLY" target="BOX" script="SET=COIN_IN_BOX"/></item>
      </items>)");
    dir.Write("Data/Scripts/attic.xml", R"(<items>
        <item name="INIT" script="HOSCENE=ATTIC">
          <action name="APPLY_PART" script="SET=PART_APPLIED"/>
        </item>
      </items>)");
    dir.Write("Data/Scripts/main.xml", R"(<items>
        <item name="KEY"/><item name="OIL" script="USE=2"/><item name="FLASHLIGHT"/><item name="COIN"/>
      </items>)");
}

// The game's files, written once per test program: every fixture copies them.
const TeskTest::TempDir& GameFiles()
{
    static const TeskTest::TempDir dir;
    // A static initialiser runs once, so the lambda writes the files on the first call only. It
    // needs dir, which is therefore declared before it.
    static const bool written = [] {
        WriteGameScenes(dir);
        WriteGameScripts(dir);
        return true;
    }();
    (void)written;
    return dir;
}

} // namespace

FixtureApp::FixtureApp()
{
    mWidth = 1280;
    mHeight = 800;
}

void FixtureApp::Text(const std::string& id, const std::string& text)
{
    // Widens byte by byte without decoding, so the text should be plain ASCII; a multi-byte
    // character would become several wide ones.
    SetString(id, std::wstring(text.begin(), text.end()));
}

void AddPictureScene(GameFolder& folder, const std::string& scene, const std::vector<PictureObject>& objects)
{
    folder.AddScene(scene, BuildPictureScene(folder.Path(), scene, objects));
}

// The object's position is the centre of its picture, so a quarter of the scaled width to the left
// is the middle of the solid half. CHEST at x = 600, 100 wide at scale 100, gives 600 - 25 = 575,
// between 550 and 600, before the origin and layer offset are added.
ScreenPoint OpaquePoint(const Tesk::SceneObject& object)
{
    const Tesk::KivFile& scene = *object.mScene;
    int width = scene.GetFrameWidth(object.mFrame) * static_cast<int>(object.mScale) / 100;
    return {static_cast<int>(object.mX + scene.GetLayerOffset(object.mLayer)) + scene.mOriginX - width / 4,
            static_cast<int>(object.mY) + scene.mOriginY};
}

// Mirrors OpaquePoint: for CHEST the x becomes 600 + 25 = 625, the middle of the clear half, at
// the same height.
ScreenPoint TransparentPoint(const Tesk::SceneObject& object)
{
    const Tesk::KivFile& scene = *object.mScene;
    int width = scene.GetFrameWidth(object.mFrame) * static_cast<int>(object.mScale) / 100;
    return {static_cast<int>(object.mX + scene.GetLayerOffset(object.mLayer)) + scene.mOriginX + width / 4,
            static_cast<int>(object.mY) + scene.mOriginY};
}

GameFixture::GameFixture(unsigned seed)
{
    // Has to come before StartGame, which draws the hidden-object list; seeding later would leave
    // the list to whatever state the generator was in.
    Tesk::SeedClassicRand(seed);
    // Each fixture works on its own copy, so files a test adds or changes do not reach the next
    // test. Without overwrite_existing the copy would throw on a file already in the folder.
    std::filesystem::copy(GameFiles().Path() + "/Data", folder.Path() + "/Data",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    for (const char* name : kHiddenObjects)
    {
        // The caption serves as both key and text, so a looked-up name reads as itself instead of
        // being absent.
        std::string display = Tesk::MakeScriptCaption(name);
        services.mStrings[display] = display;
    }
    for (const char* name : {"Wheel", "Gear"})
        services.mStrings[name] = name;
    player.StartGame();
    GoTo("HALL");
    // The first second of play, in which the panel takes no clicks, is over.
    player.fShowHelp = 0;
}

Tesk::ScreenSelect& GameFixture::Screens()
{
    return *player.mScreenSelect;
}

int GameFixture::ScreenIndex(const std::string& name)
{
    return Screens().FindScreen(name.c_str());
}

void GameFixture::GoTo(const std::string& name)
{
    Tesk::ScreenSelect& screens = Screens();
    screens.GoToScreen(ScreenIndex(name));
    // A zoom out of a close-up ends in a second change.
    if (screens.mZoomingOut)
        screens.GoToScreen(ScreenIndex(name));
    // The state of the transition is set to its end by hand, so a test can click at once without
    // running updates and no game time passes.
    screens.mZoomingOut = 0;
    screens.mZoomLeaving = 0;
    screens.mZoom = 1;
    player.mFadeDark = 0;
}

Tesk::SceneObject* GameFixture::Object(const std::string& screen, const std::string& name)
{
    // An unknown screen gives a negative index, which must not reach the vector; the caller gets
    // null instead.
    int index = ScreenIndex(screen);
    return index >= 0 ? Screens().mScreens[static_cast<std::size_t>(index)].mScene->FindObject(name.c_str())
                      : nullptr;
}

Tesk::SceneObject* GameFixture::PanelObject(const std::string& name)
{
    return Screens().mPanel->FindObject(name.c_str());
}

// A null screen makes the lookup go to the global items; Record passes the screen to search that
// screen's own records.
Tesk::ScriptRecord* GameFixture::Item(const std::string& name)
{
    return player.FindRecord(name.c_str(), nullptr);
}

Tesk::ScriptRecord* GameFixture::Record(const std::string& screen, const std::string& name)
{
    int index = ScreenIndex(screen);
    return index >= 0 ? player.FindRecord(name.c_str(), &Screens().mScreens[static_cast<std::size_t>(index)])
                      : nullptr;
}

// Sets the fields directly instead of calling the player's GiveItem, so the record keeps its place
// in mItems. Returns null for an unknown item and then changes nothing.
Tesk::ScriptRecord* GameFixture::Give(const std::string& name, int x, int y)
{
    Tesk::ScriptRecord* item = Item(name);
    if (item == nullptr)
        return nullptr;
    // A negative count marks an item not yet given. Only that is reset, so giving an item again
    // keeps the uses it has already had.
    if (item->mUsed < 0)
        item->mUsed = 0;
    item->mInStrip = true;
    // The current and target positions are equal, so the item has no distance left to fly.
    item->mFlyX = item->mTargetX = static_cast<float>(x);
    item->mFlyY = item->mTargetY = static_cast<float>(y);
    item->mCursorObject = Screens().mItemsScene->FindObject(name.c_str());
    return item;
}

// Gives the item first, at Give's default place in the strip; x and y move only the cursor object.
// An unknown item leaves the held item as it was.
Tesk::ScriptRecord* GameFixture::Hold(const std::string& name, int x, int y)
{
    Tesk::ScriptRecord* item = Give(name);
    if (item == nullptr)
        return nullptr;
    Screens().mHeldItem = item;
    // An item without an object of its name in "Items" is still held, just without anything to
    // position.
    if (item->mCursorObject != nullptr)
    {
        item->mCursorObject->mX = static_cast<float>(x);
        item->mCursorObject->mY = static_cast<float>(y);
    }
    return item;
}

void GameFixture::Press(ScreenPoint at, int clickCount)
{
    player.MouseDown(at.x, at.y, clickCount);
}

void GameFixture::Release(ScreenPoint at, int clickCount)
{
    player.MouseUp(at.x, at.y, clickCount);
}

// Moves the pointer there before pressing, in the order a real mouse reports it.
void GameFixture::Click(ScreenPoint at)
{
    Move(at);
    Press(at);
    Release(at);
}

// A click count of -1 is how the right button is passed to the player, for the press and the
// release alike.
void GameFixture::RightClick(ScreenPoint at)
{
    Move(at);
    Press(at, -1);
    Release(at, -1);
}

void GameFixture::Move(ScreenPoint at)
{
    player.MouseMove(at.x, at.y);
}

} // namespace DirectorTest
