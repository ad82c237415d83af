#pragma once

#include <string>
#include <vector>

namespace Tesk
{

class KivFile;
class TeskAppBase;

// Every scene the game makes under a name of its own, in the one table its makers take the names
// from and the start's check reads (SceneFileFault), so that a scene added to the game is checked
// before play by being added here. Screens are checked where all.xml makes them
// (ScreenSelect::AddScreen) and cut-scenes' layouts where a game starts, from the steps that play
// them (CutSceneLayoutFault).

// When the start looks at a scene: the menu's when the main menu is made, before the first game
// can be played; the game's when a game starts, before anything of it is saved.
enum class SceneStage
{
    Menu,
    Game
};

constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kCursorsScene = "cursors";
constexpr const char* kNewGameScene = "NewGame";
constexpr const char* kDifficultyScene = "Difficulty";
constexpr const char* kProfileScene = "Profile";
// The options show the one with the gamma slider where the display can set its gamma, which a
// change of display mode may change: both are checked.
constexpr const char* kOptionsScene = "options";
constexpr const char* kOptionsGammaScene = "options_gamma";
constexpr const char* kExtrasScene = "extra";
constexpr const char* kMessageBoxScene = "MessageBox";

constexpr const char* kPanelScene = "gui_panel";
constexpr const char* kDiaryScene = "diary";
constexpr const char* kTipScene = "Tip";
constexpr const char* kFrameSmallScene = "frame_small";
constexpr const char* kFrameBigScene = "frame_big";
constexpr const char* kPencilScene = "pencil";
constexpr const char* kItemsScene = "Items";

struct RosterScene
{
    const char* name;
    SceneStage stage;
};

constexpr RosterScene kRosterScenes[] = {
    {kMainMenuScene, SceneStage::Menu},     {kCursorsScene, SceneStage::Menu},
    {kNewGameScene, SceneStage::Menu},      {kDifficultyScene, SceneStage::Menu},
    {kProfileScene, SceneStage::Menu},      {kOptionsScene, SceneStage::Menu},
    {kOptionsGammaScene, SceneStage::Menu}, {kExtrasScene, SceneStage::Menu},
    {kMessageBoxScene, SceneStage::Menu},   {kPanelScene, SceneStage::Game},
    {kDiaryScene, SceneStage::Game},        {kTipScene, SceneStage::Game},
    {kFrameSmallScene, SceneStage::Game},   {kFrameBigScene, SceneStage::Game},
    {kPencilScene, SceneStage::Game},       {kItemsScene, SceneStage::Game},
};

// The scenes the game shows as they are, damaged or not at all, each with why every way on stays
// open without them; the start does not look at them. A scene belongs here by its name's prefix.
struct OptionalScene
{
    const char* prefix;
    const char* why;
};

constexpr OptionalScene kOptionalScenes[] = {
    {"splash_", "the title's moving pictures, shown before the menu is made: the title moves on by "
                "its own clock and at a press whatever they show, and passes over one it cannot read"},
};

bool IsOptionalScene(const std::string& name);

// The first of the stage's scenes that could be neither used nor left, as SceneFileFault names it;
// empty when none. made is a scene of the stage already made and loaded, looked at as it is.
std::string StageSceneFault(TeskAppBase* app, SceneStage stage, const KivFile* made = nullptr);

// The first layout among the cut-scenes named that could be neither used nor left. A name without
// readable tables is no layout: it plays as the video of that name.
std::string CutSceneLayoutFault(TeskAppBase* app, const std::vector<std::string>& names);

// Told of every scene made and every scene the start's check looks at, so that a test can hold
// the one against the other; none is told by default.
class SceneWatcher
{
public:
    virtual ~SceneWatcher() = default;
    virtual void SceneMade(const KivFile& scene) = 0;
    virtual void SceneChecked(const std::string& name) = 0;
};

void SetSceneWatcher(SceneWatcher* watcher);
void NoteSceneMade(const KivFile& scene);
void NoteSceneChecked(const std::string& name);

} // namespace Tesk
