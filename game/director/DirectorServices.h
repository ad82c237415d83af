#pragma once

#include <string>

namespace Tesk
{

class TeskAppBase;

// What the director needs of the game application, the main menu's profile and the diary. The
// application implements it; tests give a double.
class DirectorServices
{
public:
    virtual ~DirectorServices() = default;

    // The application the scenes load their pictures through; null loads none.
    virtual TeskAppBase* GetApp() = 0;
    // The board restarts its fade-in from black.
    virtual void StartFade() = 0;
    // The options or the difficulty dialog is open.
    virtual bool IsSettingsDialogOpen() = 0;
    // The current profile's play time in seconds.
    virtual float GetPlayTime() = 0;
    // A page pair of the diary (left and right page ids).
    virtual void AddDiaryPagePair(const std::string& left, const std::string& right) = 0;
    // A line for the developer's log.
    virtual void LogLine(const std::string& text) = 0;
};

} // namespace Tesk
