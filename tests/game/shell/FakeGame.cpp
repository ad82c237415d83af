/*
 * Makes the Board's main menu a FakeMenu while a FakeMenuInstalled lives, so one must exist before
 * the Board makes its menu.
 */
#include "FakeGame.h"

#include "Board.h"
#include "GameApp.h"

namespace ShellTest
{

Tesk::RunningGameView* FakeMenu::gRunningGame = nullptr;

namespace
{

Tesk::MainMenuBase* MakeFakeMenu(Tesk::GameApp*)
{
    return new FakeMenu();
}

} // namespace

FakeMenuInstalled::FakeMenuInstalled()
{
    Tesk::SetMainMenuFactory(&MakeFakeMenu);
}

FakeMenuInstalled::~FakeMenuInstalled()
{
    Tesk::SetMainMenuFactory(nullptr);
    // This static would otherwise outlive the test that set it.
    FakeMenu::gRunningGame = nullptr;
}

FakeMenu* MenuOf(Tesk::GameApp& app)
{
    return app.mBoard != nullptr ? dynamic_cast<FakeMenu*>(app.mBoard->mMainMenu.get()) : nullptr;
}

} // namespace ShellTest
