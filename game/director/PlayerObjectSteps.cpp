/*
 * Carries out the script steps that act on scene objects: showing, disabling, animating, hinting
 * and locking them. A step works on its target, the object its argument named when the steps were
 * bound, or on the record's own object. Conditions pass when their object is missing, so a script
 * goes on without it. ExecuteLock and the enabling steps share one bit of mFlags, and the tween
 * steps share ApplyTweenSwitch for a single object and a whole screen.
 */
#include "KivFile.h"
#include "ObjectTween.h"
#include "Player.h"
#include "SceneObject.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "ScriptValue.h"

namespace Tesk
{

namespace
{

// The bit of mFlags that APPLY and DISABLE set, ENABLE clears, and ExecuteLock sets for a time on
// the other objects of a scene.
constexpr int kPassive = 0x02;

// The object most steps act on: the target when the step names one, else the own object.
SceneObject* NamedOrOwn(const std::string& argument, SceneObject* own, SceneObject* target)
{
    // A name that found no object gives null, so the step does nothing instead of falling back on
    // the own object.
    return argument.empty() ? own : target;
}

// The object must not be null. Either mark is enough, so an object made INVISIBLE also counts as
// hidden for IFHIDDEN.
bool IsHiddenOrInvisible(const SceneObject* object)
{
    return object->mHidden != 0 || object->mInvisible != 0;
}

// The screen form of a tween step, which reaches every tween of a screen, only starts, stops
// and switches looping and holding.
void ApplyTweenSwitch(int kind, ObjectTween& tween, bool screenForm)
{
    if (screenForm && (kind == PAUSE || kind == REVERSE || kind == NOSMOOTH || kind == LASTFRAME))
        return;
    switch (kind)
    {
    case PLAY:
        tween.mRunning = 1;
        break;
    // Keeps mTime, so a later PLAY goes on from the same point.
    case PAUSE:
        tween.mRunning = 0;
        break;
    case LOOP:
        tween.mLoop = 1;
        break;
    case NOLOOP:
        tween.mLoop = 0;
        break;
    case ONEWAY:
        tween.mHoldEnd = 1;
        break;
    case CYCLE:
        tween.mHoldEnd = 0;
        break;
    case REVERSE:
        tween.mReverse = 1;
        break;
    case NOSMOOTH:
        tween.mCrossFade = 0;
        break;
    case LASTFRAME:
        tween.mDrawAtEnd = 1;
        break;
    case STOP:
        tween.mRunning = 0;
        // A tween that does not loop is also rewound to its start and to forward play. A looping
        // one, or one reached through its screen, only halts where it is.
        if (!screenForm && tween.mLoop == 0)
        {
            tween.mTime = 0;
            tween.mReverse = 0;
        }
        break;
    default:
        break;
    }
}

} // namespace

// Returns true even when there is no object to act on, so these steps never make RunActions skip
// the next one.
bool Player::ExecuteObjectStep(int kind, const std::string& argument, SceneObject* own, SceneObject* target,
                               bool instant)
{
    SceneObject* object = NamedOrOwn(argument, own, target);
    // DISABLE and its kin prefer the own object only when the step names nothing.
    SceneObject* ownFirst = own != nullptr && argument.empty() ? own : target;
    switch (kind)
    {
    case APPLY:
        if (own != nullptr)
            own->mFlags |= kPassive;
        if (target != nullptr)
            target->mFlags |= kPassive;
        break;
    case HIDE:
        if (object != nullptr)
            object->Hide(!instant);
        break;
    case SHOW:
        if (object != nullptr)
            object->Show(!instant);
        break;
    case INVISIBLE:
        if (object != nullptr)
        {
            // The shadow is marked as well, or it would stay drawn without its object.
            object->mInvisible = 1;
            if (object->mShadow != nullptr)
                object->mShadow->mInvisible = 1;
        }
        break;
    case DISABLE:
        if (ownFirst != nullptr)
            ownFirst->mFlags |= kPassive;
        break;
    case ENABLE:
        if (ownFirst != nullptr)
            ownFirst->mFlags &= ~kPassive;
        break;
    case FORCECENTER:
        if (ownFirst != nullptr)
            ownFirst->mCentred = 1;
        break;
    case BLINK:
    case STARS: {
        SceneObject* chosen = target != nullptr ? target : own;
        if (chosen == nullptr)
            break;
        // Naming an object always switches the effect on. Without a target the argument is a
        // number for the own object: "1" or nothing at all switches on, "0" switches off.
        bool on = target != nullptr || argument.empty() || ParseScriptInteger(argument.c_str()) > 0;
        (kind == BLINK ? chosen->mBlink : chosen->mStars) = on ? 1 : 0;
        break;
    }
    // The argument is the speed, not a name, so this step reaches only the own object and its
    // shadow.
    case ALPHASPEED:
        if (own != nullptr)
        {
            own->mFadeSpeed = ParseScriptNumber(argument.c_str());
            if (own->mShadow != nullptr)
                own->mShadow->mFadeSpeed = own->mFadeSpeed;
        }
        break;
    default:
        break;
    }
    return true;
}

bool Player::ExecuteObjectCondition(int kind, const std::string& argument, SceneObject* own,
                                    SceneObject* target)
{
    switch (kind)
    {
    case IFVISIBLE:
    case IFHIDDEN: {
        SceneObject* object = own != nullptr && argument.empty() ? own : target;
        if (object == nullptr)
            return true;
        // One comparison serves both kinds: for a hidden object it gives true for IFHIDDEN and
        // false for IFVISIBLE.
        return IsHiddenOrInvisible(object) == (kind == IFHIDDEN);
    }
    case IFDISABLED:
        return target == nullptr || target->IsPassive();
    case IFENABLED:
        return target == nullptr || !target->IsPassive();
    default:
        return true;
    }
}

// Looks for a tween in three places: the target's, the own object's if nothing is named, and else
// those of the screen the argument names. A missing tween is created for the target or own object,
// so the step has something to set.
void Player::ExecuteTweenStep(int kind, const std::string& argument, SceneObject* own, SceneObject* target)
{
    if (target != nullptr && target->mTween == nullptr)
        target->CreateTween(nullptr);
    else if (target == nullptr && own != nullptr && own->mTween == nullptr)
        own->CreateTween(nullptr);
    ObjectTween* tween = nullptr;
    if (target != nullptr)
        tween = target->mTween.get();
    else if (own != nullptr && argument.empty())
        tween = own->mTween.get();
    if (tween != nullptr)
    {
        ApplyTweenSwitch(kind, *tween, false);
        return;
    }
    // From here the argument is taken as a screen name. Objects without a tween are passed over,
    // and the first screen of that name ends the search.
    if (target != nullptr || mScreenSelect == nullptr)
        return;
    for (const ScreenRecord& screen : mScreenSelect->mScreens)
    {
        if (!SceneText::EqualsNoCase(screen.mName, argument))
            continue;
        if (screen.mScene != nullptr)
            for (auto& object : screen.mScene->mObjects)
                if (object->mTween != nullptr)
                    ApplyTweenSwitch(kind, *object->mTween, true);
        return;
    }
}

// Starts a particle burst on the target if it is shown and not passive. Without a target the hint
// is for an inventory item, and the burst goes to its large picture, provided the item is held.
void Player::ExecuteHint(const std::string& argument, SceneObject* target)
{
    auto startBurst = [this](SceneObject* object) {
        // Other bursts are stopped first, before this object's own burst is set going from time
        // zero.
        if (mScreenSelect != nullptr)
            mScreenSelect->StopBursts(true, true);
        object->mBurstTime = 0;
        object->mParticleBurst = 1;
    };
    if (target != nullptr)
    {
        if (target->mHidden == 0 && !target->IsPassive())
            startBurst(target);
        return;
    }
    KivFile* items = mScreenSelect != nullptr ? mScreenSelect->mItemsScene : nullptr;
    if (items == nullptr)
        return;
    // For "Key" the picture sought is "BIG_Key", in any letter case, while the held item is asked
    // for as "KEY".
    std::string picture = "BIG_" + argument;
    std::string item = argument;
    for (char& c : item)
        c = SceneText::UpperAscii(c);
    for (auto& object : items->mObjects)
        if (SceneText::EqualsNoCase(items->GetObjectName(object.get()), picture) && IsItemHeld(item.c_str()))
        {
            startBurst(object.get());
            return;
        }
}

// A name locks the active scene except for that object; an empty argument unlocks it. Locking
// needs the TUTORIAL flag, unlocking does not, so a scene can still be freed after the flag is
// gone.
void Player::ExecuteLock(const std::string& argument)
{
    ScreenRecord* screen = mScreenSelect != nullptr ? mScreenSelect->GetActiveScreen() : nullptr;
    KivFile* scene = screen != nullptr ? screen->mScene : nullptr;
    if (scene == nullptr)
        return;
    // A scene already locked is not locked again: that would save the passive flags over the real
    // ones.
    if (scene->mLocked == 0 && !argument.empty())
    {
        if (!SF.IsSet("TUTORIAL"))
            return;
        scene->mLocked = 1;
        for (auto& object : scene->mObjects)
            if (!SceneText::EqualsNoCase(scene->GetObjectName(object.get()), argument))
            {
                // Flags 0 are saved as 0 and become 2, and unlocking brings back 0. An object
                // passive beforehand comes back passive.
                object->mSavedFlags = object->mFlags;
                object->mFlags |= kPassive;
            }
    }
    else if (scene->mLocked != 0 && argument.empty())
    {
        scene->mLocked = 0;
        for (auto& object : scene->mObjects)
        {
            // -1 means nothing was saved, as for an object the lock left out after an earlier
            // unlock; its current flags stand.
            if (object->mSavedFlags != -1)
                object->mFlags = object->mSavedFlags;
            object->mSavedFlags = -1;
        }
    }
}

// Sets the screen point kept in mClueReturnX and mClueReturnY from the target, else the own
// object, else a fixed point.
void Player::ExecuteClueRef(SceneObject* own, SceneObject* target)
{
    if (mScreenSelect == nullptr)
        return;
    SceneObject* object = target != nullptr ? target : own;
    if (object == nullptr)
    {
        mScreenSelect->mClueReturnX = 512;
        mScreenSelect->mClueReturnY = 384;
        return;
    }
    int originX = object->mScene != nullptr ? object->mScene->mOriginX : 0;
    int originY = object->mScene != nullptr ? object->mScene->mOriginY : 0;
    // Object positions are relative to their scene, so its origin is added. The sum is cut to
    // whole pixels: 100 and 20.75 give 120.
    mScreenSelect->mClueReturnX = static_cast<int>(static_cast<float>(originX) + object->mX);
    mScreenSelect->mClueReturnY = static_cast<int>(static_cast<float>(originY) + object->mY);
}

} // namespace Tesk
