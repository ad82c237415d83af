/*
 * Opens the options and extras windows through function pointers registered at run time, so this
 * code needs no knowledge of the concrete window classes. Both go through one helper, which logs a
 * line and returns null while no opener is set.
 */
#include "MenuWindow.h"

#include "SceneLog.h"

#include <string>

namespace Tesk
{

CEventListener* gOptions = nullptr;

namespace
{

MenuWindowOpener gOptionsOpener = nullptr;
MenuWindowOpener gHelpOpener = nullptr;

MenuWindow* Open(MenuWindowOpener opener, const char* what, GameApp* app, MainMenu* menu)
{
    if (opener != nullptr)
        return opener(app, menu);
    SceneLogLine(std::string("The main menu has no ") + what + " to open.");
    return nullptr;
}

} // namespace

// A later call replaces the opener, and null takes it away.
void SetOptionsOpener(MenuWindowOpener opener)
{
    gOptionsOpener = opener;
}

void SetHelpOpener(MenuWindowOpener opener)
{
    gHelpOpener = opener;
}

MenuWindow* OpenOptionsWindow(GameApp* app, MainMenu* menu)
{
    return Open(gOptionsOpener, "options dialog", app, menu);
}

MenuWindow* OpenHelpWindow(GameApp* app, MainMenu* menu)
{
    return Open(gHelpOpener, "extras window", app, menu);
}

} // namespace Tesk
