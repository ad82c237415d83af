#pragma once
// The demo's menu scenes in a game tree, a headless game with recorded sounds and music, a
// director double, and answers for the modal dialogs; the Board and its main menu are made by
// Start, so that a test can lay out the profile folder first.

#include "GameDirector.h"
#include "MainMenu.h"
#include "ProfileStore.h"
#include "RecordingSound.h"
#include "ShellFixture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ShellTest
{

// What the director doubles were asked; a test sets the answers.
struct DirectorScript
{
    std::string refusal;
    bool hasGame = false;
    int made = 0;
    int starts = 0;
    int loads = 0;
    int updates = 0;
    int imageReleases = 0;
    std::vector<std::string> events;
    // Run by the director's update, as a game's own steps open and close the menu's windows.
    std::function<void()> onUpdate;
};

class FakeDirector : public Tesk::GameDirector
{
public:
    explicit FakeDirector(DirectorScript* script) : mScript(script) { ++script->made; }

    void Update(float) override
    {
        ++mScript->updates;
        if (mScript->onUpdate)
            mScript->onUpdate();
    }
    void MouseDown(int, int, int) override { mScript->events.push_back("down"); }
    void KeyChar(char) override { mScript->events.push_back("char"); }
    void StartGame() override { ++mScript->starts; }
    bool LoadGame(Tesk::ProfileStore* store, std::string* reason) override
    {
        ++mScript->loads;
        if (!mScript->refusal.empty())
        {
            *reason = mScript->refusal;
            return false;
        }
        return store->GetBool("GAME_SAVED");
    }
    void SaveGame(Tesk::ProfileStore* store) override { store->SetBool("GAME_SAVED", true); }
    Tesk::RunningGameView* GetView() override { return nullptr; }
    void ReleaseSceneImages() override { ++mScript->imageReleases; }

private:
    DirectorScript* mScript;
};

class MenuFixture
{
public:
    MenuFixture();
    ~MenuFixture();

    // Init, the title screen closed: the Board with its main menu.
    void Start();
    Tesk::GameApp& App() { return *mGame->app; }
    Tesk::MainMenu& Menu();
    std::string Folder() const;
    // A profile file of that name in the profile folder, with extra keys.
    std::string WriteProfile(const std::string& file, const std::string& name,
                             const std::map<std::string, std::string>& keys = {});
    void WriteLastProfile(const std::string& name);
    // The names of the sounds played, in order.
    std::vector<std::string> PlayedSounds() const;
    // The screen point of a scene object's centre.
    static int ScreenX(const Tesk::KivFile& scene, const char* object);
    static int ScreenY(const Tesk::KivFile& scene, const char* object);
    void Click(Tesk::CEventListener& target, int x, int y);
    void Type(const std::string& text);
    // Updates of one step (10 ms) each.
    void RunMenu(int steps);

    GameTree mTree;
    std::unique_ptr<HeadlessGame> mGame;
    RecordingSoundManager* mSounds;
    RecordingMusic* mMusic = nullptr;
    DirectorScript mDirector;
    // Answers of the modal dialogs by kind ("MessageBox", "Difficulty"); 1 when not given.
    std::map<std::string, int> mAnswers;
    std::vector<std::string> mAsked;
};

} // namespace ShellTest
