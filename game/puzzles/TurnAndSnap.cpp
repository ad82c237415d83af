/*
 * Turns pieces with the pointer and then eases them to fixed angles. GrabAt stores the offset
 * between pointer and piece, Drag applies it, and Release normalises the angle that Snap goes on
 * to work with. SettleTogether calls Snap until the pieces agree exactly, then turns them down to
 * 0 as one. The landing sound depends on Tick being called, as that runs down the one pause the
 * pieces share.
 */
#include "TurnAndSnap.h"

#include "ClassicRandom.h"
#include "HitTest.h"
#include "KivFile.h"
#include "PuzzleFrame.h"
#include "SceneText.h"

#include <algorithm>
#include <cmath>

namespace
{

// The pointer's direction seen from the piece's centre, in degrees.
float PointerAngle(const Tesk::SceneObject& piece, const Tesk::KivFile& scene, int x, int y, float fallback)
{
    float cx = static_cast<float>(scene.mOriginX) + piece.mX;
    float cy = static_cast<float>(scene.mOriginY) + piece.mY;
    // The vector runs from the pointer to the centre; the half turn this adds cancels out, since
    // GrabAt and Drag measure the same way.
    return Tesk::VectorAngle(cx - static_cast<float>(x), cy - static_cast<float>(y), fallback);
}

// The same as adding or taking 360 until the angle lies in 0..360, without a loop that a huge
// angle would keep turning.
float Normalised(float angle)
{
    float r = std::fmod(angle, 360.0f);
    if (r < 0)
        r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360 in a float; it becomes 0 here.
    return r >= 360.0f ? r - 360.0f : r;
}

} // namespace

std::vector<Tesk::SceneObject*> TurnAndSnap::TakePieces(Tesk::KivFile* scene, const char* prefix)
{
    std::vector<Tesk::SceneObject*> pieces;
    if (scene == nullptr)
        return pieces;
    for (unsigned i = 0; i < scene->mObjects.size(); ++i)
    {
        if (!Tesk::SceneText::StartsWithNoCase(scene->GetObjectName(i), prefix))
            continue;
        Tesk::SceneObject* piece = scene->mObjects[i].get();
        piece->mPuzzlePiece = 1;
        piece->mTurnShown = 1;
        while (piece->mRotation == 0)
            piece->mRotation = static_cast<float>(Tesk::ClassicRand() % 18 * 20);
        pieces.push_back(piece);
    }
    return pieces;
}

bool TurnAndSnap::SettleTogether(const std::vector<Tesk::SceneObject*>& pieces, float elapsed, bool toZero,
                                 PuzzleFrame& frame, bool& aligned)
{
    // No pieces at all count as agreeing at 0.
    float common = pieces.empty() ? 0.0f : pieces.front()->mRotation;
    // Exact comparison works because Land sets the very same multiples of 20, with 360 turned into
    // 0.
    bool agree = std::all_of(pieces.begin(), pieces.end(),
                             [common](const Tesk::SceneObject* piece) { return piece->mRotation == common; });
    if (!agree)
    {
        for (Tesk::SceneObject* piece : pieces)
            Snap(*piece, elapsed, toZero, frame);
        return false;
    }
    aligned = true;
    for (Tesk::SceneObject* piece : pieces)
        if (piece->mRotation > 0)
            piece->mRotation = std::max(piece->mRotation - elapsed, 0.0f);
    // common was read before this step: with the pieces at 3 and elapsed 2, the first two calls
    // leave 1 and then 0, and the third returns true.
    return common == 0;
}

void TurnAndSnap::GrabAt(const PuzzleFrame& frame, const std::vector<Tesk::SceneObject*>& pieces, int x,
                         int y)
{
    int index = frame.HitTest(x, y);
    if (index < 0)
        return;
    const Tesk::KivFile& scene = *frame.Scene();
    Tesk::SceneObject* hit = scene.mObjects[static_cast<std::size_t>(index)].get();
    if (std::find(pieces.begin(), pieces.end(), hit) == pieces.end())
        return;
    mHeld = hit;
    // Grabbed at pointer angle 30 with rotation 40, the offset is -70; at pointer angle 10 Drag
    // then gives -10 + 70 = 60. The piece turns by the change alone and does not jump when first
    // held.
    mGrabOffset = -PointerAngle(*hit, scene, x, y, 0) - hit->mRotation;
}

void TurnAndSnap::Drag(const Tesk::KivFile& scene, int x, int y)
{
    if (mHeld != nullptr)
        mHeld->mRotation = -PointerAngle(*mHeld, scene, x, y, mHeld->mRotation) - mGrabOffset;
}

void TurnAndSnap::Release()
{
    if (mHeld != nullptr)
        mHeld->mRotation = Normalised(mHeld->mRotation);
    mHeld = nullptr;
}

void TurnAndSnap::Snap(Tesk::SceneObject& piece, float elapsed, bool toZero, PuzzleFrame& frame)
{
    float r = piece.mRotation;
    // Without toZero, 47 turns down to 40 and 53 turns up to 60; a piece at exactly 40 matches
    // neither branch and stays put.
    float low = toZero ? 0.0f : std::trunc(r / 20) * 20;
    if (toZero || (low < r && r <= low + 10))
    {
        piece.mRotation = r - elapsed;
        if (piece.mRotation < low)
            Land(piece, low, frame);
    }
    else if (low + 10 < r && r < low + 20)
    {
        piece.mRotation = r + elapsed;
        if (piece.mRotation > low + 20)
            Land(piece, low + 20, frame);
    }
}

void TurnAndSnap::Land(Tesk::SceneObject& piece, float angle, PuzzleFrame& frame)
{
    piece.mRotation = Normalised(angle);
    // The pause starts at 0 and has to be below it, so Tick must have run before the first sound.
    if (mSoundPause < 0)
    {
        mSoundPause = 1.0f;
        frame.PlaySound(mSnapSound);
    }
}
