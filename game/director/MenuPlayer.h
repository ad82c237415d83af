#pragma once

namespace Tesk
{

class GameApp;
class GameDirector;
class MainMenu;

// The main menu's running game: a Player over the services of the application and the menu.
// The maker SetGameDirectorFactory takes.
GameDirector* CreateMenuPlayer(GameApp* app, MainMenu* menu);

} // namespace Tesk
