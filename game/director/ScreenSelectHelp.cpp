/*
 * Shows and closes the help bubble and runs the achievement notices. ShowHelp leaves the help's
 * number in the bubble's mSparklePhase, where CloseHelp finds it to run the screen's matching
 * CLOSE_HELP handler. GrantAchievement adds a notice, UpdateAchievementNotices advances its time
 * from 0 to 1, and DrawAchievementNotices turns that time into a position.
 */
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObjectKind.h"
#include "ScreenSelect.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

// A notice's time grows by this per update unit: about 6.7 seconds on display.
constexpr float kNoticeSpeed = 0.0015f;
constexpr int kNoticeRow = 110;

// How far a notice has slid in, 0 to 360 pixels, at its time t.
int NoticeSlide(float t)
{
    // Time 0.1 gives about 180, halfway in, and 0.9 about the same on the way out. The time must
    // stay within 0 to 1, which the cap in UpdateAchievementNotices ensures.
    if (t < 0.2f)
        return static_cast<int>(t * 360 / 0.2f);
    if (t <= 0.8f)
        return 360;
    return static_cast<int>((1 - t) * 360 / 0.2f);
}

} // namespace

void ScreenSelect::ShowHelp(int id, int x, int y, int angle, int layer)
{
    // A help on display is not replaced: it has to be closed before the next can show.
    if (mTipScene == nullptr || IsHelpShown())
        return;
    for (auto& object : mTipScene->mObjects)
        object->Hide(true);
    mHelpClock = 0;
    SceneObject* tip = mTipScene->FindObject("TIP");
    if (tip == nullptr)
        return;
    // Sine drives x and cosine y, so 0 degrees points down the screen and 90 to the right. For 90
    // at (400, 300) the arrow lands at (450, 300) unrotated and the bubble at (770, 300).
    double radians = angle * std::numbers::pi / 180;
    auto sine = static_cast<float>(std::sin(radians));
    auto cosine = static_cast<float>(std::cos(radians));
    if (SceneObject* arrow = mTipScene->FindObject("ARROW"))
    {
        arrow->mKind = KIND_GHOST_TALK;
        arrow->mTurnShown = 1;
        arrow->Show(true);
        arrow->mX = static_cast<float>(x) + sine * 50;
        arrow->mY = static_cast<float>(y) + cosine * 50;
        arrow->mLayer = layer;
        arrow->mRotation = static_cast<float>(angle) - 90;
    }
    mTipShown = 1;
    tip->mLabel = GetText(FormatString("HELP_%d", id));
    tip->Show(true);
    tip->mLayer = layer;
    tip->mX = static_cast<float>(x) + sine * 370;
    tip->mY = static_cast<float>(y) + cosine * 200;
    // CloseHelp takes 0 to mean that no help is open, so a help numbered 0 would run no close
    // handler.
    tip->mSparklePhase = static_cast<float>(id);
}

void ScreenSelect::CloseHelp(bool fade)
{
    if (mTipScene == nullptr)
        return;
    for (auto& object : mTipScene->mObjects)
        object->Hide(fade);
    SceneObject* tip = mTipScene->FindObject("TIP");
    ScreenRecord* screen = GetActiveScreen();
    if (tip == nullptr || screen == nullptr || mPlayer->FindRecord("INIT", screen) == nullptr)
        return;
    int help = static_cast<int>(tip->mSparklePhase);
    if (help == 0)
        return;
    // Cleared first: the handler may close the help again or show the next one.
    tip->mSparklePhase = 0;
    RunInitHandler(screen, FormatString("CLOSE_HELP_%d", help).c_str(), true);
}

void ScreenSelect::GrantAchievement(int index, bool set)
{
    // The profile holds six achievements: a script's other numbers reach nothing.
    if (index < 0 || index >= DirectorServices::kAchievementCount || mServices == nullptr ||
        mServices->HasAchievement(index))
        return;
    // Without set the notice is shown but nothing is stored.
    if (set)
        mServices->SetAchievement(index);
    // A notice still in the list starts again from 0 instead of appearing twice.
    auto notice = std::find_if(mAchievementNotices.begin(), mAchievementNotices.end(),
                               [index](const AchievementNotice& shown) { return shown.mIndex == index; });
    if (notice != mAchievementNotices.end())
        notice->mTime = 0;
    else
        mAchievementNotices.push_back({index, 0});
}

void ScreenSelect::UpdateAchievementNotices(float elapsed)
{
    if (mAchievementNotices.empty())
        return;
    // The list is emptied only when all notices are done. A notice's row comes from its index, so
    // removing one early would make those below it jump up.
    bool ended = true;
    for (AchievementNotice& notice : mAchievementNotices)
    {
        notice.mTime = std::min(notice.mTime + elapsed * kNoticeSpeed, 1.0f);
        ended = ended && notice.mTime >= 1;
    }
    if (!ended)
        return;
    mAchievementNotices.clear();
    if (mServices != nullptr)
        mServices->CloseNoticeWindow();
}

void ScreenSelect::DrawAchievementNotices(Graphics* g)
{
    if (mServices == nullptr)
        return;
    for (std::size_t i = 0; i < mAchievementNotices.size(); ++i)
    {
        const AchievementNotice& notice = mAchievementNotices[i];
        // The picture's x runs from -180 to 180 and back; rows start at 100, 210, 320 and so on.
        if (notice.mTime < 1)
            mServices->DrawAchievementNotice(g, notice.mIndex, NoticeSlide(notice.mTime) - 180,
                                             100 + kNoticeRow * static_cast<int>(i), notice.mTime > 0.5f);
    }
}

} // namespace Tesk
