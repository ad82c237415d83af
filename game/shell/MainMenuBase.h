#pragma once

#include "CEventListener.h"

namespace Tesk
{

class GameApp;
class RunningGameView;

// The front screen the Board owns and forwards to: the main menu, which owns the running game.
// Until a main menu is registered the Board shows an empty front screen.
class MainMenuBase : public CEventListener
{
public:
    MainMenuBase();

    // Saves the running game and the profile at shutdown; a screen without a game has nothing to save.
    virtual void SaveOnExit() {}
    // As SaveOnExit, when a game is in play; nothing otherwise.
    virtual void SaveGameInPlay() {}
    // The running game, or null while the menu shows.
    virtual RunningGameView* GetRunningGame() { return nullptr; }
};

using MainMenuFactory = MainMenuBase* (*)(GameApp* app);
// The maker of the Board's main menu; null goes back to the empty front screen.
void SetMainMenuFactory(MainMenuFactory factory);
MainMenuBase* CreateMainMenu(GameApp* app);

} // namespace Tesk
