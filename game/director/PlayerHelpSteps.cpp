#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "ScreenSelect.h"
#include "ScriptValue.h"
#include "TeskAppBase.h"

#include <cstdio>

namespace Tesk
{

namespace
{

// Four hours of play.
constexpr float kQuickGameSeconds = 14400;
// A script's position far beyond any screen stays a whole number.
constexpr float kFarOff = 1e6f;

int ToPixel(float value)
{
    return value > -kFarOff && value < kFarOff ? static_cast<int>(value) : 0;
}

} // namespace

void Player::ExecuteAchievement(const std::string& argument)
{
    if (mScreenSelect == nullptr)
        return;
    int index = ParseScriptInteger(argument.c_str());
    bool earned = (index == 0 && mUsedHints == 0) || (index == 1 && mUsedSkips == 0) ||
                  (index == 3 && mServices != nullptr && mServices->GetPlayTime() < kQuickGameSeconds) ||
                  index == 5;
    if (earned)
        mScreenSelect->GrantAchievement(index, true);
}

void Player::ExecuteHelp(const std::string& argument)
{
    if (!SF.IsSet("TUTORIAL") || mScreenSelect == nullptr)
        return;
    ScreenSelect& screens = *mScreenSelect;
    int id = 0;
    float x = 0;
    float y = 0;
    int angle = 0;
    int layer = -1;
    std::sscanf(argument.c_str(), "%d,%f,%f,%d,%d", &id, &x, &y, &angle, &layer);
    if (id == -1)
    {
        screens.CloseHelp(true);
        return;
    }
    if (x <= 1)
    {
        x *= static_cast<float>(screens.ScreenWidth());
        TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
        if (id == 3 && !(app != nullptr && app->mWideScreen))
            x += 64;
    }
    else if (layer != -1)
    {
        ScreenRecord* screen = screens.GetActiveScreen();
        if (screen != nullptr && screen->mScene != nullptr)
        {
            // A scene whose pictures wait for its first frame has no origin of its own yet: it is
            // placed here where that frame will place it, as on every later entry.
            if (screen->mScene->mImagesPending)
            {
                screen->mScene->LoadImages();
                screens.PlaceSceneOrigin(*screen->mScene);
            }
            x += static_cast<float>(screen->mScene->mOriginX);
            y += static_cast<float>(screen->mScene->mOriginY);
        }
    }
    if (y <= 1)
        y *= static_cast<float>(screens.ScreenHeight());
    screens.ShowHelp(id, ToPixel(x), ToPixel(y), angle, layer);
}

} // namespace Tesk
