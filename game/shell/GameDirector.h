#pragma once

#include "CEventListener.h"

#include <string>

namespace Tesk
{

class GameApp;
class MainMenu;
class ProfileStore;
class RunningGameView;

// The running game as the main menu drives it: it takes the menu's updates, drawing and input
// through the listener slots, and sets the menu's mBackToMenu when the player leaves it.
class GameDirector : public CEventListener
{
public:
    GameDirector() : GameDirector(0) {}
    // id: the kind code the game keeps as a listener.
    explicit GameDirector(int id) : CEventListener(id, nullptr) {}

    // A new game from its first screen.
    virtual void StartGame() = 0;
    // The saved game of a profile; false with a reason the player can read when the saved game
    // cannot be continued, false with an empty reason when the store holds no game.
    virtual bool LoadGame(ProfileStore* store, std::string* reason) = 0;
    // Adds the game's keys to a profile about to be written.
    virtual void SaveGame(ProfileStore* store) = 0;
    // What the music manager reads of the game; null when it offers nothing.
    virtual RunningGameView* GetView() = 0;
    // Lets go of the pictures of the shown scenes before the display is made again; they load
    // again when next drawn.
    virtual void ReleaseSceneImages() = 0;
};

using GameDirectorFactory = GameDirector* (*)(GameApp* app, MainMenu* menu);
// The maker of the menu's running game; null gives a game that returns to the menu at once.
void SetGameDirectorFactory(GameDirectorFactory factory);
GameDirector* CreateGameDirector(GameApp* app, MainMenu* menu);

} // namespace Tesk
