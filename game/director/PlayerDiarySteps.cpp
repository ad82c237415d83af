/*
 * Runs the script steps that change or query the diary. Clues and story pages go into the diary
 * owned by the game screen, while the screen's own fields drive the clue picture, the story timer
 * and the diary's opening. Without a game screen these steps have no effect beyond the clue sound,
 * and without a diary the screen fields are still updated.
 */
#include "DDImage.h"
#include "Diary.h"
#include "DirectorServices.h"
#include "Image.h"
#include "Player.h"
#include "SceneSounds.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

namespace Tesk
{

namespace
{

// The tip of a new clue; the banner ignores the time.
constexpr float kClueTipSeconds = 5;

} // namespace

void Player::ExecuteClue(const std::string& name)
{
    PlaySceneSound("CLUE");
    if (mScreenSelect == nullptr)
        return;
    ScreenSelect& screen = *mScreenSelect;
    TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
    // The screen owns the picture through a raw pointer, so the previous clue's image is freed
    // before the new one replaces it.
    delete screen.mCluePicture;
    screen.mCluePicture = app != nullptr ? app->LoadImageFile("Data/pics/" + name, true) : nullptr;
    screen.mClueName = name;
    screen.mClueFlight = 2;
    screen.mClueClickPending = 0;
    screen.mStoryTimer = ScreenSelect::kStoryTimerSeconds;
    if (screen.mDiary != nullptr)
        screen.mDiary->AddClue(name);
    screen.ReleaseHeldItem();
    // The name serves as a string id: a clue "knife" shows the text of "knife", a full stop and
    // the text of "knife_desc".
    if (app != nullptr)
        screen.ShowTip(app->GetString(name) + ". " + app->GetString(name + "_desc"), kClueTipSeconds);
}

void Player::ExecuteClueRemove(const std::string& name)
{
    if (mScreenSelect != nullptr && mScreenSelect->mDiary != nullptr)
        mScreenSelect->mDiary->RemoveClue(name);
}

bool Player::IsClueInDiary(const std::string& name) const
{
    return mScreenSelect != nullptr && mScreenSelect->mDiary != nullptr &&
           mScreenSelect->mDiary->FindClue(name) != -1;
}

void Player::ExecuteStory(const std::string& name, bool instant)
{
    if (mScreenSelect == nullptr)
        return;
    ScreenSelect& screen = *mScreenSelect;
    if (screen.mDiary != nullptr)
        screen.mDiary->AddPage(Diary::StoryPage(name));
    screen.mStoryTimer = ScreenSelect::kStoryTimerSeconds;
    // An instant run resets the page and fade directly, without sound or opening. Otherwise the
    // diary opens once; further stories while it is locked only add their page and restart the
    // timer.
    if (instant)
    {
        if (screen.mDiary != nullptr)
        {
            screen.mDiary->mPage = 0;
            screen.mDiary->mPreviousPage = 0;
            screen.mDiary->mFade = 0;
        }
    }
    else if (!screen.mDiaryLocked)
    {
        screen.mDiaryLocked = 1;
        screen.mDiaryEnabled = 1;
        PlaySceneSound("DIARY_OPEN");
    }
}

} // namespace Tesk
