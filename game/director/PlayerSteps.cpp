/*
 * Sends one script step to the code that carries it out, and holds the steps that call handlers,
 * delete handlers and set flags. ExecuteStep is the single entry: it groups the kinds by subject
 * and passes on a yes or no, which for conditions is the answer itself. Calling a handler leads
 * back into the runner, so nesting is limited by a depth count and handler deletions are queued
 * while lists are running. Setting a flag can also present a suspect and add a pair of diary
 * pages.
 */
#include "DDImage.h"
#include "Diary.h"
#include "DirectorServices.h"
#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

namespace Tesk
{

// Plain steps handled here answer true so that the script continues. The object, inventory,
// message, screen and media groups return the answer of their own method. A null argument is
// treated like an empty one.
bool Player::ExecuteStep(int kind, const char* argument, SceneObject* recordObject, SceneObject* stepTarget,
                         ScriptRecord* record, bool instant)
{
    const std::string text = argument != nullptr ? argument : "";
    switch (kind)
    {
    case APPLY:
    case HIDE:
    case SHOW:
    case INVISIBLE:
    case DISABLE:
    case ENABLE:
    case FORCECENTER:
    case BLINK:
    case STARS:
    case ALPHASPEED:
        return ExecuteObjectStep(kind, text, recordObject, stepTarget, instant);
    case IFVISIBLE:
    case IFHIDDEN:
    case IFDISABLED:
    case IFENABLED:
        return ExecuteObjectCondition(kind, text, recordObject, stepTarget);
    case PLAY:
    case PAUSE:
    case LOOP:
    case ONEWAY:
    case REVERSE:
    case NOSMOOTH:
    case LASTFRAME:
    case CYCLE:
    case NOLOOP:
    case STOP:
        ExecuteTweenStep(kind, text, recordObject, stepTarget);
        return true;
    case HINT:
        ExecuteHint(text, stepTarget);
        return true;
    case LOCK:
        ExecuteLock(text);
        return true;
    case ACTION:
        ExecuteAction(text, record, instant);
        return true;
    case DELETEACTION:
        ExecuteDeleteAction(text, record);
        return true;
    case CLUEREF:
        ExecuteClueRef(recordObject, stepTarget);
        return true;
    case TOP:
        if (mScreenSelect != nullptr && record != nullptr)
            record->mTop = true;
        return true;
    case IFHAVE:
        return IsItemHeld(text.c_str());
    case IFNOTHAVE:
        return !IsItemHeld(text.c_str());
    case SET:
        ExecuteSet(text);
        return true;
    case CLEAR:
        SF.Remove(text);
        return true;
    case IFSET:
        return SF.IsSet(text);
    case IFCLEAR:
        return !SF.IsSet(text);
    // This condition never holds, whatever its argument.
    case IFSURVEY:
        return false;
    case CLUE:
        ExecuteClue(text);
        return true;
    case CLUEREMOVE:
        ExecuteClueRemove(text);
        return true;
    case IFCLUE:
        return IsClueInDiary(text);
    case IFNOTCLUE:
        return !IsClueInDiary(text);
    case STORY:
        ExecuteStory(text, instant);
        return true;
    // Questions such as IFUSED and IFCOUNT share this group with plain steps, so the result must
    // be passed on and not replaced by true.
    case USE:
    case GROUP:
    case REMOVE:
    case ADD:
    case IFUSED:
    case IFCOUNT:
    case CURSOR:
    case CURSORANG:
        return ExecuteInventoryStep(kind, text, stepTarget, record, recordObject, instant);
    case DIALOG:
    case TALK:
    case TIP:
        return ExecuteMessageStep(kind, text);
    case ACH:
        ExecuteAchievement(text);
        return true;
    case HELP:
        ExecuteHelp(text);
        return true;
    case NAV:
    case IFSCENE:
    case PARENT:
    case INDOOR:
    case OUTDOOR:
    case WATER:
    case TRANSITION:
    case GUI:
    case FREEZE:
    case DARKNESS:
    case FLASHLIGHT:
    case UV_LAMP:
    case ZPARAM:
    case RAINTYPE:
    case PARALLAX:
    case RAIN:
    case QUAKE:
    case HOSCENE:
    case PUZZLE:
        return ExecuteScreenStep(kind, text, record, instant);
    case SFX:
    case SFXSTOP:
    case FADE:
    case INTRO:
    case OVERLAY:
    case INTROSTOP:
    case INTROSPEED:
    case INTROMUSIC:
    case QUIT:
    case SHUTDOWN:
        return ExecuteMediaStep(kind, text, record, instant);
    default:
        // Handler kinds, the runner's own words and words that are no keyword do nothing.
        return true;
    }
}

// Looks for the handler in three places and stops at the first that has it: the calling record,
// then the global records, then the items of the screens. A handler of the same name in the
// calling record therefore hides a global one.
void Player::ExecuteAction(const std::string& name, ScriptRecord* record, bool instant)
{
    // A handler that calls itself, directly or through others, would otherwise recurse until the
    // stack ran out. At the limit the call is logged and dropped, and the callers carry on with
    // their next steps.
    if (mActionDepth >= kMaxActionDepth)
    {
        Log("ACTION=" + name + " not run: handlers nested deeper than " + std::to_string(kMaxActionDepth));
        return;
    }
    ++mActionDepth;
    // The runner gets a pointer to the handler's own step list, so the handler must stay in place
    // until the run returns. That is why DELETEACTION queues its removals.
    auto run = [&](ScriptRecord* owner, int handler) {
        RunActions(&owner->mHandlers[static_cast<std::size_t>(handler)].mSteps, owner, instant);
    };
    int handler = record != nullptr ? record->FindHandler(name.c_str()) : -1;
    if (handler >= 0)
        run(record, handler);
    else
    {
        bool found = false;
        // Among global records only the first match runs.
        for (std::size_t i = 0; i < mItems.size() && !found; ++i)
            if ((handler = mItems[i]->FindHandler(name.c_str())) >= 0)
            {
                run(mItems[i].get(), handler);
                found = true;
            }
        // Here every item with such a handler runs, on all screens: found stays false throughout
        // this search. If two screens have one matching item each, both handlers run. The screens
        // are tested again on each pass because handlers run in between.
        for (std::size_t s = 0; !found && mScreenSelect != nullptr && s < mScreenSelect->mScreens.size(); ++s)
        {
            ScriptRecordList& items = mScreenSelect->mScreens[s].mItems;
            for (std::size_t i = 0; i < items.size(); ++i)
                if ((handler = items[i]->FindHandler(name.c_str())) >= 0)
                    run(items[i].get(), handler);
        }
    }
    // The early return at the depth limit comes before the count is raised, so each increase is
    // matched by this decrease.
    --mActionDepth;
}

// The search covers the calling record and then the global ones. Unlike ExecuteAction it does not
// go on to the items of the screens, and an unknown name does nothing.
void Player::ExecuteDeleteAction(const std::string& name, ScriptRecord* record)
{
    if (record == nullptr)
        return;
    ScriptRecord* owner = record->FindHandler(name.c_str()) >= 0 ? record : nullptr;
    for (std::size_t i = 0; owner == nullptr && i < mItems.size(); ++i)
        if (mItems[i]->FindHandler(name.c_str()) >= 0)
            owner = mItems[i].get();
    if (owner == nullptr)
        return;
    // A running list may be the one removed: removal waits until the outermost run returns.
    mHandlerDeletions.push_back({owner, name});
    // Outside a run nothing can be using the list, so the removal takes place at once.
    if (mRunDepth == 0)
        FinishHandlerDeletions();
}

void Player::ExecuteSet(const std::string& flag)
{
    // A flag already set is left alone, so its suspect is not presented again until the flag has
    // been cleared.
    if (SF.IsSet(flag))
        return;
    // The name must be PERSON in any case followed by exactly one character. PERSON3 qualifies,
    // PERSON and PERSON12 do not and are stored as ordinary flags.
    if (flag.size() == 7 && SceneText::StartsWithNoCase(flag, "PERSON"))
        PresentSuspect(flag);
    SF.Add(flag);
}

// Relies on the length test in ExecuteSet, because it reads the seventh character without checking
// that it is there.
void Player::PresentSuspect(const std::string& flag)
{
    if (mScreenSelect != nullptr)
    {
        ScreenSelect& screen = *mScreenSelect;
        TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
        // The screen owns both pictures, so the previous pair is freed first. Without an
        // application the pointers become null and do not keep pointing at freed images.
        delete screen.mSuspectFront;
        screen.mSuspectFront = app != nullptr ? app->LoadImageFile("Data/pics/" + flag, true) : nullptr;
        delete screen.mSuspectBack;
        screen.mSuspectBack =
            app != nullptr ? app->LoadImageFile("Data/pics/" + flag + "_Unknown", true) : nullptr;
        screen.mSuspectFlip = 3;
        screen.mStoryTimer = ScreenSelect::kStoryTimerSeconds;
        screen.mSuspectName = flag;
        screen.mSuspectClickPending = 0;
        screen.ReleaseHeldItem();
    }
    // The character code becomes a number: for PERSON3 the digit is 3, and the diary gets the
    // pages #SUSPECT_LEFT_3 and #SUSPECT_RIGHT_3. This happens even if the pictures could not be
    // loaded.
    int digit = flag[6] - '0';
    if (mScreenSelect != nullptr && mScreenSelect->mDiary != nullptr)
        mScreenSelect->mDiary->AddPagePair(FormatString("#SUSPECT_LEFT_%d", digit),
                                           FormatString("#SUSPECT_RIGHT_%d", digit));
}

} // namespace Tesk
