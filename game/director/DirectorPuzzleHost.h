#pragma once

#include "PuzzleHost.h"

namespace Tesk
{

class Player;

// The puzzles' road to the running game, over the Player, its game screen and the application.
class DirectorPuzzleHost : public PuzzleHost
{
public:
    explicit DirectorPuzzleHost(Player& player) : mPlayer(player) {}

    void FireScreenHandler(KivFile* scene, const char* handlerName) override;
    bool AskDirector(PuzzleCondition condition, const char* name) override;
    void ShowTip(const std::string& text) override;
    void PlaySound(const char* name, float minVolume, float maxVolume) override;
    void SetCursorByName(const char* name) override;
    std::string GetString(const std::string& id) override;
    // The HUD panel object's y, where the game screen last placed it (it slides).
    float GetPanelY() override;
    void ShowDialog(const std::string& text, int tag, bool force, bool talk, bool found) override;
    bool IsDialogShown() override;
    bool IsOverHud(int x, int y) override;
    bool Is3D() override;
    void LogLine(const std::string& text) override;

private:
    Player& mPlayer;
};

// Registers every built puzzle of the puzzle table under its name; the program does so at start.
void RegisterTablePuzzles();

} // namespace Tesk
