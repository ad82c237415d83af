/*
 * Lets a player type a profile name and sets a result once it is accepted. Draw measures the name
 * and so decides whether KeyChar may add to it. MouseDown swaps OK to its pressed look, and
 * MouseUp reads that look to know where the press began. Enter and the button both end in Confirm,
 * which checks the name against the main menu's profiles.
 */
#include "NewGame.h"

#include "BigMessage.h"
#include "Font.h"
#include "GameApp.h"
#include "Graphics.h"
#include "MainMenu.h"
#include "ProfileFiles.h"
#include "ResourceIds.h"
#include "SceneRoster.h"

namespace Tesk
{

namespace
{

constexpr int kNameWidthLimit = 215;

} // namespace

// A space is only remembered and gets written when another character follows: "  Ann   Lee "
// becomes " Ann Lee", and a name of spaces alone becomes empty.
std::string CleanSpaces(const std::string& name)
{
    std::string cleaned;
    bool spaceDue = false;
    for (char ch : name)
    {
        if (ch == ' ')
        {
            spaceDue = true;
            continue;
        }
        if (spaceDue)
            cleaned += ' ';
        spaceDue = false;
        cleaned += ch;
    }
    return cleaned;
}

NewGame::NewGame(GameApp* app, MainMenu* owner) : MenuDialog(app, 3, kNewGameScene), mMainMenu(owner)
{
    app->RequireScene(*this);
    mPanel = FindObject("NEW_GAME_BG");
    mOkUp = FindObject("OK_Unpressed");
    mOkDown = FindObject("OK_Pressed");
    SetShown(mOkDown, false);
    SetShown(mOkUp, true);
    SetShown(FindObject("Ok_HIGHLIGHT"), false);
}

void NewGame::Update(float elapsed)
{
    StepFade(elapsed);
    mCaretTime += elapsed * 0.01f;
}

void NewGame::Draw(Graphics* g)
{
    if (!DrawSceneAndBeginText(g, Color(245, 245, 255)))
        return;
    const int h = FONT_CORVANEMEDIUM->GetHeight();
    const int cx = ScreenX(mPanel);
    const int top = ScreenTop(mPanel);
    const std::string title = mGameApp->GetString("NEWGAME");
    const int w = g->GetStringWidth(title);
    g->FillRect(cx - w / 2, static_cast<int>(top + 0.7 * h + 28 + 10), w, 1);
    DrawCentred(g, title, cx, static_cast<int>(top + 0.7 * h + 10 + 15 + 10));

    g->SetFont(FONT_CORVANESMALL);
    const int d = IsShown(mOkDown) ? 3 : 0;
    DrawCentred(g, mGameApp->GetString("OK"), ScreenX(mOkUp), static_cast<int>(ScreenY(mOkUp) + 0.3 * h + d));

    g->SetFont(FONT_CORVANEMEDIUM);
    const int nameY = ScreenY(mPanel) - 5;
    DrawCentred(g, mName, cx, nameY);
    const int n = g->GetStringWidth(mName);
    // The caret is hidden for a quarter of a second and shown for the next: at 0.3 s the product
    // is 1.2, which truncates to an odd 1.
    if (mResult == -1 && static_cast<int>(mCaretTime * 4) % 2 == 1)
        g->DrawString("_", cx + n / 2, nameY);
    // Measured in the font the name is drawn with, so this must stay after the SetFont above.
    mCanType = n < kNameWidthLimit;
}

void NewGame::MouseMove(int x, int y)
{
    // The hover is frozen while the button is held, so MouseUp still knows what the press began
    // on.
    if (!mPressed)
        mHover = HoverAt(x, y);
}

void NewGame::MouseDown(int, int, int)
{
    mPressed = true;
    if (mPendingResult != -1 || mResult != -1 || mHover == -1)
        return;
    if (HoverIs("OK_Unpressed"))
    {
        PlayButtonSound();
        SetShown(mOkUp, false);
        SetShown(mOkDown, true);
        mHover = FindObjectIndex("OK_Pressed");
    }
}

void NewGame::MouseUp(int x, int y, int)
{
    mPressed = false;
    if (mPendingResult != -1 || mResult != -1)
        return;
    // The unpressed look is hidden only if the press began on OK, so a press elsewhere that is
    // released here does nothing.
    if (mHover != -1 && mOkUp != nullptr && !IsShown(mOkUp) && Hits(mOkUp, x, y))
        Confirm();
    SetShown(mOkUp, true);
    SetShown(mOkDown, false);
    MouseMove(x, y);
}

void NewGame::KeyChar(char ch)
{
    if (mResult != -1)
        return;
    if (ch == 8)
    {
        if (!mName.empty())
            mName.pop_back();
        return;
    }
    if (ch == 13)
    {
        Confirm();
        return;
    }
    if (!mCanType)
        return;
    if (ch == ' ' && !mName.empty())
        mName += ch;
    else if (FONT_CORVANE != nullptr && FONT_CORVANE->GetCharWidth(ch) > 0)
        mName += ch;
}

void NewGame::Confirm()
{
    if (mName.empty())
        mName = mGameApp->GetString("DEFAULT_PLAYER");
    // Cleaned before the lookup, so that names differing only in repeated or trailing spaces count
    // as the same profile.
    mName = CleanSpaces(mName);
    if (FindProfile(mMainMenu->mProfiles, mName) == -1)
    {
        mPendingResult = 1;
        return;
    }
    // With any answer but 1 the dialog stays open, and the player can change the name.
    if (ShowMessageBox(mGameApp->GetString("GAMEEXIST"), mGameApp->GetString("GAMEEXIST_HEADER"), true, false,
                       false, false) == 1)
        mPendingResult = 1;
}

} // namespace Tesk
