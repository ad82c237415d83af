#pragma once

#include "MenuDialog.h"

#include <string>

namespace Tesk
{

class MainMenu;

// The dialog in which a player types the name of a new profile; OK or Enter confirms, and a name
// that already has a profile asks first. Its result is always 1.
class NewGame : public MenuDialog
{
public:
    NewGame(GameApp* app, MainMenu* owner);

    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override { MouseMove(x, y); }
    void KeyChar(char ch) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void Confirm();

    bool mPressed = false;
    std::string mName;
    float mCaretTime = 0;
    // The drawn name is narrower than 215 pixels; set by every draw, read by the typing.
    bool mCanType = true;
    MainMenu* mMainMenu;

private:
    SceneObject* mPanel;
    SceneObject* mOkUp;
    SceneObject* mOkDown;
};

// Every run of spaces becomes one space written before the next word: trailing spaces go, leading
// ones become one.
std::string CleanSpaces(const std::string& name);

} // namespace Tesk
