#pragma once

#include "CEventListener.h"

namespace Tesk
{

class GameApp;
class RunningGameView;

// The front screen the Board owns and forwards to: the main menu, which owns the running game.
// As a class of its own it is the empty front screen shown until a main menu is registered.
class MainMenuBase : public CEventListener
{
public:
    MainMenuBase();

    // Saves the running game and the profile at shutdown; the empty front screen has nothing to save.
    virtual void SaveOnExit() {}
    // The running game, or null while the menu shows.
    virtual RunningGameView* GetRunningGame() { return nullptr; }
};

using MainMenuFactory = MainMenuBase* (*)(GameApp* app);
// The maker of the Board's main menu; null goes back to the empty front screen.
void SetMainMenuFactory(MainMenuFactory factory);
MainMenuBase* CreateMainMenu(GameApp* app);

} // namespace Tesk
