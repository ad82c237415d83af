#pragma once

#include "Color.h"
#include "MenuDialog.h"

namespace Tesk
{

// The settings dialog: music, sound and (where the display allows it) gamma sliders, the ticks
// for stretching, wide screen, full screen and the game's pointer, and three buttons. Settings
// change at once. Results: 1 OK, 2 credits (main menu in a game), 3 difficulty, 100 a display
// setting changed (the caller opens a fresh dialog).
class Options : public MenuDialog
{
public:
    Options(GameApp* app, int inGame);

    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    // Stretching can only be chosen on a wide screen shown full screen; otherwise its tick is
    // fixed and its label dimmed.
    bool StretchAvailable() const;

    int mDragging = -1;
    int mLabelOffsetY = -5;
    int mLabelOffsetX = 5;
    int mTitleOffsetY = 20;
    int mSliderMinX = 384;
    int mSliderMaxX = 653;
    Color mTextColor;
    bool mInGame;

private:
    // A button's unpressed, pressed and pointer-over looks; the last only anchors the label.
    struct Button
    {
        SceneObject* mUp;
        SceneObject* mDown;
        SceneObject* mOver;
    };
    enum
    {
        kOk,
        kCredits,
        kDifficulty,
        kButtonCount
    };

    SceneObject* mPanel;
    SceneObject* mKnobs[3];
    // Stretch, wide screen, full screen, custom cursor.
    SceneObject* mTicks[4];
    Button mButtons[kButtonCount];

    void ShowButtonsUp();
    void DragKnob(int x);
    bool HoverOnTick(int tick) const;
    void Toggle(int tick);
    void ApplyDisplay(bool layoutChange);
    void DrawLabel(Graphics* g, const char* id, const SceneObject* tick, int h);
    void DrawButtonLabel(Graphics* g, const char* id, const Button& button, int h);
};

// The dialog RunOptionsDialog runs, null when none; the menu and the game forward to it.
extern Options* gOptions;
// Runs the dialog modally: its result, or -1 at once when one is already running.
int RunOptionsDialog(int inGame);

} // namespace Tesk
