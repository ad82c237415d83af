#pragma once

#include <string>

namespace Tesk
{
class KivFile;
}

// The script conditions a puzzle may ask; the values are the director's keyword numbers.
enum class PuzzleCondition
{
    IfSet = 14,
    IfClear = 15,
    IfClue = 67,
};

// The puzzles' one road to the rest of the game: the director, the game screen, the board and the
// application. The game fills it over its director; tests fill it with a recording fake.
class PuzzleHost
{
public:
    virtual ~PuzzleHost() = default;

    // Runs the named handler of the "INIT" record of the screen that owns this scene (not the
    // active screen); nothing when that screen, the record or the handler is missing.
    virtual void FireScreenHandler(Tesk::KivFile* scene, const char* handlerName) = 0;
    // The truth of one script condition about a flag or a diary clue.
    virtual bool AskDirector(PuzzleCondition condition, const char* name) = 0;
    // The top banner, shown as the game screen shows tips.
    virtual void ShowTip(const std::string& text) = 0;
    // The game's sound of that name (the game looks in "Sounds/"), at a volume drawn between the
    // two bounds.
    virtual void PlaySound(const char* name, float minVolume, float maxVolume) = 0;
    // The named object of the cursor scene becomes the pointer.
    virtual void SetCursorByName(const char* name) = 0;
    // The localised text of an id; empty when the id is missing.
    virtual std::string GetString(const std::string& id) = 0;
    // Screen y of the HUD panel object (its centre), below which the puzzles put their buttons.
    virtual float GetPanelY() = 0;
    // The game screen's text box.
    virtual void ShowDialog(const std::string& text, int tag, bool force, bool talk, bool found) = 0;
    virtual bool IsDialogShown() = 0;
    // The point lies on the game screen's panels, not on the scene.
    virtual bool IsOverHud(int x, int y) = 0;
    // The display draws through its 3D device.
    virtual bool Is3D() = 0;
    // One line of the developer log.
    virtual void LogLine(const std::string& text) = 0;
};
