/*
 * Carries out the script steps that change the player's items, the item held as cursor and the
 * message boxes. The Execute methods that return bool give RunActions its verdict: after false it
 * skips the conditions that follow and the first other step behind them. ExecuteAdd does not hand
 * items over itself: it puts names into mSpawnLater and asks for the ALLCLUESFOUND dialog, which
 * ExecuteMessageStep words after the first name waiting.
 */
#include "DirectorServices.h"
#include "KivFile.h"
#include "PlatformFiles.h"
#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "ScriptValue.h"

namespace Tesk
{

namespace
{

// The found box's text names the first item: its first "%s" is replaced, and the text is
// never used as a format.
std::string NameFirstItem(const std::string& text, const std::string& label)
{
    std::string out = text;
    std::size_t at = out.find("%s");
    // A text without the marker stays as it is; "Found: %s" with the label "Key" becomes "Found:
    // Key".
    if (at != std::string::npos)
        out.replace(at, 2, label);
    return out;
}

} // namespace

// Gives an empty text when there are no services, which ExecuteMessageStep takes as nothing to
// show.
std::string Player::GetText(const std::string& id)
{
    return mServices != nullptr ? mServices->GetString(id) : std::string();
}

bool Player::ExecuteInventoryStep(int kind, const std::string& argument, SceneObject* target,
                                  ScriptRecord* record, SceneObject* own, bool instant)
{
    ScriptRecord* held = mScreenSelect != nullptr ? mScreenSelect->mHeldItem : nullptr;
    switch (kind)
    {
    // A held item gains one use whatever the argument says. Otherwise every item sharing the
    // record's name changes: with no argument a limit of 1 becomes 2, with "3" it becomes 3.
    case USE:
        if (held != nullptr)
            ++held->mMaxUses;
        else if (record != nullptr)
            for (auto& item : mItems)
                if (item->mName == record->mName)
                    item->mMaxUses =
                        argument.empty() ? item->mMaxUses + 1 : ParseScriptInteger(argument.c_str());
        return true;
    case GROUP:
        if (record != nullptr)
            record->mGroup = ParseScriptInteger(argument.c_str());
        return true;
    // The item is marked as used up, not erased, so list positions and pointers to records stay
    // valid. Items with mUsed at -1, the value GiveItem treats as not yet given, are left alone.
    case REMOVE:
        if (mScreenSelect != nullptr)
            mScreenSelect->ReleaseHeldItem();
        for (auto& item : mItems)
            if (item->mUsed >= 0 && SceneText::EqualsNoCase(item->mName, argument))
                item->mUsed = item->mMaxUses;
        return true;
    case ADD:
        ExecuteAdd(argument, own, target, record, instant);
        return true;
    // One used-up record of the name is enough, even if another copy still has uses. With mUsed 1
    // and mMaxUses 1 the test holds; after a USE raises the limit to 2 it fails.
    case IFUSED:
        for (const auto& item : mItems)
            if (item->mName == argument && item->mUsed >= item->mMaxUses)
                return true;
        return false;
    // GiveItem adds copies under the same name, so several held records can count here. The number
    // must match exactly, not just be reached.
    case IFCOUNT: {
        if (record == nullptr)
            return false;
        int count = 0;
        for (const auto& item : mItems)
            if (item->IsHeld() && item->mName == record->mName)
                ++count;
        return count == ParseScriptInteger(argument.c_str());
    }
    case CURSOR:
        ExecuteCursor(argument, target, record);
        return true;
    case CURSORANG:
        if (held != nullptr && held->mCursorObject != nullptr)
            held->mCursorObject->mRotation = ParseScriptValue(argument.c_str());
        return true;
    default:
        return true;
    }
}

// Names that match no record are dropped. The dialog opens whenever mSpawnLater holds anything,
// including names left waiting by an earlier step.
void Player::ExecuteAdd(const std::string& argument, SceneObject* own, SceneObject* target,
                        ScriptRecord* record, bool instant)
{
    if (mScreenSelect != nullptr)
        mScreenSelect->ReleaseHeldItem();
    if (!SceneText::EqualsNoCase(argument, "EVERYTHING"))
    {
        if (FindRecordIndex(argument.c_str(), &mItems) >= 0)
            mSpawnLater.push_back(argument);
    }
    else
    {
        KivFile* items = mScreenSelect != nullptr ? mScreenSelect->mItemsScene : nullptr;
        std::string lines;
        for (const auto& item : mItems)
        {
            // Items without an object in the items scene are passed over, so with no such scene
            // nothing is queued.
            SceneObject* object = items != nullptr ? items->FindObject(item->mName.c_str()) : nullptr;
            if (object == nullptr)
                continue;
            mSpawnLater.push_back(item->mName);
            lines += object->mLabel + "\t" + object->mLabel + "\n";
        }
        // A developer's list: a failure to write it changes nothing in the game.
        Platform::SafeFileWriter file;
        if (file.Open("items.txt") && file.Write(lines))
            file.Commit();
    }
    if (!mSpawnLater.empty())
        ExecuteStep(DIALOG, "ALLCLUESFOUND", own, target, record, instant);
}

void Player::ExecuteCursor(const std::string& argument, SceneObject* target, ScriptRecord* record)
{
    if (record == nullptr || mScreenSelect == nullptr)
        return;
    ScreenSelect& screen = *mScreenSelect;
    // With a target the record becomes the held item and the target its cursor. HAND takes the
    // lookup below even when an object of that name was bound.
    if (target != nullptr && !SceneText::EqualsNoCase(argument, "HAND"))
    {
        screen.mHeldItem = record;
        record->mCursorObject = target;
        if (target->mShadow != nullptr)
            target->mShadow->mHidden = 1;
        return;
    }
    // A failed lookup also clears the record's former picture, and then the held item is let go.
    record->mCursorPicture = mServices != nullptr ? mServices->FindCursorObject(argument.c_str()) : nullptr;
    if (record->mCursorPicture != nullptr)
        return;
    // The swing is reset before the release, while mHeldItem still leads to the record.
    if (screen.mHeldItem != nullptr)
    {
        screen.mHeldItem->mSwing = false;
        screen.mHeldItem->mSwingTime = 0;
    }
    screen.mHeldDelay = 0;
    screen.ReleaseHeldItem();
}

bool Player::ExecuteMessageStep(int kind, const std::string& argument)
{
    if (mScreenSelect == nullptr)
        return true;
    ScreenSelect& screen = *mScreenSelect;
    std::string text = GetText(argument);
    switch (kind)
    {
    case DIALOG:
        // An empty text leaves an open box alone here, whereas TALK with an empty text ends the
        // dialog.
        if (text.empty())
            return true;
        if (!SceneText::EqualsNoCase(argument, "ALLCLUESFOUND") || mSpawnLater.empty())
        {
            screen.ShowDialog(text, 0, -1, false, false, false);
            return true;
        }
        {
            const std::string& first = mSpawnLater.front();
            SceneObject* object =
                screen.mItemsScene != nullptr ? screen.mItemsScene->FindObject(first.c_str()) : nullptr;
            std::string label = object != nullptr ? object->mLabel : std::string();
            // The name shown is the object's label, else the record's display name, else the raw
            // name from the script.
            if (label.empty())
            {
                int index = FindRecordIndex(first.c_str(), &mItems);
                label = index >= 0 ? mItems[static_cast<std::size_t>(index)]->mDisplayName : first;
            }
            screen.ShowDialog(NameFirstItem(text, label), 0, -1, true, false, true);
        }
        screen.mSpawnFrame = 1;
        // Just above zero, because SaveState counts the found box as open only while mBoxAlpha is
        // positive.
        screen.mBoxAlpha = 0.01f;
        return true;
    case TALK:
        if (text.empty())
            screen.FinishDialog();
        else
            screen.ShowDialog(text, 1, -1, true, true, false);
        return true;
    case TIP:
        screen.ShowTip(text);
        return true;
    default:
        return true;
    }
}

} // namespace Tesk
