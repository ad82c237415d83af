#pragma once

#include "ButtonListener.h"
#include "Widget.h"
#include "WindowTypes.h"

#include <memory>

namespace Tesk
{

class GameApp;
class KivFile;
class MainMenuBase;
class MusicManager;
class SceneObject;
class ScreenFade;

// The one top-level widget of the running game: forwards frames, drawing and input to the main
// menu and an open message box, pauses while the window has no focus and shows the cursor, drawn
// by the game from the scene "cursors" or as a system cursor chosen by name.
class Board : public Widget, public ButtonListener
{
public:
    explicit Board(GameApp* app);
    ~Board() override;

    void Update() override;
    void UpdateFraction(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void KeyChar(char ch) override;
    void KeyDown(int keyCode) override;
    void KeyUp(int keyCode) override;
    void ButtonClick(int) override {}

    void SetPaused(bool paused);
    void SetCursor(SceneObject* cursor);
    // A name the cursor scene lacks, or none, gives no cursor.
    void SetCursorByName(const char* name);
    // Saves the running game through the main menu (at shutdown).
    void RequestSave();
    // The system cursor of a cursor resource number (102 to 110), made on first use.
    HCURSOR SystemCursor(int resource);

    std::unique_ptr<MusicManager> mMusicManager;
    GameApp* mApp;
    int mPaused = 0;
    int mMouseX = 0;
    int mMouseY = 0;
    SceneObject* mCursor = nullptr;
    std::unique_ptr<KivFile> mCursors;
    std::unique_ptr<MainMenuBase> mMainMenu;
    std::unique_ptr<ScreenFade> mFade;
    // The system arrow shows while the pointer is outside the window or the game is paused.
    bool mSystemCursorShown = false;

private:
    // The listener that takes mouse input: the open message box, else the main menu.
    class CEventListener* MouseTarget();
    void ShowSystemCursorFor(const char* name);
    void DrawCustomCursor(Graphics* g);

    bool mMenuDrawn = false;
    HCURSOR mMadeCursors[9] = {};
};

} // namespace Tesk
