/*
 * Runs a jigsaw: the pieces are scattered and turned at random, and one at a time is picked up,
 * turned and put down until all are home. A press picks a piece up and it then follows the pointer
 * until a later press puts it down. When the last piece is placed, the pieces are hidden and FINAL
 * is shown, and Update fires "SOLVED" once FINAL is fully opaque. The held piece is known by its
 * index in the scene's draw order, so a change of that order must also renew or clear mHeld.
 */
#include "CBeetlePuzzle.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "PuzzleKind.h"
#include "PuzzleSaveKeys.h"
#include "SavedNumbers.h"
#include "SceneText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

// The area the pieces are scattered over, in scene pixels.
constexpr int kAreaWidth = 1024;
constexpr int kAreaHeight = 720;
constexpr int kPassive = 0x02;

// A place on one axis for a piece of that size whose whole frame lies inside the area; a piece as
// large as the area or larger goes to the area's middle, the draw still made so that the pieces
// after it are placed as ever.
int ScatterPlace(int area, int size)
{
    // With an area of 1024 and a size of 100, draw % 924 + 50 gives a centre from 50 to 973. The
    // test size < area also keeps the divisor above zero.
    int draw = Tesk::ClassicRand();
    return size < area ? draw % (area - size) + size / 2 : area / 2;
}

// Positions shift each time an object is sent to the back, so LoadState looks the index up anew
// for each move.
int IndexOf(const Tesk::KivFile& scene, const Tesk::SceneObject* object)
{
    auto found = std::find_if(scene.mObjects.begin(), scene.mObjects.end(),
                              [object](const auto& owned) { return owned.get() == object; });
    return found == scene.mObjects.end() ? -1 : static_cast<int>(found - scene.mObjects.begin());
}

} // namespace

CBeetlePuzzle::CBeetlePuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleBeetle, scene), mFrame("CBeetlePuzzle", scene, host),
      mFinal(mFrame.Require("FINAL"))
{
    if (mFrame.IsInert())
        return;
    mFinal->mHidden = 1;
    // Must come before Scatter, which skips passive objects: FINAL so keeps its own place, scale
    // and rotation.
    mFinal->mFlags |= kPassive;
    Scatter();
}

void CBeetlePuzzle::Scatter()
{
    for (const auto& owned : mScene->mObjects)
    {
        Tesk::SceneObject& object = *owned;
        // Objects of any other kind are not pieces; made passive here, they are skipped by the
        // next test.
        if (object.mKind != 0)
            object.mFlags |= kPassive;
        if (object.IsPassive())
            continue;
        object.mScale = 100;
        // The remainder is taken first, so the result is 0, 90, 180 or 270.
        object.mRotation = static_cast<float>(Tesk::ClassicRand() % 4 * 90);
        object.mTurnShown = 1;
        object.mX = static_cast<float>(ScatterPlace(kAreaWidth, mScene->GetFrameWidth(object.mFrame)));
        object.mY = static_cast<float>(ScatterPlace(kAreaHeight, mScene->GetFrameHeight(object.mFrame)));
        object.mShadowOffset = 15;
        object.InvalidateQuad();
    }
}

void CBeetlePuzzle::Update(float)
{
    mFrame.BeginUpdate();
    // Waits until FINAL is visible at full alpha; mReported then keeps the handler from firing
    // again on each later update.
    if (mFrame.IsInert() || mReported || mFinal->mHidden != 0 || mFinal->mAlpha != 255)
        return;
    mReported = true;
    mFrame.FireScreenHandler("SOLVED");
}

void CBeetlePuzzle::MouseMove(int x, int y)
{
    if (!mFrame.IsInert() && mHeld >= 0 && mHeld < static_cast<int>(mScene->mObjects.size()))
    {
        Tesk::SceneObject& piece = *mScene->mObjects[static_cast<std::size_t>(mHeld)];
        double w = mScene->GetFrameWidth(piece.mFrame);
        double h = mScene->GetFrameHeight(piece.mFrame);
        double r = piece.mRotation * std::numbers::pi / 180.0;
        int nx = static_cast<int>(piece.mX + static_cast<float>(x - mLastX));
        int ny = static_cast<int>(piece.mY + static_cast<float>(y - mLastY));
        // Half the extent of the turned frame. At rotation 0 a 200 by 100 piece has ew 100 and eh
        // 50, so x is held to 68 to 956 and y to 50 to 682. At a quarter turn the cosine is nearly
        // 0, and width and height change places.
        int ew = std::abs(static_cast<int>(w * std::cos(r) - h * std::sin(r))) / 2;
        int eh = std::abs(static_cast<int>(w * std::sin(r) + h * std::cos(r))) / 2;
        nx = std::min(std::max(nx, ew - 32), kAreaWidth + 32 - ew);
        ny = std::min(std::max(ny, eh), kAreaHeight + 12 - eh);
        piece.mX = static_cast<float>(nx);
        piece.mY = static_cast<float>(ny);
        piece.InvalidateQuad();
    }
    // Updated with or without a piece in hand, so the next step is measured from the latest
    // pointer position.
    mLastX = x;
    mLastY = y;
}

void CBeetlePuzzle::MouseDown(int x, int y, int clickCount)
{
    // Once FINAL is showing, presses do nothing more.
    if (mFrame.IsInert() || mFinal->mHidden == 0)
        return;
    if (mHeld < 0)
    {
        int hit = mFrame.HitTest(x, y);
        if (hit < 0)
            return;
        // The piece itself comes to the front: pieces may share a name.
        mHeld = mScene->BringObjectToFront(hit);
        mLastX = x;
        mLastY = y;
        mFrame.PlaySound("PAPER_PICKUP");
        return;
    }
    // With a piece in hand, a click count of -1 or -2 turns it and keeps it held; any other press
    // puts it down.
    if (clickCount == -1 || clickCount == -2)
    {
        Tesk::SceneObject& piece = *mScene->mObjects[static_cast<std::size_t>(mHeld)];
        piece.mRotation += 90;
        // 270 + 90 wraps to exactly 0, which PutDown needs for its test of an upright piece.
        if (piece.mRotation >= 360)
            piece.mRotation = 0;
        piece.mX = static_cast<float>(x);
        piece.mY = static_cast<float>(y);
        piece.InvalidateQuad();
        return;
    }
    PutDown();
}

void CBeetlePuzzle::PutDown()
{
    mFrame.PlaySound("PAPER_PICKUP");
    Tesk::SceneObject& piece = *mScene->mObjects[static_cast<std::size_t>(mHeld)];
    // A piece snaps home only when upright and less than 20 pixels off on both axes: 19 fits, 20
    // does not.
    if (piece.mRotation == 0 && std::fabs(piece.mX - piece.mHomeX) < 20 &&
        std::fabs(piece.mY - piece.mHomeY) < 20)
    {
        mFrame.PlaySound("OK");
        piece.mFlags |= kPassive;
        // Needs the index, so it comes before mHeld is cleared.
        mScene->SendObjectToBackAndReset(mHeld);
    }
    mHeld = -1;
    // Hidden objects do not count, or FINAL, still hidden at this point, could hold up the end.
    bool allHome = std::all_of(mScene->mObjects.begin(), mScene->mObjects.end(), [](const auto& object) {
        return object->mKind != 0 || object->mHidden != 0 || object->IsAtHome();
    });
    if (!allHome)
        return;
    // This also hides FINAL if its kind is 0, so showing it has to come afterwards.
    for (const auto& object : mScene->mObjects)
        if (object->mKind == 0)
            object->Hide(true);
    mScene->BringObjectToFrontByPointer(mFinal);
    mFinal->Show(true);
}

bool CBeetlePuzzle::SaveState(Tesk::ProfileStore* store)
{
    if (mFrame.IsInert())
        return true;
    // Entries are numbered by draw position, so the numbering itself records the order that
    // LoadState puts back.
    for (std::size_t i = 0; i < mScene->mObjects.size(); ++i)
    {
        const Tesk::SceneObject& object = *mScene->mObjects[i];
        int index = static_cast<int>(i);
        WriteSavedString(*store, "p.n", index, mScene->GetObjectName(static_cast<unsigned>(i)));
        WriteSavedString(*store, "p.o", index, object.mHidden != 0 ? "1" : "");
        WriteSavedInt(*store, "p.f", index, object.mFlags);
        WriteSavedInt(*store, "p.x", index, Tesk::SavedInteger(object.mX));
        WriteSavedInt(*store, "p.y", index, Tesk::SavedInteger(object.mY));
        WriteSavedInt(*store, "p.a", index, Tesk::SavedInteger(object.mRotation));
    }
    return true;
}

bool CBeetlePuzzle::LoadState(Tesk::ProfileStore* store)
{
    if (mFrame.IsInert())
        return true;
    // The draw order changes as the saved order comes back; a piece held now would be another.
    mHeld = -1;
    // A save with FINAL visible comes back with alpha 255, so the next Update fires "SOLVED" again
    // for the loaded game.
    mReported = false;
    int count = static_cast<int>(mScene->mObjects.size());
    std::vector<Tesk::SceneObject*> saved;
    for (int i = 0; i < count; ++i)
    {
        std::string name = store->GetString(store->MakeKey("p.n", i));
        int index = -1;
        for (int j = 0; j < count && index < 0; ++j)
            if (Tesk::SceneText::EqualsNoCase(mScene->GetObjectName(static_cast<unsigned>(j)), name))
                index = j;
        // A saved name that matches no object is passed over, and the other entries still load.
        if (index < 0)
            continue;
        Tesk::SceneObject& object = *mScene->mObjects[static_cast<std::size_t>(index)];
        object.mHidden = store->GetInt(store->MakeKey("p.o", i)) > 0 ? 1 : 0;
        if (object.mHidden == 0)
            object.mAlpha = 255;
        object.mFlags = store->GetInt(store->MakeKey("p.f", i));
        object.mX = static_cast<float>(store->GetInt(store->MakeKey("p.x", i)));
        object.mY = static_cast<float>(store->GetInt(store->MakeKey("p.y", i)));
        object.mRotation = static_cast<float>(store->GetInt(store->MakeKey("p.a", i)));
        object.InvalidateQuad();
        // Each object is listed once, at its first saved position, so it is sent to the back only
        // once below.
        if (std::find(saved.begin(), saved.end(), &object) == saved.end())
            saved.push_back(&object);
    }
    // The saved order is the draw order, placed pieces at the back: restored as it was, so that a
    // save after the load writes the same. Sending each passive object to the back in turn would
    // reverse the placed pieces and put the hidden FINAL first.
    for (auto object = saved.rbegin(); object != saved.rend(); ++object)
        mScene->SendObjectToBack(IndexOf(*mScene, *object));
    return true;
}

bool CBeetlePuzzle::Skip()
{
    // Only sets the flag; the pieces stay where they are and "SOLVED" is not fired from here.
    mSolved = true;
    return false;
}

std::string CBeetlePuzzle::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("BEETLE_PUZZLE_INSTRUCTIONS") : std::string();
}
