#pragma once

#include "DirectorFixtures.h"
#include "KivFileWriter.h"
#include "TeskAppBase.h"

#include <optional>
#include <string>
#include <vector>

namespace Tesk
{
class SceneObject;
class ScreenSelect;
} // namespace Tesk

namespace DirectorTest
{

// A bare application on the wide screen (1280 x 800) that loads the pictures of the working
// folder; texts set with Text reach the scenes' labels.
struct FixtureApp : Tesk::TeskAppBase
{
    FixtureApp();
    void Text(const std::string& id, const std::string& text);
};

// The fake services over a fixture application.
class FixtureServices : public FakeServices
{
public:
    explicit FixtureServices(Tesk::TeskAppBase* app) : mApp(app) {}
    Tesk::TeskAppBase* GetApp() override { return mApp; }

    Tesk::TeskAppBase* mApp;
};

// One object of a fixture scene with a picture of its own, width x height: its left half is
// opaque (alpha 255), its right half transparent (alpha 0).
struct PictureObject
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 40;
    int height = 40;
    std::uint8_t flags = 0;
    std::optional<Tesk::SceneTweenRecord> tween = std::nullopt;
};

// Writes Data/<scene>/ with the objects in that order (each name its own frame of its picture's
// size) and one PNG picture per distinct name.
void AddPictureScene(GameFolder& folder, const std::string& scene, const std::vector<PictureObject>& objects);

// Screen points on an object's picture (the scene's origin and the layer offset applied).
struct ScreenPoint
{
    int x;
    int y;
};
ScreenPoint OpaquePoint(const Tesk::SceneObject& object);
ScreenPoint TransparentPoint(const Tesk::SceneObject& object);

// A small game on disk, started: the bottom panel "gui_panel" with every panel object by name
// (PANEL covers y >= 740; the buttons HINTBUTTON, LARROW, TASKS, RARROW, SG, DIARY_1 and MENU lie
// along it, the task arrows LATASK_A and RATASK_A, OK and CLOSE above it),
// the "Tip" scene (ARROW, TIP), the "Items" scene and these screens, in order:
//   HALL          location: DOOR, CHEST, ZI_DRAWER, EFFECT_MORPH_1, and NAV_BACK, CHEST, DOOR,
//                 ZI_DRAWER records; the active screen after construction
//   STUDY         location: DESK
//   HALL_ZI_DRAWER close-up of HALL (PARENT=HALL): BOX
//   ATTIC         hidden-object scene (HOSCENE): 14 findable objects OBJ_A .. OBJ_N, the part
//                 PART_WHEEL / target_WHEEL / WHEEL with two "anim_PART_WHEEL" tweens, and the
//                 part PART_GEAR / target_GEAR / GEAR without animation
// Global items: KEY (APPLY to CHEST), OIL (two uses, APPLY to DOOR), FLASHLIGHT, COIN; none is
// in the inventory until Give. The classic random generator is seeded with the seed.
class GameFixture
{
public:
    explicit GameFixture(unsigned seed = 1);
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    Tesk::ScreenSelect& Screens();
    int ScreenIndex(const std::string& name);
    // Goes to the screen and ends any zoom or fade the change started.
    void GoTo(const std::string& name);
    Tesk::SceneObject* Object(const std::string& screen, const std::string& name);
    Tesk::SceneObject* PanelObject(const std::string& name);
    Tesk::ScriptRecord* Item(const std::string& name);
    Tesk::ScriptRecord* Record(const std::string& screen, const std::string& name);
    // The item goes into the inventory at rest in the strip at (x, y), its cursor object the
    // "Items" object of its name.
    Tesk::ScriptRecord* Give(const std::string& name, int x = 300, int y = 770);
    // The item is held on the pointer with its cursor object at (x, y).
    Tesk::ScriptRecord* Hold(const std::string& name, int x, int y);

    void Press(ScreenPoint at, int clickCount = 1);
    void Release(ScreenPoint at, int clickCount = 1);
    void Click(ScreenPoint at);
    void RightClick(ScreenPoint at);
    void Move(ScreenPoint at);

    FixtureApp app;
    FixtureServices services{&app};
    GameFolder folder;
    Tesk::Player player{nullptr, nullptr, &services};
};

} // namespace DirectorTest
