/*
 * Shows the settings and applies them as they are changed. The constructor sets knobs and ticks
 * from the app's state. Dragging a knob writes the volume or gamma straight back, while a click
 * flips a tick and the setting is then read from that tick. Display settings go through
 * ApplyDisplay, which switches the screen mode and ends the dialog. RunOptionsDialog owns the one
 * dialog and publishes it in gOptions while it runs.
 */
#include "Options.h"

#include "Font.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "Graphics.h"
#include "MainMenu.h"
#include "ModalHook.h"
#include "ResourceIds.h"
#include "SceneRoster.h"

#include <algorithm>

namespace Tesk
{

Options* gOptions = nullptr;

namespace
{

// Music, sound, gamma: the constructor's levels, the slider labels and DragKnob rely on this
// order.
const char* const kKnobNames[3] = {"CHECKER_1", "CHECKER_2", "CHECKER_3"};
const char* const kTickNames[4] = {"CHECK_1", "CHECK_2", "CHECK_3", "CHECK_4"};
const char* const kBoxNames[4] = {"BOX_1", "BOX_2", "BOX_3", "BOX_4"};
// One row per button in the order of the kOk enum; the columns are the unpressed, pressed and
// pointer-over looks.
const char* const kButtonNames[3][3] = {{"OK_Unpressed copy", "OK_Pressed copy", "OK_MouseOn copy"},
                                        {"CREDITS_Unpressed", "CREDITS_Pressed", "CREDITS_MouseOn"},
                                        {"DIFFICULTY_Unpressed", "DIFFICULTY_Pressed", "DIFFICULTY_MouseOn"}};
// Indexes into mTicks, kTickNames and kBoxNames, which must keep the same order.
enum
{
    kStretch,
    kWide,
    kFull,
    kCursor
};

// Does nothing unless both objects exist, so a layout that lacks one keeps its places.
void SwapX(SceneObject* a, SceneObject* b)
{
    if (a == nullptr || b == nullptr)
        return;
    const float bx = static_cast<float>(static_cast<int>(b->mX));
    b->mX = a->mX;
    a->mX = bx;
}

} // namespace

Options::Options(GameApp* app, int inGame)
    : MenuDialog(app, 1, app->CanSetGamma() ? kOptionsGammaScene : kOptionsScene), mTextColor(0, 0, 0, 255),
      mInGame(inGame != 0)
{
    app->RequireScene(*this);
    app->SetGamma(app->mGamma);
    mPanel = FindObject("OPTIONS_BG");
    for (int i = 0; i < kButtonCount; ++i)
        mButtons[i] = {FindObject(kButtonNames[i][0]), FindObject(kButtonNames[i][1]),
                       FindObject(kButtonNames[i][2])};
    ShowButtonsUp();
    for (int i = 0; i < 3; ++i)
        mKnobs[i] = FindObject(kKnobNames[i]);
    const double levels[3] = {app->GetMusicVolume(), app->GetSfxVolume(), app->mGamma};
    // The 269 pixels are the slider's travel, 653 - 384. A level of 0.5 gives 384 + 134 = 518, the
    // half pixel being cut off.
    for (int i = 0; i < 3; ++i)
        if (mKnobs[i] != nullptr && (i < 2 || app->CanSetGamma()))
            mKnobs[i]->mX = static_cast<float>(mSliderMinX + static_cast<int>(levels[i] * 269));
    for (int i = 0; i < 4; ++i)
        mTicks[i] = FindObject(kTickNames[i]);
    SetShown(mTicks[kStretch], app->mStretch);
    // The layout has the stretch and wide-screen places the other way round.
    SwapX(mTicks[kStretch], mTicks[kWide]);
    SwapX(FindObject(kBoxNames[kStretch]), FindObject(kBoxNames[kWide]));
    SetShown(mTicks[kWide], app->mWideScreen);
    SetShown(mTicks[kFull], !app->mIsWindowed);
    SetShown(mTicks[kCursor], app->mCustomCursorsEnabled);
}

void Options::ShowButtonsUp()
{
    for (const Button& button : mButtons)
    {
        SetShown(button.mUp, true);
        SetShown(button.mDown, false);
        SetShown(button.mOver, false);
    }
}

void Options::Update(float elapsed)
{
    mGameApp->SetCursorByName("cursor");
    // These two follow the app's state on every update, so the ticks stay right if the display
    // mode changes by another way than a click here.
    SetShown(mTicks[kFull], !mGameApp->mIsWindowed);
    SetShown(mTicks[kWide], mGameApp->mWideScreen);
    StepFade(elapsed);
}

void Options::Draw(Graphics* g)
{
    // Centres the 1024 pixel layout: 0 on a 1024 wide screen, 128 on a 1280 wide one. DragKnob
    // needs it to turn the pointer's x into a layout x.
    mOriginX = mGameApp->mWidth / 2 - 512;
    // Without 3D the wide-screen tick is left out of the picture only. ApplyDisplay reads the tick
    // as the setting, so its state is saved here and put back right after the scene is drawn,
    // before the early return.
    const bool hideWide = !mGameApp->Is3D() && mTicks[kWide] != nullptr;
    const std::uint8_t wideHidden = hideWide ? mTicks[kWide]->mHidden : 0;
    if (hideWide)
        mTicks[kWide]->mHidden = 1;
    const int alpha = SceneAlpha();
    mTextColor = Color(255, 255, 200, alpha);
    const bool text = DrawSceneAndBeginText(g, mTextColor);
    if (hideWide)
        mTicks[kWide]->mHidden = wideHidden;
    if (!text)
        return;
    const int h = FONT_CORVANEMEDIUM->GetHeight();
    DrawTitle(g, mGameApp->GetString("OPTIONS"), mPanel, mLabelOffsetX, mTitleOffsetY);

    g->SetFont(FONT_CORVANESMALL);
    const int cx = ScreenX(mPanel) + mLabelOffsetX;
    const char* const sliderLabels[3] = {"MUSIC", "SOUND", "GAMMA"};
    for (int i = 0; i < 3; ++i)
        if (mKnobs[i] != nullptr && (i < 2 || mGameApp->CanSetGamma()))
            DrawCentred(g, mGameApp->GetString(sliderLabels[i]), cx,
                        ScreenY(mKnobs[i]) - h + mLabelOffsetY + 10);
    DrawLabel(g, "FULLSCREEN", mTicks[kFull], h);
    DrawLabel(g, "CUSTOMCURSOR", mTicks[kCursor], h);
    DrawButtonLabel(g, mInGame ? "CONTINUE" : "OK", mButtons[kOk], h);
    DrawButtonLabel(g, mInGame ? "MAINMENU" : "CREDITS", mButtons[kCredits], h);
    DrawButtonLabel(g, "DIFFICULTY_SMALL", mButtons[kDifficulty], h);
    DrawLabel(g, "WIDESCREEN", mTicks[kWide], h);
    // Dims from alpha 64 at a fade of 0 through 32 at 250 to 0 at 500. The colour stays set, so
    // the stretch label has to be drawn last.
    if (!StretchAvailable())
        g->SetColor(Color(255, 255, 200, 64 - static_cast<int>(mFade * 64.0f / 500.0f)));
    DrawLabel(g, "3DMODE", mTicks[kStretch], h);
}

void Options::DrawLabel(Graphics* g, const char* id, const SceneObject* tick, int h)
{
    if (tick == nullptr)
        return;
    g->DrawColorCodedString(mGameApp->GetString(id), ScreenX(tick) + 25,
                            static_cast<int>(ScreenY(tick) + mLabelOffsetY + 0.3 * h + 1));
}

void Options::DrawButtonLabel(Graphics* g, const char* id, const Button& button, int h)
{
    if (button.mOver == nullptr)
        return;
    // A pressed button's label moves 2 pixels right and down along with it.
    const int s = IsShown(button.mDown) ? 2 : 0;
    DrawCentred(g, mGameApp->GetString(id), ScreenX(button.mOver) + s,
                static_cast<int>(ScreenY(button.mOver) + mLabelOffsetY + 0.3 * h + s + 2));
}

void Options::MouseMove(int x, int y)
{
    mHover = HoverAt(x, y);
    if (mDragging != -1)
        DragKnob(x);
}

// Needs mDragging to be a valid object index, which MouseMove checks. With an origin of 128, a
// pointer at 646 puts the knob at 518 and gives 134 / 269, about 0.498; the clamp keeps the value
// between 0 and 1.
void Options::DragKnob(int x)
{
    SceneObject* knob = mObjects[static_cast<std::size_t>(mDragging)].get();
    const int at = std::clamp(x - mOriginX, mSliderMinX, mSliderMaxX);
    knob->mX = static_cast<float>(at);
    const double v = static_cast<double>(at - mSliderMinX) / 269.0;
    if (knob == mKnobs[0])
        mGameApp->SetMusicVolume(v);
    else if (knob == mKnobs[1])
        mGameApp->SetSfxVolume(v);
    else if (knob == mKnobs[2])
    {
        mGameApp->mGamma = static_cast<float>(v);
        mGameApp->SetGamma(mGameApp->mGamma);
    }
}

void Options::MouseDown(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1 || mHover == -1)
        return;
    for (const Button& button : mButtons)
        if (button.mUp != nullptr && mObjects[static_cast<std::size_t>(mHover)].get() == button.mUp)
        {
            PlayButtonSound();
            SetShown(button.mUp, false);
            SetShown(button.mDown, true);
        }
    for (const char* knob : kKnobNames)
        if (HoverIs(knob))
        {
            PlayButtonSound();
            mDragging = mHover;
        }
    // Refreshes the hover after the looks were swapped, because MouseUp goes by the pressed look's
    // name. A grabbed knob also jumps to the pointer here.
    MouseMove(x, y);
}

bool Options::StretchAvailable() const
{
    return mGameApp->mWideScreen && !mGameApp->mIsWindowed;
}

// The box counts as well as the tick, so that an empty box can be clicked to set it.
bool Options::HoverOnTick(int tick) const
{
    return HoverIs(kBoxNames[tick]) || HoverIs(kTickNames[tick]);
}

// Flips only the tick; the caller has to carry the new state over to the app.
void Options::Toggle(int tick)
{
    PlayButtonSound();
    SetShown(mTicks[tick], !IsShown(mTicks[tick]));
}

void Options::MouseUp(int x, int y, int)
{
    if (mPendingResult != -1 || mResult != -1)
        return;
    if (mHover != -1)
    {
        if (HoverIs("CREDITS_Pressed"))
            mPendingResult = 2;
        else if (HoverIs("DIFFICULTY_Pressed"))
            mPendingResult = 3;
        else if (HoverIs("OK_Pressed copy"))
            mPendingResult = 1;
        bool layoutChange = false;
        if (HoverOnTick(kStretch) && StretchAvailable())
        {
            Toggle(kStretch);
            layoutChange = true;
        }
        if (HoverOnTick(kCursor))
        {
            Toggle(kCursor);
            mGameApp->mCustomCursorsEnabled = IsShown(mTicks[kCursor]);
        }
        if (HoverOnTick(kWide) && mGameApp->Is3D())
        {
            Toggle(kWide);
            layoutChange = true;
        }
        if (HoverOnTick(kFull))
        {
            Toggle(kFull);
            // When full screen is forced, the tick is put back before ApplyDisplay reads it, so
            // the click cannot lead to a window.
            if (mGameApp->mForceFullscreen && !IsShown(mTicks[kFull]))
                SetShown(mTicks[kFull], true);
            ApplyDisplay(layoutChange);
        }
        else if (layoutChange)
            ApplyDisplay(layoutChange);
    }
    ShowButtonsUp();
    mDragging = -1;
    // The panel's index is passed as the search radius, as the game has always done.
    mHover = HitTest(x, y, FindObjectIndex("OPTIONS_BG"));
}

// Takes the display settings from the ticks. The size and the stretch flag must be set before
// SwitchScreenMode, and stretch is dropped without wide screen, even if its tick is still shown.
void Options::ApplyDisplay(bool layoutChange)
{
    mGameApp->mWideScreen = IsShown(mTicks[kWide]);
    mGameApp->mWidth = mGameApp->mWideScreen ? 1280 : 1024;
    mGameApp->mHeight = mGameApp->mWideScreen ? 800 : 768;
    // The player's scene images are released before the mode switch; there may be no main menu or
    // no player.
    if (gMainMenu != nullptr && gMainMenu->mPlayer != nullptr)
        gMainMenu->mPlayer->ReleaseSceneImages();
    mGameApp->mStretch = IsShown(mTicks[kStretch]) && mGameApp->mWideScreen;
    mGameApp->SwitchScreenMode(!IsShown(mTicks[kFull]), true, layoutChange);
    mResult = 100;
}

int RunOptionsDialog(int inGame)
{
    if (gOptions != nullptr)
        return -1;
    int answer = 0;
    // A hook that supplies an answer replaces the dialog altogether, and none is created.
    if (AnswerFromModalHook("Options", "", answer))
        return answer;
    // Set before the loop runs, since others reach the dialog through this pointer. It must be
    // null again afterwards, or every later call would return -1.
    gOptions = new Options(gGameApp, inGame);
    const int result = RunUntilResult(*gOptions);
    delete gOptions;
    gOptions = nullptr;
    return result;
}

} // namespace Tesk
