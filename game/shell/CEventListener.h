#pragma once

#include <string>

namespace Tesk
{

class Graphics;
class KivFile;
class ProfileStore;

// What every screen-like object of the game shares: menus, dialogs, the message box, the
// cut-scene player, the title screen, the director, the game screen manager and the puzzles.
// Owners forward updates, drawing and input down a chain of listeners; every slot has a default,
// so a class overrides only what it needs. Slot order is kept as designed (puzzles append theirs).
class CEventListener
{
public:
    CEventListener(int id, KivFile* scene);
    virtual ~CEventListener() = default;

    // Nothing calls it; kept so the slots keep their places.
    virtual void Reserved(int, int) {}
    // elapsed in update units of 10 ms.
    virtual void Update(float) {}
    virtual void Draw(Graphics*) {}
    // Drawn for the active location's puzzle above the bottom panel.
    virtual void DrawOverlay(Graphics*) {}
    virtual void MouseMove(int, int) {}
    virtual void KeyChar(char) {}
    virtual void KeyDown(int) {}
    virtual void KeyUp(int) {}
    // clickCount: 1/2 left single/double, -1/-2 right, 3 middle.
    virtual void MouseDown(int, int, int) {}
    virtual void MouseUp(int, int, int) {}
    virtual void MouseDrag(int, int) {}
    // false: nothing was saved.
    virtual bool SaveState(ProfileStore*) { return true; }
    // false: there was nothing to load.
    virtual bool LoadState(ProfileStore*) { return true; }
    virtual bool CanSkip() { return false; }
    // true when the puzzle solved itself; false asks the caller to run "SOLVED".
    virtual bool Skip() { return false; }
    virtual void OnEnter() {}
    virtual std::string GetInstructions() { return std::string(); }
    virtual int GetInstructionsOffset() { return 0; }
    // The base panel is the bottom 130 rows of the logical screen.
    virtual bool IsInBottomPanel(int y);

    // Kind code; only the game screen manager's is ever stored (in saved games).
    int mID;
    // A puzzle's skip charge, 0 to 1.
    float mSkipCharge = 0.0f;
    // A puzzle's own close-up scene; null for the other listeners. Not owned.
    KivFile* mScene;
};

} // namespace Tesk
