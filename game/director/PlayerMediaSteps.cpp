/*
 * Carries out the script steps for sound, music fades, video overlays, leaving the game and
 * starting puzzles. ExecuteMediaStep works on the single overlay in mIntro and on the services.
 * Its steps return true except QUIT and SHUTDOWN, whose false makes RunActions skip what follows.
 */
#include "DirectorPuzzleHost.h"
#include "DirectorServices.h"
#include "Intro.h"
#include "KivFile.h"
#include "Player.h"
#include "PuzzleRegistry.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "ScriptValue.h"

namespace Tesk
{

bool Player::ExecuteMediaStep(int kind, const std::string& argument, ScriptRecord* record, bool instant)
{
    TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
    switch (kind)
    {
    // Instant runs, such as binding a screen or flushing the queue for a save, start no sound. A
    // leading "!" asks for looping: "!wind" loops "wind".
    case SFX:
        if (instant)
            return true;
        if (mServices != nullptr)
        {
            bool loop = !argument.empty() && argument[0] == '!';
            mServices->PlaySound(argument.c_str() + (loop ? 1 : 0), 1, 1, false, loop);
        }
        if (mScreenSelect != nullptr)
            mScreenSelect->mSfxFlag = 1;
        return true;
    case SFXSTOP:
        if (mServices != nullptr)
            mServices->PlaySound(argument.c_str(), 0, 1, true, false);
        return true;
    case FADE:
        if (mScreenSelect != nullptr)
            mScreenSelect->mFadeStep = ParseScriptInteger(argument.c_str()) > 0;
        if (mScreenSelect != nullptr && mScreenSelect->mFadeStep && mServices != nullptr)
            mServices->FadeOutMusic();
        return true;
    // The old sounds are released before the video's own sound starts, or that one would go with
    // them. Passing false for instant lets it play even during an instant run.
    case INTRO:
        ReplaceOverlay(new Intro(app, argument, -1, 1, 0.0f, false));
        if (mServices != nullptr)
            mServices->ReleaseSounds();
        ExecuteStep(SFX, argument.c_str(), nullptr, nullptr, record, false);
        return true;
    case OVERLAY:
        if (mScreenSelect != nullptr)
            mScreenSelect->mTipTime = 0;
        // An overlay that is still running, or is not passive, ignores the request.
        if (mIntro == nullptr)
            mIntro = new Intro(app, argument, 1, 1, 0.0f, true);
        else if (mIntro->mPassive && mIntro->mStopped)
            mIntro->mNextVideo = argument;
        return true;
    case INTROSTOP:
        if (mIntro != nullptr)
            mIntro->Stop();
        return true;
    case INTROSPEED:
        // While a next video waits, the speed is kept for that one and the current video keeps its
        // own.
        if (mIntro != nullptr)
            (mIntro->mNextVideo.empty() ? mIntro->mTimeScale : mIntro->mNextTimeScale) =
                ParseScriptValue(argument.c_str());
        return true;
    case INTROMUSIC:
        if (mIntro != nullptr)
            mIntro->mMusicId = ParseScriptInteger(argument.c_str());
        return true;
    // With mSavingAllowed cleared, SaveState refuses from here on.
    case QUIT:
        mSavingAllowed = false;
        if (mServices != nullptr)
            mServices->SetBackToMenu();
        return false;
    case SHUTDOWN:
        mSavingAllowed = false;
        if (mServices != nullptr)
            mServices->Shutdown();
        return false;
    default:
        return true;
    }
}

void Player::ExecutePuzzle(const std::string& argument, ScreenRecord& screen)
{
    // A screen keeps the puzzle it has. The new one is released into a plain pointer, so the
    // screen record holds it from then on.
    if (screen.mScene == nullptr || screen.mPuzzle != nullptr)
        return;
    screen.mPuzzle = MakePuzzle(argument.c_str(), screen.mScene, *mPuzzleHost).release();
}

} // namespace Tesk
