#pragma once

#include "Color.h"
#include "MenuDialog.h"

namespace Tesk
{

class ProfileInfo;

// Two exclusive choices and OK: the choice is the current profile's bDifficulty, changed at once.
// Result 1 once OK has closed it.
class Difficulty : public MenuDialog
{
public:
    explicit Difficulty(GameApp* app);

    void Update(float elapsed) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    int mLabelOffsetY = -5;
    int mLabelOffsetX = 5;
    int mTitleOffsetY = 20;
    Color mTextColor;

private:
    SceneObject* mPanel;
    SceneObject* mChecks[2];
    SceneObject* mOkUp;
    SceneObject* mOkDown;
    SceneObject* mOkOver;

    void Choose(bool hard);
    ProfileInfo* CurrentProfile() const;
};

// The dialog RunDifficultyDialog runs, null when none.
extern Difficulty* gDifficulty;
bool IsDifficultyDialogOpen();
// Runs the dialog modally: its result, or -1 at once when one is already running or its scene
// cannot be used.
int RunDifficultyDialog();

} // namespace Tesk
