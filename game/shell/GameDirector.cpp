#include "GameDirector.h"

#include "MainMenu.h"

namespace Tesk
{

namespace
{

GameDirectorFactory gGameDirectorFactory = nullptr;

// Stands in until a game is registered: the player is back at the menu at its first update.
class ReturningDirector : public GameDirector
{
public:
    explicit ReturningDirector(MainMenu* menu) : mMenu(menu) {}

    void Update(float) override { mMenu->mBackToMenu = true; }
    void StartGame() override {}
    bool LoadGame(ProfileStore*, std::string*) override { return true; }
    void SaveGame(ProfileStore*) override {}
    RunningGameView* GetView() override { return nullptr; }
    // It never shows a scene, so it holds no pictures to let go.
    void ReleaseSceneImages() override {}

private:
    MainMenu* mMenu;
};

} // namespace

void SetGameDirectorFactory(GameDirectorFactory factory)
{
    gGameDirectorFactory = factory;
}

GameDirector* CreateGameDirector(GameApp* app, MainMenu* menu)
{
    return gGameDirectorFactory != nullptr ? gGameDirectorFactory(app, menu) : new ReturningDirector(menu);
}

} // namespace Tesk
