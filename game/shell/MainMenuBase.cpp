#include "MainMenuBase.h"

namespace Tesk
{

namespace
{

MainMenuFactory gMainMenuFactory = nullptr;

} // namespace

// 7 is the main menu's kind code.
MainMenuBase::MainMenuBase() : CEventListener(7, nullptr) {}

void SetMainMenuFactory(MainMenuFactory factory)
{
    gMainMenuFactory = factory;
}

MainMenuBase* CreateMainMenu(GameApp* app)
{
    return gMainMenuFactory != nullptr ? gMainMenuFactory(app) : new MainMenuBase();
}

} // namespace Tesk
