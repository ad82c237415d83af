/*
 * Gives read access to the running game's fade, rain, talk box and cut-scene state without
 * exposing the player. Each call looks at the current game screen or overlay again, so the answers
 * follow their replacement, and a missing one yields false, 0 or, for the music id, -1.
 */
#include "PlayerGameView.h"

#include "Intro.h"
#include "Player.h"
#include "ScreenSelect.h"

namespace Tesk
{

PlayerGameView::PlayerGameView(Player& player) : mPlayer(player) {}

bool PlayerGameView::IsFadeStepActive()
{
    return mPlayer.mScreenSelect != nullptr && mPlayer.mScreenSelect->mFadeStep != 0;
}

float PlayerGameView::GetRainAmount()
{
    return mPlayer.mScreenSelect != nullptr ? mPlayer.mScreenSelect->mRainAmount : 0;
}

int PlayerGameView::GetRainType()
{
    const ScreenRecord* screen =
        mPlayer.mScreenSelect != nullptr ? mPlayer.mScreenSelect->GetActiveScreen() : nullptr;
    return screen != nullptr ? screen->mRainType : 0;
}

bool PlayerGameView::IsTalkBoxUp()
{
    const ScreenSelect* screens = mPlayer.mScreenSelect.get();
    return screens != nullptr && screens->mTalkPending != 0 && screens->mBoxUp != 0;
}

bool PlayerGameView::HasCutScene()
{
    return mPlayer.mIntro != nullptr;
}

bool PlayerGameView::IsCutScenePassive()
{
    return mPlayer.mIntro != nullptr && mPlayer.mIntro->mPassive;
}

int PlayerGameView::GetCutSceneMusicId()
{
    return mPlayer.mIntro != nullptr ? mPlayer.mIntro->mMusicId : -1;
}

// Returns a reference the caller can write through. Without a cut-scene it refers to a member of
// this view; otherwise it is valid only while that cut-scene exists, so fetch it anew instead of
// storing it.
int& PlayerGameView::CutSceneMusicStarted()
{
    return mPlayer.mIntro != nullptr ? mPlayer.mIntro->mMusicStarted : mNoCutSceneMusic;
}

} // namespace Tesk
