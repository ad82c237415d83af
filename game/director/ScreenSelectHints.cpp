/*
 * Acts on clicks on the panel's buttons and gives hints. UseHint sends each click on, and GiveHint
 * chooses between skipping a puzzle, pointing at a hidden object and running the script's hint for
 * the screen. A hint shows itself as a particle burst on an object. It needs a full fHint, which
 * goes back to 0 once something has been pointed out; a puzzle skip has a charge of its own.
 */
#include "ClassicRandom.h"
#include "Diary.h"
#include "DirectorPuzzleHost.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"

#include <algorithm>
#include <vector>

namespace Tesk
{

namespace
{

// Results of the options dialog opened from the panel.
constexpr int kOptionsBackToMenu = 2;
constexpr int kOptionsDifficulty = 3;
constexpr int kOptionsAgain = 100;
// The random hint picks among the first five eligible entries (and never the fifth).
constexpr int kHintChoices = 5;
constexpr float kTipSeconds = 5;

// A null scene counts as one without bursts, so RunHintSystem can pass either of its scenes
// unchecked.
bool AnyBurst(const KivFile* scene)
{
    if (scene == nullptr)
        return false;
    return std::any_of(scene->mObjects.begin(), scene->mObjects.end(),
                       [](const auto& object) { return object->mParticleBurst != 0; });
}

void StartBurst(SceneObject& object)
{
    object.mParticleBurst = 1;
    // A burst that is already running starts over.
    object.mBurstTime = 0;
}

} // namespace

// A button acts only when the mouse is over it and it was pressed. Nothing acts while mFadeDark is
// set.
void ScreenSelect::UseHint()
{
    ScreenRecord* screen = GetActiveScreen();
    if (screen == nullptr || screen->mScene == nullptr || mPlayer->mFadeDark != 0)
        return;
    if (mOverDiaryButton && mDiaryPressed)
        OpenDiary();
    if (mOverMenuButton && mMenuPressed)
        RunMenu();
    if (mOverGuide && mGuidePressed)
    {
        mOverGuide = 0;
        mGuidePressed = 0;
        if (mServices != nullptr)
            mServices->OpenGuide();
        mPlayer->fShowHelp = 0;
    }
    if (mOverHintButton && mHintPressed)
    {
        // Cleared before the hint runs, because the hint may change the screen.
        mOverHintButton = 0;
        mHintPressed = 0;
        GiveHint(*screen);
    }
}

void ScreenSelect::OpenDiary()
{
    // Made at the first opening and reused after that, so the tweens below must be stopped and
    // rewound each time.
    if (mDiary == nullptr)
        mDiary = new Diary(mServices != nullptr ? mServices->GetApp() : nullptr, this);
    mStoryTimer = 0;
    for (auto& object : mDiary->mObjects)
        if (object->mTween != nullptr)
        {
            object->mTween->mRunning = 0;
            object->mTween->mTime = 0;
        }
    mDiary->mPreviousPage = -1;
    mDiary->mFade = 0;
    mDiaryOpen = 1;
    mOverDiaryButton = 0;
    mDiaryPressed = 0;
}

void ScreenSelect::RunMenu()
{
    if (mServices == nullptr)
        return;
    switch (mServices->RunOptionsDialog(1))
    {
    case kOptionsBackToMenu:
        mServices->SetBackToMenu();
        break;
    case kOptionsDifficulty:
        mServices->RunDifficultyDialog();
        break;
    case kOptionsAgain:
        mServices->RunOptionsDialog(1);
        break;
    default:
        break;
    }
}

void ScreenSelect::GiveHint(ScreenRecord& screen)
{
    CEventListener* puzzle = screen.mPuzzle;
    // A puzzle that can be skipped takes the whole click: the player's fHint is neither checked
    // nor spent.
    if (puzzle != nullptr && puzzle->CanSkip())
    {
        // The skip belongs to the puzzle frame: it reports through the puzzles' own road.
        PuzzleHost& host = *mPlayer->mPuzzleHost;
        if (puzzle->mSkipCharge < 1)
        {
            host.ShowTip(host.GetString("HINT_RELOAD"));
            return;
        }
        puzzle->mSkipCharge = 0;
        bool done = puzzle->Skip();
        host.PlaySound("HINT", 1, 1);
        ++mPlayer->mUsedSkips;
        // A puzzle that ends itself reports its own "SOLVED", but the skip is still told.
        if (!done)
            host.FireScreenHandler(screen.mScene, "SOLVED");
        host.FireScreenHandler(screen.mScene, "SKIP");
        return;
    }
    if (mPlayer->fHint < 1)
    {
        ShowTip(GetText("HINT_RELOAD"), kTipSeconds);
        return;
    }
    // RunHintSystem judges success by looking for bursts, so one left from an earlier hint would
    // pass for a new one.
    StopBursts(true, true);
    if (screen.mIsHoScene)
    {
        GiveHiddenObjectHint(screen);
        return;
    }
    // Both are compared afterwards because a return to the parent screen may only have started:
    // then mZoomLeaving has changed while mActiveScreen has not.
    const int before = mActiveScreen;
    const auto leaving = mZoomLeaving;
    RunHintSystem(screen);
    // A hint that takes the player out of a puzzle's close-up leaves the puzzle unsolved: a skip.
    if (puzzle != nullptr && (mActiveScreen != before || mZoomLeaving != leaving))
        ++mPlayer->mUsedSkips;
}

void ScreenSelect::GiveHiddenObjectHint(ScreenRecord& screen)
{
    PlaySound("HINT");
    ++mPlayer->mUsedHints;
    KivFile& scene = *screen.mScene;
    std::vector<SceneObject*> listed;
    for (int entry : screen.mHoSceneItems)
        if (entry >= 0 && static_cast<std::size_t>(entry) < scene.mObjects.size())
            listed.push_back(scene.mObjects[static_cast<std::size_t>(entry)].get());
    // First choice is a listed part still to be put to use: the entry is hidden, its handle can be
    // reached and the handle's target is visible. Both ends burst, and the first match ends the
    // search.
    for (SceneObject* object : listed)
    {
        SceneObject* handle = object->mPartTarget;
        SceneObject* target = handle != nullptr ? handle->mPartTarget : nullptr;
        if (object->mHidden && object->mIsPart && handle != nullptr && !handle->IsPassive() &&
            target != nullptr && !target->mHidden)
        {
            StartBurst(*handle);
            StartBurst(*target);
            mPlayer->fHint = 0;
            return;
        }
    }
    std::vector<SceneObject*> eligible;
    for (SceneObject* object : listed)
        if (!object->mHidden && !object->mIsShadow && !object->mInvisible && !object->IsPassive())
            eligible.push_back(object);
    // With nothing to point at, the hint charge stays full.
    if (eligible.empty())
        return;
    // With five or more eligible entries, draws 0 and 1 both end at the first, 2 at the second, 3
    // at the third and 4 at the fourth.
    int remaining = ClassicRand() % std::min(static_cast<int>(eligible.size()), kHintChoices);
    for (SceneObject* object : eligible)
        if (--remaining <= 0)
        {
            StartBurst(*object);
            break;
        }
    mPlayer->fHint = 0;
}

void ScreenSelect::RunHintSystem(ScreenRecord& screen)
{
    if (ScriptRecord* hints = mPlayer->FindRecord("HINT_SYSTEM", nullptr))
        for (const ScriptHandler& handler : hints->mHandlers)
        {
            // The handler is named after the screen, in any letter case. One without steps is
            // passed over, and the first with steps is the only one run.
            if (!SceneText::EqualsNoCase(handler.mName, screen.mName) || handler.mSteps.empty())
                continue;
            // Bound on a copy: the shared list stays as written for the next hint and the next
            // screen's binding.
            std::vector<ScriptStep> steps = handler.mSteps;
            mPlayer->BindStepTargets(&steps, mActiveScreen);
            mPlayer->RunActions(&steps, nullptr, false);
            break;
        }
    // Fetched anew, since the steps may have changed the screen. The items scene is searched as
    // well, because a hint may point at something there.
    ScreenRecord* active = GetActiveScreen();
    const KivFile* lit[] = {active != nullptr ? active->mScene : nullptr, mItemsScene};
    for (const KivFile* scene : lit)
        if (AnyBurst(scene))
        {
            PlaySound("HINT");
            mPlayer->fHint = 0;
        }
    // GiveHint let only a charge of at least 1 through, so exactly 1 here means that no burst was
    // found and the steps did not spend it: there is nothing to do on this screen.
    if (mPlayer->fHint != 1)
        ++mPlayer->mUsedHints;
    else
        ShowTip(GetText("NOTHINGTODO"), kTipSeconds);
}

} // namespace Tesk
