#include "MainMenuBase.h"

#include "Color.h"
#include "GameApp.h"
#include "Graphics.h"

namespace Tesk
{

namespace
{

MainMenuFactory gMainMenuFactory = nullptr;

// Shown until a main menu is registered: a black screen under the cursor.
class EmptyFrontScreen : public MainMenuBase
{
public:
    explicit EmptyFrontScreen(GameApp* app) : mApp(app) {}

    void Draw(Graphics* g) override
    {
        g->SetColor(Color(0, 0, 0));
        g->FillRect(0, 0, mApp->mWidth, mApp->mHeight);
    }

private:
    GameApp* mApp;
};

} // namespace

// 7 is the main menu's kind code.
MainMenuBase::MainMenuBase() : CEventListener(7, nullptr) {}

void SetMainMenuFactory(MainMenuFactory factory)
{
    gMainMenuFactory = factory;
}

MainMenuBase* CreateMainMenu(GameApp* app)
{
    return gMainMenuFactory != nullptr ? gMainMenuFactory(app) : new EmptyFrontScreen(app);
}

} // namespace Tesk
