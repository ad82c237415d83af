#include "MenuPlayer.h"

#include "MenuDirectorServices.h"
#include "Player.h"

namespace Tesk
{

namespace
{

// Made before the Player, so the services outlive it.
struct MenuServicesHolder
{
    MenuServicesHolder(GameApp* app, MainMenu* menu) : mMenuServices(app, menu) {}

    MenuDirectorServices mMenuServices;
};

class MenuPlayer final : private MenuServicesHolder, public Player
{
public:
    MenuPlayer(GameApp* app, MainMenu* menu)
        : MenuServicesHolder(app, menu), Player(app, menu, &mMenuServices)
    {
    }
};

} // namespace

GameDirector* CreateMenuPlayer(GameApp* app, MainMenu* menu)
{
    return new MenuPlayer(app, menu);
}

} // namespace Tesk
