#pragma once

#include "MenuDialog.h"

namespace Tesk
{

class MainMenu;

// The list of the players' profiles: select a row, then ACCEPT (3), NEW (1), DELETE after a
// question, or CANCEL (4); Escape cancels at once; two arrows scroll.
class Profile : public MenuDialog
{
public:
    Profile(GameApp* app, MainMenu* owner);

    void Update(float elapsed) override { StepFade(elapsed); }
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override { MouseMove(x, y); }
    void KeyDown(int keyCode) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    bool mPressed = false;
    int mSelected = -1;
    MainMenu* mMainMenu;
    int mTopRow = 0;

private:
    // Scroll up, scroll down, CANCEL, DELETE, ACCEPT, NEW: the order a press looks at them.
    enum Button
    {
        kUp,
        kDown,
        kCancel,
        kDelete,
        kAccept,
        kNew,
        kButtonCount
    };
    SceneObject* mUnpressed[kButtonCount];
    SceneObject* mPressedLook[kButtonCount];
    SceneObject* mHighlight[kButtonCount];
    SceneObject* mPanel;

    void ResetButtons();
    int ProfileCount() const;
    void DeleteSelected();
};

} // namespace Tesk
