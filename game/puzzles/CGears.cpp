/*
 * Lets the player move loose gears between rods until the red gear's motion reaches the green one.
 * ComputeDrive works out from the gears' positions which of them turn and which way, so it must
 * run after each pick, drop or load. Update adds up how long each gear has turned, and the green
 * gear's total reveals the message and later ends play. Rods and the red and green shortcuts point
 * at the gears, while the gears array itself changes order during play.
 */
#include "CGears.h"

#include "ClassicRandom.h"
#include "HitTest.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "PuzzleKind.h"
#include "PuzzleSaveKeys.h"
#include "SceneText.h"

#include <cmath>
#include <string>

namespace
{

// Saved games store a rod's index in this list, so its order must not change. There is no ROD_13:
// index 12 is ROD_14.
constexpr const char* kRodNames[] = {"ROD_1",  "ROD_2",  "ROD_3",  "ROD_4",  "ROD_5",  "ROD_6",
                                     "ROD_7",  "ROD_8",  "ROD_9",  "ROD_10", "ROD_11", "ROD_12",
                                     "ROD_14", "ROD_15", "ROD_16", "ROD_17"};

// The constructor takes the first entry of the table below as the red gear and the second as the
// green one.
struct GearKind
{
    const char* name;
    bool fixed;
    float radius;
};

// In the gears array's starting order.
constexpr GearKind kGearKinds[] = {
    {"GEAR_RED", true, 44},      {"GEAR_GREEN", true, 44},    {"GEAR_BIG_1", false, 44},
    {"GEAR_BIG_2", false, 44},   {"GEAR_BIG_3", false, 44},   {"GEAR_SMALL_1", false, 26},
    {"GEAR_SMALL_2", false, 26}, {"GEAR_SMALL_3", false, 26}, {"GEAR_SMALL_4", false, 26},
};

// Must equal the number of names in kRodNames, since it bounds both the random choice and the
// index read from a save.
constexpr int kRodCount = 16;

// Gears mesh when their distance is a little under the sum of their radii. For two of radius 44, e
// is 86, so distances from 72 to just under 86 count; for 44 and 26 the range is 54 to just under
// 68. Closer gears overlap too far and do not drive each other.
bool Meshes(const GearInfo& a, const GearInfo& b)
{
    double dx = static_cast<double>(b.object->mX) - a.object->mX;
    double dy = static_cast<double>(b.object->mY) - a.object->mY;
    long long d2 = static_cast<long long>(dx * dx + dy * dy);
    long long e = static_cast<long long>(a.radius + b.radius - 2);
    return d2<e * e&& static_cast<long long>(std::sqrt(static_cast<double>(d2)))> e - 15;
}

} // namespace

CGears::CGears(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGears, scene), mFrame("CGears", scene, host)
{
    for (const char* name : kRodNames)
        mRods.push_back({mFrame.Require(name), nullptr, 1, 0});
    for (const GearKind& kind : kGearKinds)
    {
        // Each gear is allocated on its own so that its address survives the reordering in
        // PutDown; occupant, mRed and mGreen rely on that.
        auto gear = std::make_unique<GearInfo>();
        gear->fixed = kind.fixed ? 1 : 0;
        gear->radius = kind.radius;
        gear->object = mFrame.Require(kind.name);
        mGears.push_back(std::move(gear));
    }
    mRed = mGears[0].get();
    mGreen = mGears[1].get();
    mStatic = mFrame.Require("STATIC");
    mPanel = mFrame.Require("PANEL");
    mMessage = mFrame.Require("MESSAGE_PART");
    if (mFrame.IsInert())
        return;
    // The puzzle draws these itself.
    for (GearRod& rod : mRods)
        rod.object->mHidden = 1;
    for (const auto& gear : mGears)
        gear->object->mHidden = 1;
    mStatic->mHidden = 1;
    PlaceLooseGears();
    ComputeDrive();
}

void CGears::PlaceLooseGears()
{
    for (const auto& gear : mGears)
    {
        if (gear->fixed)
            continue;
        int r = 0;
        // Draws again until a free rod comes up. This ends because seven loose gears share sixteen
        // rods, all made usable in the constructor.
        do
            r = Tesk::ClassicRand() % kRodCount;
        while (mRods[static_cast<std::size_t>(r)].occupant != nullptr ||
               !mRods[static_cast<std::size_t>(r)].usable);
        Seat(*gear, mRods[static_cast<std::size_t>(r)], 0);
    }
}

// Also records the place as the gear's home, where PutDown returns it after a failed drop. The rod
// the gear came from is not cleared here, so callers do that first.
void CGears::Seat(GearInfo& gear, GearRod& rod, float offset)
{
    rod.occupant = &gear;
    gear.object->mX = gear.object->mHomeX = rod.object->mX + offset;
    gear.object->mY = gear.object->mHomeY = rod.object->mY + offset;
    gear.object->InvalidateQuad();
}

// Spreads motion outward from the red gear. Each pass finds one still gear that meshes with a
// turning one, gives it the opposite direction, and starts over; when a pass finds none, the rest
// stand still. In a chain the speeds run 1, -1, 1. The first turning neighbour in array order
// decides.
void CGears::ComputeDrive()
{
    if (mFrame.IsInert())
        return;
    for (const auto& gear : mGears)
        gear->speed = 0;
    mRed->speed = 1;
    for (bool changed = true; changed;)
    {
        changed = false;
        for (std::size_t i = 0; i < mGears.size() && !changed; ++i)
        {
            GearInfo& gi = *mGears[i];
            // A gear with a speed is settled and is not visited again, which makes the loop end.
            // The dragged gear stays at 0 and so passes no motion on.
            if (gi.speed != 0 || static_cast<int>(i) == mDragged)
                continue;
            for (std::size_t j = 0; j < mGears.size() && !changed; ++j)
            {
                const GearInfo& gj = *mGears[j];
                if (j == i || gj.speed == 0 || !Meshes(gi, gj))
                    continue;
                gi.speed = -gj.speed;
                // The remainder of the direction to the driving gear, under 10 in size; Draw adds
                // it to the rotation.
                gi.phase = std::fmod(
                    Tesk::VectorAngle(gj.object->mX - gi.object->mX, gj.object->mY - gi.object->mY, 0),
                    10.0f);
                changed = true;
            }
        }
    }
}

void CGears::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    float dt = elapsed * 0.01f;
    mClock += dt;
    // Speeds are 1, -1 or 0, so this counts seconds of turning in either direction. Stopping a
    // gear keeps its total.
    for (const auto& gear : mGears)
        gear->turned += std::fabs(gear->speed) * dt;
    if (mGreen->turned > 1.0f)
    {
        mMessage->mFlags &= ~0x02;
        mMessage->mInvisible = 0;
        // A radius of 44 gives 30 degrees a second, and smaller gears turn faster in proportion;
        // Draw uses the same rule.
        mMessage->mRotation += mGreen->speed * dt * 30 * 44 / mGreen->radius;
        mMessage->InvalidateQuad();
    }
}

void CGears::Draw(Tesk::Graphics* g)
{
    // A fully opaque panel covers the whole puzzle, so nothing under it is drawn.
    if (mFrame.IsInert() || mPanel->mAlpha == 255)
        return;
    for (GearRod& rod : mRods)
        rod.object->Draw(g, nullptr, nullptr);
    for (std::size_t i = 0; i < mGears.size(); ++i)
    {
        GearInfo& gear = *mGears[i];
        if (static_cast<int>(i) == mDragged)
            continue;
        if (gear.speed != 0)
        {
            // Taken from the shared clock rather than added up per gear, so gears cannot drift
            // apart. A gear that stops is skipped here and keeps its last rotation.
            float rotation = mClock * gear.speed * 30 * 44 / gear.radius + gear.phase;
            gear.object->mRotation = gear.radius == 26 ? rotation * 1.14f : rotation;
            gear.object->InvalidateQuad();
        }
        gear.object->Draw(g, nullptr, nullptr);
    }
    // Occupied rods are drawn again so that their pictures lie over the gears they carry.
    for (GearRod& rod : mRods)
        if (rod.occupant != nullptr)
            rod.object->Draw(g, nullptr, nullptr);
    if (mDragged >= 0)
    {
        Tesk::SceneObject& held = *mGears[static_cast<std::size_t>(mDragged)]->object;
        // The held gear is drawn half transparent above the others, and its alpha is restored for
        // later frames.
        held.mAlpha = 128;
        held.Draw(g, nullptr, nullptr);
        held.mAlpha = 255;
    }
    if (mMessage->mHidden == 0 && mGreen->turned >= 1.0f)
        mMessage->Draw(g, nullptr, nullptr);
    mStatic->Draw(g, nullptr, nullptr);
    mPanel->Draw(g, nullptr, nullptr);
}

void CGears::MouseMove(int x, int y)
{
    if (mFrame.IsInert() || mDragged < 0)
        return;
    Tesk::SceneObject& held = *mGears[static_cast<std::size_t>(mDragged)]->object;
    held.mX = static_cast<float>(mFrame.SceneX(x) - mGrabX);
    held.mY = static_cast<float>(mFrame.SceneY(y) - mGrabY);
    held.InvalidateQuad();
}

void CGears::MouseDown(int x, int y, int)
{
    // Dragging works by two clicks, one to lift and one to drop. Play ends once the green gear has
    // turned for more than three seconds, or while the panel is even partly visible.
    if (mFrame.IsInert() || mGreen->turned > 3.0f || mPanel->mAlpha > 0)
        return;
    if (mDragged < 0)
        PickUp(x, y);
    else
        PutDown();
}

void CGears::PickUp(int x, int y)
{
    for (std::size_t i = 0; i < mGears.size(); ++i)
    {
        Tesk::SceneObject& object = *mGears[i]->object;
        // Tests the gear's picture at the clicked point, not just its bounds. The first match in
        // array order is taken, so the gear dropped last is tried last.
        if (mGears[i]->fixed ||
            object.SamplePixel(mFrame.SceneX(x), mFrame.SceneY(y), mScene->mSheet.get(), mScene, false) <= 0)
            continue;
        mDragged = static_cast<int>(i);
        // Remembers where on the gear the click fell, so that it does not jump to the pointer when
        // MouseMove places it.
        mGrabX = static_cast<int>(static_cast<float>(x) - (object.mX + static_cast<float>(mScene->mOriginX)));
        mGrabY = static_cast<int>(static_cast<float>(y) - (object.mY + static_cast<float>(mScene->mOriginY)));
        // Must follow the setting of mDragged, so that the lifted gear stops driving its
        // neighbours at once.
        ComputeDrive();
        mFrame.PlaySound("GEAR");
        return;
    }
}

void CGears::PutDown()
{
    auto held = mGears.begin() + mDragged;
    GearInfo& gear = **held;
    GearRod* target = nullptr;
    for (GearRod& rod : mRods)
    {
        float dx = rod.object->mX - gear.object->mX;
        float dy = rod.object->mY - gear.object->mY;
        // The gear still occupies its old rod while held, so a drop there finds no target and ends
        // in the return home below. If several free rods are in reach, the last in the list wins,
        // not the nearest.
        if (rod.occupant == nullptr && dx * dx + dy * dy < gear.radius * gear.radius)
            target = &rod;
    }
    if (target != nullptr)
    {
        // The old rod must be freed before Seat. Afterwards the gear would be on two rods, and the
        // search could find and clear the new one.
        if (GearRod* old = FindRodOfGear(&gear))
            old->occupant = nullptr;
        Seat(gear, *target, 0);
        gear.phase = target->phase;
        // Later picks and drive passes meet the gear last.
        std::unique_ptr<GearInfo> moved = std::move(*held);
        // The pointer has been moved out first, as erasing it in place would destroy the gear.
        // After this the iterator held is invalid, but the reference gear still holds.
        mGears.erase(held);
        mGears.push_back(std::move(moved));
    }
    else
    {
        gear.object->mX = gear.object->mHomeX;
        gear.object->mY = gear.object->mHomeY;
        gear.object->InvalidateQuad();
    }
    // Cleared before the drive is computed, because after the reordering the old index may name
    // another gear.
    mDragged = -1;
    ComputeDrive();
    mFrame.PlaySound("GEAR");
}

bool CGears::SaveState(Tesk::ProfileStore* store)
{
    if (mFrame.IsInert())
        return true;
    for (std::size_t i = 0; i < mGears.size(); ++i)
    {
        int index = static_cast<int>(i);
        // The name is saved with the rod because a gear's index changes during play. Fixed gears
        // sit on no rod and are saved with -1.
        WriteSavedString(*store, "gear_name_", index, mScene->GetName(mGears[i]->object->mNameId));
        WriteSavedInt(*store, "gear_rod_id_", index, FindRodIndexOfGear(mGears[i].get()));
    }
    return true;
}

bool CGears::LoadState(Tesk::ProfileStore* store)
{
    if (mFrame.IsInert())
        return true;
    // Saved games are outside data: a name of no gear, a rod that does not exist or is taken, or
    // a fixed gear are passed over, and every loose gear ends on a rod of its own.
    for (GearRod& rod : mRods)
        if (rod.occupant != nullptr && !rod.occupant->fixed)
            rod.occupant = nullptr;
    for (std::size_t i = 0; i < mGears.size(); ++i)
    {
        int index = static_cast<int>(i);
        int r = store->GetInt(store->MakeKey("gear_rod_id_", index));
        std::string name = store->GetString(store->MakeKey("gear_name_", index));
        GearInfo* gear = FindGearByName(name.c_str());
        // If two entries name the same gear, the later one moves it, since PutGearOnRod frees the
        // earlier rod.
        if (r < 0 || r >= kRodCount || gear == nullptr || gear->fixed ||
            mRods[static_cast<std::size_t>(r)].occupant != nullptr)
            continue;
        PutGearOnRod(name.c_str(), mScene->GetName(mRods[static_cast<std::size_t>(r)].object->mNameId));
    }
    // Gears left without a rod by the saved entries take the first free one, in array order.
    for (const auto& gear : mGears)
    {
        if (gear->fixed || FindRodOfGear(gear.get()) != nullptr)
            continue;
        for (GearRod& rod : mRods)
            if (rod.occupant == nullptr && rod.usable)
            {
                PutGearOnRod(mScene->GetName(gear->object->mNameId), mScene->GetName(rod.object->mNameId));
                break;
            }
    }
    ComputeDrive();
    return true;
}

void CGears::PutGearOnRod(const char* gearName, const char* rodName)
{
    GearInfo* gear = FindGearByName(gearName);
    GearRod* rod = FindRodByName(rodName);
    if (gear == nullptr || rod == nullptr)
        return;
    if (GearRod* old = FindRodOfGear(gear))
        old->occupant = nullptr;
    // Gears placed by name stand one pixel right of and below the rod's position, unlike those
    // dropped by the player, which use no offset.
    Seat(*gear, *rod, 1);
}

bool CGears::CanSkip()
{
    // Skipping ends when the green gear has turned for one second, about when the message appears.
    return !mFrame.IsInert() && mPanel->mAlpha != 255 && mGreen->turned < 1.0f;
}

std::string CGears::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("GEARS_PUZZLE_INSTRUCTIONS") : std::string();
}

// Ignores case and returns null for an unknown name, which LoadState relies on to pass over bad
// entries.
GearInfo* CGears::FindGearByName(const char* name) const
{
    for (const auto& gear : mGears)
        if (gear->object != nullptr &&
            Tesk::SceneText::EqualsNoCase(mScene->GetName(gear->object->mNameId), name))
            return gear.get();
    return nullptr;
}

GearRod* CGears::FindRodByName(const char* name)
{
    for (GearRod& rod : mRods)
        if (rod.object != nullptr &&
            Tesk::SceneText::EqualsNoCase(mScene->GetName(rod.object->mNameId), name))
            return &rod;
    return nullptr;
}

GearRod* CGears::FindRodOfGear(const GearInfo* gear)
{
    int index = FindRodIndexOfGear(gear);
    return index >= 0 ? &mRods[static_cast<std::size_t>(index)] : nullptr;
}

// The gear must not be null: a null would match the first empty rod. Returns -1 for a gear on no
// rod.
int CGears::FindRodIndexOfGear(const GearInfo* gear) const
{
    for (std::size_t i = 0; i < mRods.size(); ++i)
        if (mRods[i].occupant == gear)
            return static_cast<int>(i);
    return -1;
}
