/*
 * Lays out and draws the inventory strip in the bottom panel, and moves the items that fly into
 * it. DrawStrip has DrawStripItem give each record a target slot and a cursor object; UpdateFlight
 * then moves the record's fly position to that target, so the last draw steers the next update. A
 * record is at rest once both positions are equal. IsHeld marks records that take a slot, while
 * mHeldItem is the single one carried on the pointer, drawn by DrawHeldItem. mHoveredItem is found
 * afresh during each DrawStrip and read at its end by RequestItemLabel.
 */
#include "Color.h"
#include "DirectorServices.h"
#include "Image.h"
#include "KivFile.h"
#include "ParticleEmitter.h"
#include "Player.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScreenSelectDrawing.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

using ScreenDrawing::DrawLabel;

namespace
{

// Above this line a picture is still on its way over the location, not over the panel.
constexpr float kAboveThePanel = 655;
// Used in both directions: items show between this distance from the left and right edges, and for
// flights the panel begins this far above the bottom edge.
constexpr int kStripMargin = 130;
constexpr float kRestScale = 140;

// Comparing floats exactly works because an arriving item is assigned its target rather than moved
// close to it.
bool AtRest(const ScriptRecord& item)
{
    return item.mFlyX == item.mTargetX && item.mFlyY == item.mTargetY;
}

float Swing(const ScriptRecord& item)
{
    // The angle stays within 20 either way: with 0.25 left it is sin(1.5) * 20, about 19.95.
    if (item.mSwingTime > 0 && item.mSwing)
        return std::sin(item.mSwingTime * 6) * 20;
    return 0;
}

// The "BIG_" twin of an object in its scene; null when there is none.
SceneObject* BigTwin(const KivFile& scene, const SceneObject& object)
{
    return scene.FindObject((std::string("BIG_") + scene.GetObjectName(&object)).c_str());
}

// How much smaller the twin must be drawn to match the object's width; 1 when either picture has
// no width.
float WidthRatio(const KivFile& scene, const SceneObject& object, const SceneObject& twin)
{
    const int objectWidth = scene.GetFrameWidth(object.mFrame);
    const int twinWidth = scene.GetFrameWidth(twin.mFrame);
    if (objectWidth <= 0 || twinWidth <= 0)
        return 1;
    // An object 60 wide with a twin 120 wide gives 0.5: at an item scale of 140 the twin is drawn
    // at 70 and covers the same width.
    return static_cast<float>(objectWidth) / static_cast<float>(twinWidth);
}

// The fire object follows its owner at their saved distance, times scale / 100.
void DrawFire(Graphics* g, KivFile& items, const SceneObject& owner, float scale, bool draw)
{
    SceneObject* fire = owner.mFireObject;
    if (fire == nullptr)
        return;
    // With the owner saved at x 100, the fire at 110 and a scale of 50, an owner now at 400 puts
    // the fire at 400 + 10 * 0.5 = 405.
    fire->mX = owner.mX - (owner.mSavedX - fire->mSavedX) * scale / 100;
    fire->mY = owner.mY - (owner.mSavedY - fire->mSavedY) * scale / 100;
    if (draw)
        items.DrawObjectEffect(g, fire, 1, 0);
}

} // namespace

// While an object of the items scene is bursting, the first record stands for the flight, whatever
// its own position and whatever aboveOnly says. Otherwise it is the first held record away from
// its target. Null means nothing is on its way.
ScriptRecord* ScreenSelect::FindFlyingItem(bool aboveOnly)
{
    if (mItemsScene != nullptr)
        for (const auto& object : mItemsScene->mObjects)
            if (object->mParticleBurst)
                return mPlayer->mItems.empty() ? nullptr : mPlayer->mItems.front().get();
    for (const auto& item : mPlayer->mItems)
        if (item->IsHeld() && !AtRest(*item) && (!aboveOnly || item->mFlyY < kAboveThePanel))
            return item.get();
    return nullptr;
}

bool ScreenSelect::HasUsableItem()
{
    if ((mServices != nullptr && mServices->IsHardMode()) || mPlayer->mItems.empty())
        return false;
    ScreenRecord* active = GetActiveScreen();
    if (active == nullptr)
        return false;
    // Usable means that the active screen has a record of the same name as a held item.
    for (const auto& item : mPlayer->mItems)
        if (item->IsHeld() && mPlayer->FindRecord(item->mName.c_str(), active) != nullptr)
            return true;
    return false;
}

void ScreenSelect::DrawStrip(Graphics* g, int alpha)
{
    const int W = ScreenWidth();
    const float panelY = PanelY();
    g->SetFont(FONT_CORVANESMALL);
    g->SetColor(Color(255, 255, 255, alpha));
    if (mServices != nullptr)
        DrawLabel(g, mServices->GetString("INVENTORY"), W / 2, static_cast<int>(panelY - 33),
                  TextJustifyCentered);
    mEmitter->Draw(g, nullptr, IMAGE_FIREWORKS, nullptr, nullptr);
    g->SetColor(Color(255, 255, 255, alpha * 200 / 255));
    g->SetTintImages(false);
    mHoveredItem = -1;

    const int n = mPlayer->CountInventorySlots();
    TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
    const bool wide = app != nullptr && app->mWideScreen;
    // The inner max keeps a slot width of 0 from dividing, the outer one keeps at least one slot.
    // A width of 1280 that is not wide, with slots of 80, gives 1050 / 80 = 13.
    const int slots = std::max(1, (W - (wide ? 300 : 230)) / std::max(1, mSlotWidth));
    const float panelX = mPanelObject != nullptr ? mPanelObject->mX : static_cast<float>(W / 2);
    if (mSlot != nullptr)
        for (int i = 0; i < slots; ++i)
        {
            // One slot object is moved and drawn repeatedly, centred on the panel: with 9 slots
            // the first lies at panelX - 320 and the last at panelX + 320.
            mSlot->mX = panelX - static_cast<float>(slots * 80 / 2 - i * 80 - 40);
            mSlot->mY = panelY + 20;
            mSlot->mAlpha = 100;
            mSlot->mScale = 100;
            mSlot->InvalidateQuad();
            mSlot->Draw(g, nullptr, nullptr);
        }
    // Closes a gap at the right end by one slot per draw: 10 filled slots, room for 9 and a
    // position of 3 step to 2, then to 1, where 9 remain and it stops.
    if (mInventoryPos > 0 && n - mInventoryPos < slots)
        mInventoryPos -= 1;

    // Copied because DrawStripItem may change mInventoryPos during the loop; the whole pass must
    // place its items from the same offset.
    const int first = mInventoryPos;
    int r = 0;
    for (const auto& item : mPlayer->mItems)
        DrawStripItem(g, *item, slots, first, r);

    const float sink = (1 - mPanelSlide) * 80;
    // Group counters need a pass of their own: they lie over the pictures, and the targets and
    // mInStrip flags of all members must be settled first.
    for (const auto& item : mPlayer->mItems)
    {
        if (item->mGroup == 0 || !item->mInStrip)
            continue;
        int members = 0;
        int resting = 0;
        for (const auto& other : mPlayer->mItems)
            if (other->mGroup == item->mGroup)
            {
                // Every record of the group counts as a member, but only held ones at rest count
                // as collected: three records with two in the slot show "2/3", and one still
                // flying in is not counted yet.
                ++members;
                if (other->IsHeld() && AtRest(*other))
                    ++resting;
            }
        if (resting == 0)
            continue;
        g->SetColor(Color(255, 255, 255, alpha));
        const int x = static_cast<int>(item->mTargetX - 32);
        const int y = static_cast<int>(sink + item->mTargetY + 12);
        if (mSmallTipImage != nullptr)
            for (int twice = 0; twice < 2; ++twice)
                g->DrawImageStretched(mSmallTipImage, x, y, 64, 39);
        DrawLabel(g, FormatString("%d/%d", resting, members), static_cast<int>(item->mTargetX),
                  static_cast<int>(sink + item->mTargetY + 32), TextJustifyCentered);
    }
    if (mLeftArrow != nullptr)
    {
        mLeftArrow->mX = 150;
        mLeftArrow->mY = panelY + 20;
        mLeftArrow->InvalidateQuad();
        mLeftArrow->Draw(g, nullptr, nullptr);
    }
    if (mRightArrow != nullptr)
    {
        mRightArrow->mX = static_cast<float>(W - 150);
        mRightArrow->mY = panelY + 20;
        mRightArrow->InvalidateQuad();
        mRightArrow->Draw(g, nullptr, nullptr);
    }
    g->SetClipRect(0, 0, W, ScreenHeight());
    RequestItemLabel();
}

// Places and draws one record. r is the running slot number over the whole pass and goes up once
// per held item or group, so DrawStrip must pass the records in list order with the same r.
void ScreenSelect::DrawStripItem(Graphics* g, ScriptRecord& item, int slots, int first, int& r)
{
    const int W = ScreenWidth();
    const int H = ScreenHeight();
    const int w = mSlotWidth;
    const float panelX = mPanelObject != nullptr ? mPanelObject->mX : static_cast<float>(W / 2);
    item.mInStrip = false;
    if (!item.IsHeld())
        return;
    // With 9 slots of 80 around panelX 640 and first 0, r = 0 gives 640 - 360 + 40 = 320 and r = 2
    // gives 480.
    item.mTargetX = panelX - static_cast<float>(slots * w / 2) + static_cast<float>((r - first) * w + w / 2);
    item.mTargetY = static_cast<float>(H - 36);
    if (item.mGroup != 0)
    {
        // The first held member in list order owns the group's slot. The search always ends with
        // one, since the item itself is held and in the list.
        const ScriptRecord* owner = nullptr;
        for (const auto& other : mPlayer->mItems)
            if (other->mGroup == item.mGroup && other->IsHeld())
            {
                owner = other.get();
                break;
            }
        if (owner != &item)
        {
            item.mTargetX = owner->mTargetX;
            item.mTargetY = owner->mTargetY;
            if (!owner->mInStrip)
                return;
            // Cancels the increment at the end, so a further member takes no slot of its own.
            r -= 1;
        }
    }
    item.mInStrip = item.mTargetX > kStripMargin && item.mTargetX < static_cast<float>(W - kStripMargin);

    SceneObject* object = mItemsScene->FindObject(item.mName.c_str());
    item.mCursorObject = object;
    float q = 1;
    // Above 100 the larger twin is drawn in place of the plain picture, with q making up for its
    // greater width. Items resting at kRestScale therefore use it, while group 1, resting at 70,
    // does not.
    if (object != nullptr && item.mScale > 100)
        if (SceneObject* big = BigTwin(*mItemsScene, *object))
        {
            q = WidthRatio(*mItemsScene, *object, *big);
            // Scrolls the strip so that the bursting item's slot comes first from the next draw
            // on.
            if (big->mParticleBurst)
                mInventoryPos = r;
            object = big;
        }
    if (object == nullptr)
    {
        r += 1;
        return;
    }
    if (&item != mHeldItem)
    {
        object->SetCropMargins(0);
        object->mX = item.mFlyX;
        object->mY = item.mFlyY;
        const float sink = (1 - mPanelSlide) * 80;
        // A picture at its slot's x sinks with the sliding panel. For one still travelling the
        // target is lowered instead, so that its path ends where the slot is now.
        if (item.mFlyX == item.mTargetX)
            object->mY += sink;
        else
            item.mTargetY += sink;
        object->mScale = item.mScale * q;
        object->mRotation = item.mFirstPickup ? 0 : Swing(item);
        object->mRed = object->mGreen = object->mBlue = 255;
    }
    if (mHeldItem == nullptr && item.mInStrip && AtRest(item))
    {
        const float dx = object->mX - static_cast<float>(mMouseX);
        const float dy = object->mY - static_cast<float>(mMouseY);
        // 1225 is 35 squared: the pointer hovers within 35 of the centre. Where pictures overlap,
        // the one drawn last wins.
        if (dx * dx + dy * dy < 1225)
            mHoveredItem = IndexOfRecord(mPlayer->mItems, &item);
    }
    object->mAlpha = 255;
    object->InvalidateQuad();
    const bool inColumns = object->mX > kStripMargin && object->mX < static_cast<float>(W - kStripMargin);
    const bool aboveLine = object->mY < static_cast<float>(H - kStripMargin);
    // A picture still above the panel is drawn wherever its slot lies.
    if ((item.mInStrip && inColumns) || aboveLine)
        object->Draw(g, nullptr, mItemsScene);
    if (object->mParticleBurst)
    {
        // The object is unhidden just for this draw of the items scene and hidden again at once,
        // so other draws of that scene leave it out.
        object->mHidden = 0;
        mItemsScene->Draw(g, 1);
        object->mHidden = 1;
    }
    if (object->mFireObject != nullptr)
    {
        object->mFireObject->mScale = object->mScale;
        DrawFire(g, *mItemsScene, *object, object->mScale, item.mInStrip);
    }
    r += 1;
}

// Picks the subject in the order carried, flying, hovered. Only a hovered item ends up with a
// label: a carried one switches labels off until Update sees the pointer empty, and a flying one
// fails the last test, which wants nothing in flight and the panel fully out.
void ScreenSelect::RequestItemLabel()
{
    ScriptRecord* subject = mHeldItem;
    if (subject == nullptr && FindFlyingItem(true) != nullptr)
    {
        subject = FindFlyingItem(false);
        mHoveredItem = -1;
    }
    else if (subject == nullptr && mHoveredItem >= 0 &&
             static_cast<std::size_t>(mHoveredItem) < mPlayer->mItems.size())
        subject = mPlayer->mItems[static_cast<std::size_t>(mHoveredItem)].get();
    if (subject == nullptr || !mShowItemLabel || mBoxUp)
        return;
    if (subject == mHeldItem)
    {
        mShowItemLabel = 0;
        return;
    }
    if (FindFlyingItem(false) == nullptr && mPanelSlide == 1 && subject->mCursorObject != nullptr)
        ShowItemLabel(subject->mCursorObject->mLabel, static_cast<float>(static_cast<int>(subject->mTargetX)),
                      static_cast<float>(static_cast<int>(subject->mTargetY - 30)));
}

void ScreenSelect::UpdateFlights(float elapsed)
{
    for (const auto& item : mPlayer->mItems)
        if (item->IsHeld())
            UpdateFlight(*item, elapsed);
}

// Runs one item through swinging, flight and arrival. dt is a hundredth of elapsed, and a flight
// takes one whole unit of it.
void ScreenSelect::UpdateFlight(ScriptRecord& item, float elapsed)
{
    const float dt = elapsed * 0.01f;
    const float before = item.mSwingTime;
    item.mSwingTime -= dt;
    // The sign change is seen in a single update, so the sound plays once, as the swing ends and
    // the flight may begin.
    if (item.mSwingTime <= 0 && before > 0 && item.mFirstPickup)
        PlaySound("ITEM_FLY");
    item.mUseTimer = std::max(0.0f, item.mUseTimer - dt);
    if (&item == mHeldItem)
    {
        // On the pointer an item grows by 3 per unit of elapsed up to 250, or 200 for any group.
        // Elsewhere it shrinks again once its swing is over.
        item.mScale += 3 * elapsed;
        if (item.mGroup == 1)
            item.mScale = std::min(item.mScale, 200.0f);
        else if (item.mScale > 250)
            item.mScale = 250;
        else if (item.mGroup != 0 && item.mScale > 200)
            item.mScale = 200;
    }
    else if (item.mSwingTime <= 0)
        item.mScale = std::max(item.mGroup == 1 ? 70.0f : kRestScale, item.mScale - 3 * elapsed);

    BSplineCurve& path = item.mFlightPath;
    // Dropping the path here makes the next departure build a new one from the item's position at
    // that time.
    if (item.mSwingTime > 0 || AtRest(item))
    {
        path.mReady = 0;
        item.mFlightProgress = 0;
        return;
    }
    const float line = static_cast<float>(ScreenHeight() - kStripMargin);
    // An item already in the panel band just jumps when its slot shifts: at height 800 the line is
    // 670, and an item at 764 gets no flight. One whose path began above the line flies on through
    // the band to its end.
    const bool snap =
        item.mFlightProgress >= 1 || (item.mFlyY >= line && (!path.mReady || path.mPoints[0][1] >= line));
    if (!snap)
    {
        if (path.mReady &&
            (static_cast<int>(path.mPoints[path.mLastIndex][0]) != static_cast<int>(item.mTargetX) ||
             static_cast<int>(path.mPoints[path.mLastIndex][1]) != static_cast<int>(item.mTargetY)))
        {
            // The slot moved during the flight: start and middle point stay, only the end changes.
            // Progress is kept, so the item goes on from the same share of its way.
            const float points[6] = {path.mPoints[0][0], path.mPoints[0][1], path.mPoints[1][0],
                                     path.mPoints[1][1], item.mTargetX,      item.mTargetY};
            path.Init(2, 3, points);
        }
        if (!path.mReady)
            LaunchItemFlight(&item);
        item.mFlightProgress = std::min(1.0f, item.mFlightProgress + dt);
        // Without a path the item stays where it is while progress runs on, and still reaches its
        // target below.
        if (path.mReady)
        {
            float point[2];
            path.Evaluate(item.mFlightProgress, point);
            item.mFlyX = point[0];
            item.mFlyY = point[1];
        }
        if (item.mFlightProgress < 1)
            return;
    }
    else
        item.mScale = kRestScale;
    // Reached by a jump and by a finished flight alike; assigning the exact target is what makes
    // AtRest true.
    item.mFlyX = item.mTargetX;
    item.mFlyY = item.mTargetY;
    item.mFirstPickup = false;
    item.mSwing = false;
    mHoLeaveTimer = 2;
}

void ScreenSelect::DrawHeldItem(Graphics* g)
{
    if (mItemsScene == nullptr || mHeldItem == nullptr || mHeldItem->mCursorObject == nullptr ||
        mHeldDelay > 0)
        return;
    ScriptRecord& held = *mHeldItem;
    SceneObject& object = *held.mCursorObject;
    KivFile* scene = object.mScene != nullptr ? object.mScene : mItemsScene;
    const float x = static_cast<float>(mMouseX - scene->mOriginX);
    const float y = static_cast<float>(mMouseY - scene->mOriginY);
    // Setting both positions keeps the carried item at rest, so no flight starts. Once it is let
    // go, the next strip draw sets a slot as target and the flight leaves from the pointer.
    held.mFlyX = held.mTargetX = x;
    held.mFlyY = held.mTargetY = y;
    object.mX = x;
    object.mY = y;
    object.mScale = held.mScale;
    object.InvalidateQuad();
    SceneObject* big = BigTwin(*scene, object);
    if (big == nullptr)
    {
        object.Draw(g, nullptr, scene);
        DrawFire(g, *mItemsScene, object, 100, true);
        return;
    }
    big->mScale = object.mScale * WidthRatio(*scene, object, *big);
    // A twin with a fire object is kept upright, because DrawFire offsets the fire without turning
    // it.
    big->mRotation = big->mFireObject == nullptr ? Swing(held) : 0;
    big->mX = object.mX;
    big->mY = object.mY;
    big->mHomeX = object.mHomeX;
    big->mHomeY = object.mHomeY;
    big->InvalidateQuad();
    big->Draw(g, nullptr, scene);
    DrawFire(g, *mItemsScene, *big, big->mScale, true);
}

} // namespace Tesk
