#pragma once

#include "CEventListener.h"

namespace Tesk
{

class GameApp;
class MainMenu;

// The options dialog and the extras window as the main menu sees them: listeners with a result,
// -1 while open. The menu opens them through registered openers; without an opener the button
// does nothing.
class MenuWindow : public CEventListener
{
public:
    MenuWindow() : CEventListener(0, nullptr) {}

    virtual int GetResult() const = 0;
};

using MenuWindowOpener = MenuWindow* (*)(GameApp* app, MainMenu* menu);
void SetOptionsOpener(MenuWindowOpener opener);
void SetHelpOpener(MenuWindowOpener opener);
// Null (and a line in the log) when no opener is registered.
MenuWindow* OpenOptionsWindow(GameApp* app, MainMenu* menu);
MenuWindow* OpenHelpWindow(GameApp* app, MainMenu* menu);

// The options dialog run modally, null when none; the menu and the game forward to it.
extern CEventListener* gOptions;

} // namespace Tesk
