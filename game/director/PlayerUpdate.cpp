/*
 * Runs the player frame by frame: it hands input and drawing to whatever is in front, and advances
 * the overlay, the hint meter, the fade, delayed steps and the screens. An overlay that is not
 * passive takes the front and holds up the rest of the update; a passive one plays while the
 * screens go on. When an overlay loops or ends, script handlers run and may replace it in the
 * middle of its own update. UpdateOverlay, ReplaceOverlay and FinishOverlay therefore share a
 * marker that decides who deletes the old one.
 */
#include "DirectorServices.h"
#include "Graphics.h"
#include "Intro.h"
#include "MemoryImage.h"
#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// Handler names are built from this: an overlay called rain looks for LOOP_RAIN and FINISH_RAIN.
std::string UpperName(const Intro& overlay)
{
    std::string name = overlay.KivFile::mName;
    for (char& c : name)
        c = SceneText::UpperAscii(c);
    return name;
}

} // namespace

// The result is null when there is neither a blocking overlay nor a set of screens, so callers
// have to test it.
CEventListener* Player::InputTarget()
{
    if (mIntro != nullptr && !mIntro->mPassive)
        return mIntro;
    return mScreenSelect.get();
}

void Player::MouseMove(int x, int y)
{
    if (CEventListener* target = InputTarget())
        target->MouseMove(x, y);
}

void Player::KeyChar(char key)
{
    if (CEventListener* target = InputTarget())
        target->KeyChar(key);
}

void Player::KeyDown(int key)
{
    if (CEventListener* target = InputTarget())
        target->KeyDown(key);
}

void Player::MouseDown(int x, int y, int clickCount)
{
    if (CEventListener* target = InputTarget())
        target->MouseDown(x, y, clickCount);
}

void Player::MouseUp(int x, int y, int clickCount)
{
    if (CEventListener* target = InputTarget())
        target->MouseUp(x, y, clickCount);
}

// Drags and key releases go to the screens even while an overlay blocks the other input.
void Player::MouseDrag(int x, int y)
{
    if (mScreenSelect != nullptr)
        mScreenSelect->MouseDrag(x, y);
}

void Player::KeyUp(int key)
{
    if (mScreenSelect != nullptr)
        mScreenSelect->KeyUp(key);
}

void Player::Draw(Graphics* g)
{
    // The flag allows one fade per frame. If the target calls DrawFade during its own drawing, the
    // closing call below adds nothing.
    mFadeDrawn = false;
    if (CEventListener* target = InputTarget())
        target->Draw(g);
    DrawFade(g);
}

void Player::DrawFade(Graphics* g)
{
    if (!mFadeDrawn && mFadeAlpha > 0 && g != nullptr)
    {
        TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
        int width = app != nullptr ? app->mWidth : 1024;
        int height = app != nullptr ? app->mHeight : 768;
        g->SetColor(Color(0, 0, 0, static_cast<int>(mFadeAlpha)));
        g->FillRect(0, 0, width, height);
    }
    mFadeDrawn = true;
}

// True means that the active screen's own handler ran. The answer is false even when the global
// one ran in its place.
bool Player::RunScreenInitHandler(const std::string& name, bool global)
{
    ScreenRecord* active = mScreenSelect != nullptr ? mScreenSelect->GetActiveScreen() : nullptr;
    ScriptRecord* init = active != nullptr ? FindRecord("INIT", active) : nullptr;
    if (init == nullptr)
        return false;
    int handler = init->FindHandler(name.c_str());
    if (handler >= 0)
    {
        RunActions(&init->mHandlers[static_cast<std::size_t>(handler)].mSteps, init, false);
        return true;
    }
    if (global)
        RunGlobalInitHandler(name.c_str());
    return false;
}

void Player::RunGlobalInitHandler(const char* name)
{
    ScriptRecord* init = FindRecord("INIT", nullptr);
    int handler = init != nullptr ? init->FindHandler(name) : -1;
    if (handler >= 0)
        RunActions(&init->mHandlers[static_cast<std::size_t>(handler)].mSteps, init, false);
}

// The local pointer stays valid to the end, since ReplaceOverlay will not delete the overlay
// marked here. The result tells Update whether the screens may advance in this frame.
bool Player::UpdateOverlay(float elapsed)
{
    Intro* overlay = mIntro;
    mUpdatingOverlay = overlay;
    mUpdatingOverlayDropped = false;
    // Kept from before the update, so that a change of mEnding during it can be noticed.
    bool ending = overlay->mEnding;
    overlay->Update(elapsed);
    if (overlay->mLoop && overlay->mLooped)
    {
        // Cleared before the handler runs, so one lap triggers it once.
        overlay->mLooped = false;
        RunScreenInitHandler("LOOP_" + UpperName(*overlay), false);
    }
    bool finished = overlay->IsFinished();
    if (mScreenSelect != nullptr && (ending != overlay->mEnding || finished))
    {
        // A blocking overlay had covered the screens, so they come back from full black and its
        // sounds are released.
        if (!overlay->mPassive)
        {
            mScreenSelect->mFadeStep = 0;
            mScreenSelect->mBlackAlpha = 255;
            if (mServices != nullptr)
                mServices->ReleaseSounds();
        }
        RunScreenInitHandler("FINISH_" + UpperName(*overlay), true);
    }
    mUpdatingOverlay = nullptr;
    // The handlers above may have replaced the overlay: the old one goes now.
    if (mUpdatingOverlayDropped)
        delete overlay;
    else if (finished)
        FinishOverlay(overlay);
    // This looks at the current overlay, not the one just updated: a handler may have put a new
    // blocking one in place.
    return mIntro == nullptr || mIntro->mPassive;
}

// Used only when no handler has replaced the overlay, so mIntro still points at it and can be
// cleared. A following video starts as a passive overlay in the same place and takes over the last
// frame, which gives it a picture from the start. The old overlay is deleted last because its
// fields are read until then.
void Player::FinishOverlay(Intro* overlay)
{
    if (!overlay->mPassive && mServices != nullptr)
        mServices->StartFade();
    mIntro = nullptr;
    if (!overlay->mNextVideo.empty())
    {
        mIntro = new Intro(mServices != nullptr ? mServices->GetApp() : nullptr, overlay->mNextVideo, 1, 1,
                           0.0f, false);
        mIntro->mPassive = true;
        mIntro->SetPlacement(overlay->mDrawX, overlay->mDrawY);
        mIntro->mLastVideoTime = overlay->mLastVideoTime;
        mIntro->mFrame = std::move(overlay->mFrame);
        mIntro->mTimeScale = overlay->mNextTimeScale;
    }
    delete overlay;
}

// Takes ownership of the new overlay; null just removes the current one. One that is in the middle
// of its update is only marked, and UpdateOverlay deletes it. A second replacement in the same
// update finds a different overlay and deletes it at once.
void Player::ReplaceOverlay(Intro* next)
{
    if (mIntro != nullptr && mIntro == mUpdatingOverlay)
        mUpdatingOverlayDropped = true;
    else
        delete mIntro;
    mIntro = next;
}

void Player::RechargeHint(float elapsed)
{
    if (mFadeAlpha != 0 || mScreenSelect->GetActiveScreen() == nullptr ||
        (mServices != nullptr && mServices->IsSettingsDialogOpen()))
        return;
    bool hard = mServices != nullptr && mServices->IsHardMode();
    // Refilling from 0.2 to 0.9 takes 28 units of scaled time, or 56 in hard mode, since 0.7 times
    // 40 is 28.
    fHint += elapsed * 0.01f / (hard ? 80.0f : 40.0f);
    // The meter never shows the last tenth: it jumps to full.
    if (fHint > 0.9f)
        fHint = 1.0f;
    // An emptied meter restarts at 0.2 on the next call and not from zero.
    if (fHint < 0.2f)
        fHint = 0.2f;
}

void Player::Update(float elapsed)
{
    if (mIntro != nullptr && !UpdateOverlay(elapsed))
        return;
    if (mScreenSelect == nullptr)
        return;
    // Play time stands still while the picture is dark or darkening, during any overlay, passive
    // ones included, and while help is shown.
    if (mFadeDark == 0 && mIntro == nullptr && !mScreenSelect->IsHelpShown() && mServices != nullptr)
        mServices->AddPlayTime(elapsed * 0.01f);
    RechargeHint(elapsed);
    // The fade moves by 2 for each unit of elapsed time, so the full way takes 100 units. It stops
    // at 200 of 255, which leaves the picture faintly visible.
    mFadeAlpha = mFadeDark != 0 ? std::min(200.0f, mFadeAlpha + 2 * elapsed)
                                : std::max(0.0f, mFadeAlpha - 2 * elapsed);
    UpdateDelayedSteps(elapsed);
    mScreenSelect->Update(elapsed);
}

} // namespace Tesk
