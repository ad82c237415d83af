/*
 * Turns a click into a game action. In hidden object scenes ClickHiddenObject handles parts first,
 * picking up, placing or dropping the carried one, and then looks for a listed object under the
 * pointer. In other scenes ClickScene gathers what was hit and passes it to UseHeldItem or
 * ClickWithoutItem, which choose a script record and run its handler's steps. Those steps can
 * change mHeldItem and mHeldDelay, so UseHeldItem checks both after running them. The drop flag is
 * passed by reference: it is cleared when the held item should stay in hand.
 */
#include "BSplineCurve.h"
#include "ClassicRandom.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObjectKind.h"
#include "SceneSounds.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Tesk
{

namespace
{

// Only the first twelve listed objects still shown can be found.
constexpr int kFindableEntries = 12;
// Unless the heat is lowered in between, two misses give 1.6 and stay under the limit of 2, while
// a third gives 2.4 and passes it.
constexpr float kMissHeatPerMiss = 0.8f;
constexpr float kMissHeatLimit = 2;
constexpr float kMissPenaltySeconds = 2;
// The held item's picture is hit-tested on a grid of this step.
constexpr int kItemGridStep = 5;

SceneObject* ObjectAt(KivFile& scene, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < scene.mObjects.size()
               ? scene.mObjects[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void PlayFoundSound(DirectorServices* services)
{
    std::string name = FormatString("found_%d", ClassicRand() % 3 + 1);
    if (services != nullptr)
        services->PlaySound(name.c_str(), 1, 1, false, false);
}

// A curve of order 3 through start, middle and end.
void SetFlightPath(SceneObject& object, float middleX, float middleY, float endX, float endY)
{
    const float points[6] = {object.mX, object.mY, middleX, middleY, endX, endY};
    object.mFlightPath = std::make_unique<BSplineCurve>();
    object.mFlightPath->Init(2, 3, points);
    object.mFlightProgress = 0;
}

// The offsets -size, -size + step, ... below size whose point centre + offset lies in [0, limit).
struct GridRange
{
    int first;
    int count;
};

GridRange ClipGrid(float centre, float size, int limit)
{
    // The negated test also turns away a NaN size, which a plain size <= 0 would let through to
    // the casts below.
    if (!(size > 0) || !std::isfinite(centre))
        return {0, 0};
    float start = centre - size;
    // For centre 3, size 12 and limit 100 the start is -9, so two steps are skipped. Of five steps
    // three remain, at the points 1, 6 and 11.
    float skip = start < 0 ? std::ceil(-start / kItemGridStep) : 0;
    float steps = std::ceil(2 * size / kItemGridStep);
    float inside = std::ceil((static_cast<float>(limit) - start) / kItemGridStep);
    float count = std::min(steps, inside) - skip;
    // An infinite size ends here as well: infinity minus infinity is NaN, which fails the
    // comparison.
    if (!(count > 0))
        return {0, 0};
    return {static_cast<int>(skip), static_cast<int>(count)};
}

} // namespace

void ScreenSelect::ClickHiddenObject(ScreenRecord& screen, int x, int y)
{
    KivFile* scene = screen.mScene;
    if (scene == nullptr || IsOverPanel(x, y))
    {
        mMissPenalty = 0;
        return;
    }
    int index = scene->HitTest(x, y, 6);
    SceneObject* object = ObjectAt(*scene, index);
    // With a part in hand and no linked object hit, the test is repeated with the part's frame
    // width instead of 6. The index of this second test also replaces the first one for the search
    // below.
    if ((object == nullptr || !object->mIsPartLinked) && mCarriedPart != nullptr)
    {
        index = scene->HitTest(x, y, scene->GetFrameWidth(mCarriedPart->mFrame));
        object = ObjectAt(*scene, index);
    }
    bool linked = object != nullptr && object->mIsPartLinked;
    if (linked)
    {
        mMissHeat = 0;
        if (mCarriedPart == nullptr && object->mPartTarget != nullptr)
        {
            CloseHelp(true);
            mCarriedPart = object;
            object->mHidden = 1;
            object->mParticleBurst = 0;
            if (object->mShadow != nullptr)
                object->mShadow->mHidden = 1;
        }
        else if (mCarriedPart != nullptr && object == mCarriedPart->mPartTarget)
        {
            PlacePart(screen, *object);
        }
    }
    else if (!scene->mLocked && mCarriedPart != nullptr)
    {
        mCarriedPart->Show(false);
        mCarriedPart = nullptr;
    }
    // Reads mCarriedPart as the steps above left it: picking up a part ends the click here, while
    // placing or dropping one goes on to the search with the same index.
    if (mCarriedPart == nullptr)
        FindHiddenObject(screen, index);
}

// Needs a carried part whose mPartTarget is the target. The part's name is read for the prefix
// before mCarriedPart is cleared, so that order must stay.
void ScreenSelect::PlacePart(ScreenRecord& screen, SceneObject& target)
{
    KivFile& scene = *screen.mScene;
    RunInitHandler(&screen, "APPLY_PART", true);
    CloseHelp(true);
    SceneObject* assembled = target.mPartObject;
    bool silent =
        assembled == nullptr || !PlaySceneSound(std::string("apply/") + scene.GetName(assembled->mNameId));
    std::string prefix = std::string("anim_") + scene.GetObjectName(mCarriedPart);
    bool animated = false;
    // Starts the tweens of objects named after the part: for a part "gear" that is anything
    // beginning with "anim_gear", in upper or lower case, so "anim_gear2" starts too. The put
    // sound is left to the tweens when no apply sound was played.
    for (auto& object : scene.mObjects)
    {
        if (object->mTween == nullptr ||
            !SceneText::StartsWithNoCase(scene.GetObjectName(object.get()), prefix))
            continue;
        object->Show(false);
        object->mTween->mRunning = 1;
        object->mTween->mPutSound = silent;
        object->mTween->mCrossFade = 0;
        animated = animated || object->mTween->mEnd > 0;
    }
    mCarriedPart = nullptr;
    if (animated)
        return;
    // Reached when no started tween has an end above 0: the assembled object then takes the
    // target's place at once, with the default sound.
    PlaySound("put/default");
    if (assembled != nullptr)
        assembled->Show(false);
    target.Hide(false);
}

void ScreenSelect::FindHiddenObject(ScreenRecord& screen, int index)
{
    KivFile& scene = *screen.mScene;
    SceneObject* found = nullptr;
    int shown = 0;
    for (int entry : screen.mHoSceneItems)
    {
        SceneObject* object = ObjectAt(scene, entry);
        if (object == nullptr)
            continue;
        // Tested before the entry is counted, so the twelfth shown object can still be found and
        // the thirteenth cannot. Entries with an alpha of 0 use up no place.
        if (entry == index && !object->mInvisible)
        {
            found = object;
            break;
        }
        if (object->mAlpha > 0 && ++shown >= kFindableEntries)
            break;
    }
    if (found == nullptr)
    {
        mMissHeat += kMissHeatPerMiss;
        if (mServices != nullptr && mServices->IsHardMode() && mMissHeat > kMissHeatLimit)
        {
            PlaySound("MISSED");
            mMissPenalty = kMissPenaltySeconds;
            mServices->GetPointerPosition(mMissX, mMissY);
        }
        return;
    }
    CloseHelp(true);
    PlayFoundSound(mServices);
    // The flight home bends sideways by half its length, left or right at random: for dx = 60 and
    // dy = 80 the length is 100, and the middle point lies 30 + 50 or 30 - 50 across and 40 down.
    float dx = found->mHomeX - found->mX;
    float dy = found->mHomeY - found->mY;
    int length = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    int side = ClassicRand() % 2 == 0 ? -length / 2 : length / 2;
    SetFlightPath(*found, found->mX + dx * 0.5f + static_cast<float>(side), found->mY + dy * 0.5f,
                  found->mHomeX, found->mHomeY);
    found->Hide(true);
    StopBursts(true, true);
    // The first find of a series restarts the clock. Reaching kQuickFinds in time grants the
    // achievement and begins a new series.
    if (mFindCount == 0)
        mFindClock = 0;
    ++mFindCount;
    if (mFindClock <= kQuickFindSeconds && mFindCount >= kQuickFinds)
    {
        mFindClock = 0;
        mFindCount = 0;
        GrantAchievement(4, true);
    }
}

void ScreenSelect::CollectHeldItemHits(KivFile& scene, std::vector<int>& hits) const
{
    const SceneObject* cursor = mHeldItem->mCursorObject;
    if (cursor == nullptr)
        return;
    const KivFile& items = *cursor->mScene;
    // mScale is a percentage, and the grid reaches a whole scaled frame to either side of the
    // centre: a frame 40 wide at scale 50 gives w = 20 and offsets from -20 to 15.
    float w = static_cast<float>(items.GetFrameWidth(cursor->mFrame)) * cursor->mScale / 100;
    float h = static_cast<float>(items.GetFrameHeight(cursor->mFrame)) * cursor->mScale / 100;
    // Only points on the screen can show an object under the picture: a huge scale costs no
    // more than a screenful of tests.
    GridRange columns = ClipGrid(cursor->mX, w, ScreenWidth());
    GridRange rows = ClipGrid(cursor->mY, h, ScreenHeight());
    for (int i = columns.first; i < columns.first + columns.count; ++i)
    {
        int px = static_cast<int>(cursor->mX - w + static_cast<float>(i * kItemGridStep));
        for (int j = rows.first; j < rows.first + rows.count; ++j)
        {
            int py = static_cast<int>(cursor->mY - h + static_cast<float>(j * kItemGridStep));
            int hit = scene.HitTest(px, py, 0);
            // The list holds no index twice and keeps the order of discovery, so the object under
            // the pointer, put in first by ClickScene, is also tried first.
            if (hit != -1 && std::find(hits.begin(), hits.end(), hit) == hits.end())
                hits.push_back(hit);
        }
    }
}

void ScreenSelect::ShowNothingTip()
{
    ShowTip(GetText(FormatString("NOTHING_%d", ClassicRand() % 3 + 1)), 5);
}

void ScreenSelect::ClickScene(ScreenRecord& screen, int x, int y, bool& drop)
{
    KivFile& scene = *screen.mScene;
    std::vector<int> hits;
    int index = scene.HitTest(x, y, 6);
    if (mHeldItem != nullptr)
    {
        if (index != -1)
            hits.push_back(index);
        CollectHeldItemHits(scene, hits);
    }
    bool panel = IsOverPanel(x, y);
    if (index == -1 && hits.empty() && !panel)
    {
        if (mHeldItem == nullptr)
            return;
        if (mNothingTips)
        {
            ShowNothingTip();
            mHeldItem->mSwingTime = 1;
            mHeldItem->mSwing = true;
        }
        ReleaseHeldItem();
        return;
    }
    if (mHeldItem != nullptr)
        UseHeldItem(screen, hits, drop);
    else
        ClickWithoutItem(screen, index, panel, x, y);
}

int ScreenSelect::FindItemCloseUp(ScreenRecord& screen, const std::vector<int>& hits)
{
    for (int hit : hits)
    {
        ScriptRecord* record =
            mPlayer->FindRecord(screen.mScene->GetObjectName(static_cast<unsigned>(hit)), &screen);
        if (record == nullptr || !SceneText::StartsWithNoCase(record->mName, "ZI_"))
            continue;
        // A record "ZI_box" in a scene named "desk" leads to the screen "DESK_ZI_BOX". That screen
        // counts as a match if it has a record with the held item's name.
        std::string name = screen.mScene->mName + "_" + record->mName;
        for (char& c : name)
            c = SceneText::UpperAscii(c);
        int closeUp = FindScreen(name.c_str());
        if (closeUp >= 0 && mPlayer->FindRecord(mHeldItem->mName.c_str(),
                                                &mScreens[static_cast<std::size_t>(closeUp)]) != nullptr)
            return closeUp;
    }
    return -1;
}

void ScreenSelect::UseHeldItem(ScreenRecord& screen, const std::vector<int>& hits, bool& drop)
{
    bool acted = false;
    for (int hit : hits)
    {
        // Read again for each object, because the steps run for the previous one may have emptied
        // the hand.
        ScriptRecord* item = mHeldItem;
        if (item == nullptr)
            break;
        SceneObject* object = ObjectAt(*screen.mScene, hit);
        ScriptRecord* record = nullptr;
        int apply = -1;
        // The first screen whose record for this item has a handler for the object wins. The held
        // record's own handlers are tried when no screen has one.
        for (std::size_t s = 0; s < mScreens.size() && record == nullptr; ++s)
        {
            ScriptRecord* candidate = mPlayer->FindRecord(item->mName.c_str(), &mScreens[s]);
            if (candidate != nullptr && (apply = candidate->FindApplyHandler(object)) >= 0)
                record = candidate;
        }
        if (record == nullptr)
        {
            record = item;
            apply = item->FindApplyHandler(object);
        }
        if (apply < 0)
        {
            int closeUp = FindItemCloseUp(screen, hits);
            if (closeUp < 0)
                continue;
            GoToScreen(closeUp);
            drop = false;
            acted = true;
            break;
        }
        StopBursts(true, true);
        ++item->mUsed;
        item->mUseTimer = 2;
        // With mMaxUses at 3, the first two uses keep the item in hand and let it swing, while the
        // third leaves drop as the caller set it.
        if (item->mUsed < item->mMaxUses)
        {
            drop = false;
            item->mSwingTime = 1;
            item->mSwing = true;
        }
        mPlayer->mFlyFromX = mMouseX;
        mPlayer->mFlyFromY = mMouseY;
        // Kept from before the steps run. If they change the held item or its mMaxUses, the loop
        // goes on to the next object instead of stopping.
        int maxUses = item->mMaxUses;
        mPlayer->RunActions(&record->mHandlers[static_cast<std::size_t>(apply)].mSteps, record, false);
        if (mHeldDelay == -1)
        {
            // The use was refused: the item stays and the next object is tried.
            drop = false;
            mHeldDelay = 0;
            --item->mUsed;
            continue;
        }
        acted = true;
        if (mHeldItem == item && item->mMaxUses == maxUses)
            break;
    }
    if (!acted && mNothingTips)
    {
        ShowNothingTip();
        if (drop && mHeldItem != nullptr)
        {
            mHeldItem->mSwingTime = 1;
            mHeldItem->mSwing = true;
        }
    }
    if (drop)
        ReleaseHeldItem();
}

void ScreenSelect::ClickWithoutItem(ScreenRecord& screen, int index, bool panel, int x, int y)
{
    SceneObject* object = ObjectAt(*screen.mScene, index);
    if (object != nullptr && object->mKind == KIND_MORPH)
    {
        CloseHelp(true);
        PlayFoundSound(mServices);
        object->mAlpha = 255;
        object->Hide(true);
        // Start, middle and end are the same point, so the object plays out its flight without
        // leaving its place.
        SetFlightPath(*object, object->mX, object->mY, object->mX, object->mY);
        StopBursts(true, true);
        GrantAchievement(2, mServices != nullptr && mServices->CountMorphingObject());
    }
    ScriptRecord* best = nullptr;
    bool top = false;
    // Walks from the last record to the first. The first candidate met stays chosen unless a later
    // one has mTop set; on a panel click, a mNavBack record also replaces it as long as no mTop
    // record was chosen.
    for (auto it = screen.mItems.rbegin(); it != screen.mItems.rend(); ++it)
    {
        ScriptRecord* record = it->get();
        bool candidate = (object != nullptr && record->mObject == object) || (panel && record->mNavBack);
        if (!candidate)
            continue;
        if (panel && !top && record->mNavBack)
        {
            best = record;
            continue;
        }
        if (best != nullptr && !record->mTop)
            continue;
        best = record;
        top = record->mTop;
    }
    if (best == nullptr)
        return;
    if (mBoxUp || mBoxAlpha > 0)
        FinishDialog();
    int click = best->FindHandlerByKind(CLICK, "");
    if (click < 0)
        return;
    StopBursts(true, true);
    CloseHelp(true);
    mPlayer->mFlyFromX = x;
    mPlayer->mFlyFromY = y;
    mPlayer->RunActions(&best->mHandlers[static_cast<std::size_t>(click)].mSteps, best, false);
}

} // namespace Tesk
