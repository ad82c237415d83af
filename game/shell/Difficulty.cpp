/*
 * Runs a modal dialog with two exclusive check marks and an OK button. RunDifficultyDialog creates
 * the dialog, loads and checks its scene, runs it until it has a result and deletes it again.
 * Meanwhile mouse moves keep mHover on the object under the pointer, a press swaps the OK picture,
 * and the release acts on that hover: a box or its mark changes the profile, OK sets
 * mPendingResult.
 */
#include "Difficulty.h"

#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "MainMenu.h"
#include "ModalHook.h"
#include "ResourceIds.h"
#include "SceneFileFault.h"
#include "SceneLog.h"
#include "SceneRoster.h"

namespace Tesk
{

Difficulty* gDifficulty = nullptr;

Difficulty::Difficulty(GameApp* app) : MenuDialog(app, 1, kDifficultyScene), mTextColor(0, 0, 0, 255)
{
    mPanel = FindObject("OPTIONS_BG");
    mChecks[0] = FindObject("CHECK_1");
    mChecks[1] = FindObject("CHECK_2");
    mOkUp = FindObject("OK_Unpressed copy");
    mOkDown = FindObject("OK_Pressed copy");
    mOkOver = FindObject("OK_MouseOn copy");
    SetShown(mOkUp, true);
    SetShown(mOkDown, false);
    SetShown(mOkOver, false);
    BlackenCaptions();
    const ProfileInfo* profile = CurrentProfile();
    const bool hard = profile != nullptr && profile->bDifficulty;
    SetShown(mChecks[0], !hard);
    SetShown(mChecks[1], hard);
}

// Null while there is no main menu; the constructor then marks the first box, and Choose moves the
// marks without storing anything.
ProfileInfo* Difficulty::CurrentProfile() const
{
    return gMainMenu != nullptr ? &gMainMenu->mProfile : nullptr;
}

void Difficulty::Update(float elapsed)
{
    mGameApp->SetCursorByName("cursor");
    StepFade(elapsed);
}

void Difficulty::Draw(Graphics* g)
{
    mTextColor = Color(255, 255, 200, SceneAlpha());
    if (!DrawSceneAndBeginText(g, mTextColor))
        return;
    const int h = FONT_CORVANEMEDIUM->GetHeight();
    DrawTitle(g, mGameApp->GetString("DIFFICULTY"), mPanel, mLabelOffsetX, mTitleOffsetY);

    g->SetFont(FONT_CORVANESMALL);
    // The mouse-over picture, hidden by the constructor, still anchors the caption, which moves 2
    // right and 2 down while OK is pressed.
    const int s = IsShown(mOkDown) ? 2 : 0;
    if (mOkOver != nullptr)
        DrawCentred(g, mGameApp->GetString("OK"), ScreenX(mOkOver) + s,
                    static_cast<int>(ScreenY(mOkOver) + mLabelOffsetY + s + 0.3 * h + 2));
}

void Difficulty::MouseMove(int x, int y)
{
    mHover = HoverAt(x, y);
}

void Difficulty::MouseDown(int x, int y, int)
{
    // -1 in both means no result has been chosen yet; once OK is taken, further clicks do nothing.
    if (mPendingResult != -1 || mResult != -1 || mHover == -1)
        return;
    if (HoverIs("OK_Unpressed copy"))
    {
        PlayButtonSound();
        SetShown(mOkUp, false);
        SetShown(mOkDown, true);
    }
    // The press may have swapped the OK pictures, so the hover is taken again: MouseUp looks for
    // the pressed one's name.
    MouseMove(x, y);
}

void Difficulty::Choose(bool hard)
{
    PlayButtonSound();
    SetShown(mChecks[0], !hard);
    SetShown(mChecks[1], hard);
    if (ProfileInfo* profile = CurrentProfile())
        profile->bDifficulty = hard;
}

void Difficulty::MouseUp(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1)
        return;
    if (mHover != -1)
    {
        // Tested before the pictures are swapped back below, while mHover can still name the
        // pressed one.
        if (HoverIs("OK_Pressed copy"))
            mPendingResult = 1;
        else if (HoverIs("BOX_1") || HoverIs("CHECK_1"))
            Choose(false);
        else if (HoverIs("BOX_2") || HoverIs("CHECK_2"))
            Choose(true);
    }
    SetShown(mOkUp, true);
    SetShown(mOkDown, false);
    // The panel's index is passed as the search radius, as the game has always done.
    mHover = HitTest(x, y, FindObjectIndex("OPTIONS_BG"));
}

bool IsDifficultyDialogOpen()
{
    return gDifficulty != nullptr;
}

int RunDifficultyDialog()
{
    if (gDifficulty != nullptr)
        return -1;
    int answer = 0;
    if (AnswerFromModalHook("Difficulty", "", answer))
        return answer;
    gDifficulty = new Difficulty(gGameApp);
    // The dialog also opens from the game, which it must never end: without its files it does
    // not open, and the difficulty stays as it was. The start checked them.
    gDifficulty->LoadImages();
    const std::string fault = SceneFileFault(*gDifficulty);
    if (!fault.empty())
        SceneLogLine("The difficulty dialog was not opened. " + fault);
    const int result = fault.empty() ? RunUntilResult(*gDifficulty) : -1;
    // Reached after a scene fault too, so that a later call can open the dialog afresh.
    delete gDifficulty;
    gDifficulty = nullptr;
    return result;
}

} // namespace Tesk
