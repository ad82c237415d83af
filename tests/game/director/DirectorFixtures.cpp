/*
 * Sets up small games for the director tests, as files in a temporary folder and as a running
 * player over fake services. GameFolder writes scenes, sheets and scripts and makes its folder the
 * working folder of the whole process, so two of them must end in the reverse order of their
 * start. OneScreenGame writes its one scene and screen list, starts the player and then adds
 * records by hand. Steps given as text are parsed, bound to the objects of screen 0 and run by the
 * player.
 */
#include "DirectorFixtures.h"

#include "KivFile.h"
#include "SceneSheet.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "StageScenes.h"

#include <filesystem>
#include <fstream>

namespace DirectorTest
{

// A repeated name reuses its first id, so two objects can share one name. The x position follows
// the number of names so far: for A, B, A the objects stand at 10, 20 and 20.
Tesk::KivFileWriter SceneWriter(const std::vector<std::string>& objects)
{
    Tesk::KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    std::vector<std::string> names;
    for (const std::string& object : objects)
    {
        int id = -1;
        // The position in this list is used as the writer's name id, so the writer has to number
        // names from 0 in the order they are added.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == object)
                id = static_cast<int>(i);
        if (id < 0)
        {
            id = writer.AddName(object, {0});
            names.push_back(object);
        }
        writer.AddObject({.x = static_cast<std::int16_t>(10 * writer.GetNameCount()),
                          .y = 20,
                          .nameId = static_cast<std::uint16_t>(id)});
    }
    return writer;
}

// The old working folder is noted before anything is moved, for the destructor to go back to.
GameFolder::GameFolder() : mPrevious(std::filesystem::current_path().string())
{
    std::filesystem::create_directories(mDir.Path() + "/Data/Scripts");
    WriteStageScenes(mDir.Path(), Tesk::SceneStage::Game);
    std::filesystem::current_path(mDir.Path());
}

GameFolder::~GameFolder()
{
    // This runs before mDir is destroyed, so the process is not left standing in the temporary
    // folder.
    std::filesystem::current_path(mPrevious);
}

void GameFolder::AddScene(const std::string& scene, const std::vector<std::string>& objects)
{
    AddScene(scene, SceneWriter(objects));
    AddSheet(scene);
}

void GameFolder::AddSheet(const std::string& scene)
{
    WriteSceneSheet(mDir.File("Data/" + scene + "/" + scene + ".png"), 4);
}

void GameFolder::AddScene(const std::string& scene, const Tesk::KivFileWriter& writer)
{
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // Building the strings from iterator ranges keeps zero bytes, which a C string would stop at.
    mDir.Write("Data/" + scene + "/" + scene + ".scr", std::string(scr.begin(), scr.end()));
    mDir.Write("Data/" + scene + "/" + scene + ".dat", std::string(dat.begin(), dat.end()));
}

void GameFolder::AddScript(const std::string& name, const std::string& xml)
{
    mDir.Write("Data/Scripts/" + name + ".xml", xml);
}

void GameFolder::AddScreenList(const std::vector<std::string>& screens)
{
    // Names go into the XML as they are, so they must not contain quotes or markup characters.
    std::string xml = "<scripts>";
    for (const std::string& screen : screens)
        xml += "<script name=\"" + screen + "\"/>";
    AddScript("all", xml + "</scripts>");
}

bool PlayedGame::RunSteps(const std::string& steps, Tesk::ScriptRecord* record, bool instant)
{
    std::vector<Tesk::ScriptStep> list;
    Tesk::Player::ParseCommand(steps.c_str(), list);
    return player.RunActions(&list, record, instant);
}

Tesk::ScreenSelect& PlayedGame::Screens()
{
    return *player.mScreenSelect;
}

OneScreenGame::OneScreenGame(const std::vector<std::string>& objects) : player(nullptr, nullptr, &services)
{
    folder.AddScene("room", objects);
    folder.AddScreenList({"room"});
    player.StartGame();
    // Points into the player's own list of screens, and at() throws if the start produced none.
    screen = &player.mScreenSelect->mScreens.at(0);
}

// The record takes its scene object by its own name, so an item named after no object in the room
// gets whatever FindObject returns for an unknown name. Its own steps and each handler's steps are
// parsed and bound separately, all to screen 0.
Tesk::ScriptRecord* OneScreenGame::AddItem(const std::string& name, const std::string& steps,
                                           const std::vector<std::pair<std::string, std::string>>& handlers)
{
    auto record = std::make_unique<Tesk::ScriptRecord>();
    record->mName = name;
    record->mScreenIndex = 0;
    record->mObject = player.mScreenSelect->mScreens[0].mScene->FindObject(name.c_str());
    Tesk::Player::ParseCommand(steps.c_str(), record->mSteps);
    player.BindStepTargets(&record->mSteps, 0);
    for (const auto& [handlerName, body] : handlers)
    {
        Tesk::ScriptHandler& handler = record->mHandlers.emplace_back();
        handler.mName = handlerName;
        handler.mKind = Tesk::ParseScriptKeyword(handlerName.c_str());
        Tesk::Player::ParseCommand(body.c_str(), handler.mSteps);
        player.BindStepTargets(&handler.mSteps, 0);
    }
    screen->mItems.push_back(std::move(record));
    // The list holds the records by unique_ptr, so this pointer stays good when more items are
    // added.
    return screen->mItems.back().get();
}

Tesk::SceneObject* OneScreenGame::Object(const std::string& name)
{
    return screen->mScene->FindObject(name.c_str());
}

bool OneScreenGame::Run(const std::string& steps, Tesk::ScriptRecord* record, bool instant)
{
    std::vector<Tesk::ScriptStep> list;
    Tesk::Player::ParseCommand(steps.c_str(), list);
    player.BindStepTargets(&list, 0);
    return player.RunActions(&list, record, instant);
}

} // namespace DirectorTest
