/*
 * Plays a sliding-tile puzzle by splitting it in two: mGraph knows which tile stands on which
 * slot, and mSlots knows where each slot lies and which picture belongs to it. The constructor
 * builds the finished board and Scramble mixes it into one that can still be solved. A click asks
 * mGraph to start a slide; Update then lays every tile on its slot, advances the slide and places
 * the sliding tile between its two slots. Once mSolved is set, Update lays out nothing more.
 */
#include "CTiles.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleKind.h"

#include <string>
#include <utility>

namespace
{

// Odd when an odd number of pairs of tiles stand in the wrong order, reading the slots row by row
// and skipping the hole. With an odd number of columns no slide changes it, so only boards of
// even parity can be solved.
bool OddPermutation(const PlaceGraph& graph)
{
    // Reading 2, 0, 3 counts one such pair. A sideways slide passes no tile and an up or down
    // slide passes two, so the count changes by an even number or not at all. The finished board
    // counts zero.
    int inversions = 0;
    for (std::size_t i = 0; i < graph.mPlaces.size(); ++i)
        for (std::size_t j = i + 1; j < graph.mPlaces.size(); ++j)
        {
            int a = graph.mPlaces[i].content;
            int b = graph.mPlaces[j].content;
            if (a >= 0 && b >= 0 && a > b)
                ++inversions;
        }
    return (inversions & 1) != 0;
}

} // namespace

CTiles::CTiles(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CTiles", scene, host)
{
    for (int s = 0; s < kSlots; ++s)
    {
        SlotView& view = mSlots[static_cast<std::size_t>(s)];
        view.picture = mFrame.Require(std::to_string(s + 1).c_str());
        if (view.picture != nullptr)
        {
            view.x = view.picture->mX;
            view.y = view.picture->mY;
        }
        PlaceGraph::Place& place = mGraph.mPlaces[static_cast<std::size_t>(s)];
        place.identity = s;
        place.content = s;
        int column = s % kColumns;
        int row = s / kColumns;
        // Neighbours in the order left, right, up, down, with -1 past an edge: slot 0 gets -1, 1,
        // -1, 3 and slot 4 gets 3, 5, 1, 7.
        place.links = {column > 0 ? s - 1 : -1, column < kColumns - 1 ? s + 1 : -1,
                       row > 0 ? s - kColumns : -1, row < kRows - 1 ? s + kColumns : -1};
    }
    // With the hole wanting no tile and holding none, identity and content agree on every slot
    // until Scramble runs.
    mGraph.mPlaces[kHoleSlot].identity = -1;
    mGraph.mPlaces[kHoleSlot].content = -1;
    Scramble();
}

void CTiles::Scramble()
{
    for (int i = 0; i < 12; ++i)
    {
        int a = Tesk::ClassicRand() % kSlots;
        int b = Tesk::ClassicRand() % kSlots;
        std::swap(mGraph.mPlaces[static_cast<std::size_t>(a)].content,
                  mGraph.mPlaces[static_cast<std::size_t>(b)].content);
    }
    // Twelve random exchanges leave half the boards unsolvable; one more exchange of two tiles
    // mends that without drawing again.
    if (!OddPermutation(mGraph))
        return;
    // The first two tiles are neighbours in reading order once the hole is skipped, so exchanging
    // them changes the count of wrong pairs by exactly one and makes it even.
    int first = -1;
    for (int s = 0; s < kSlots; ++s)
    {
        if (mGraph.IsEmpty(s))
            continue;
        if (first < 0)
        {
            first = s;
            continue;
        }
        std::swap(mGraph.mPlaces[static_cast<std::size_t>(first)].content,
                  mGraph.mPlaces[static_cast<std::size_t>(s)].content);
        return;
    }
}

void CTiles::PlaceTile(int tile, float x, float y)
{
    Tesk::SceneObject* picture = mSlots[static_cast<std::size_t>(tile)].picture;
    picture->mX = x;
    picture->mY = y;
    picture->InvalidateQuad();
}

void CTiles::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mSolved || mFrame.IsInert())
        return;
    // This ending goes through Skip and fires no "SOLVED" from here.
    if (mSlots[kHoleSlot].picture->mHidden == 0)
    {
        Skip();
        return;
    }
    for (int s = 0; s < kSlots; ++s)
    {
        int tile = mGraph.mPlaces[static_cast<std::size_t>(s)].content;
        if (tile >= 0)
            PlaceTile(tile, mSlots[static_cast<std::size_t>(s)].x, mSlots[static_cast<std::size_t>(s)].y);
    }
    if (!mGraph.IsMoving())
        return;
    PlaceGraph::MoveStep move = mGraph.Advance(elapsed * 0.03f);
    const SlotView& from = mSlots[static_cast<std::size_t>(move.from)];
    const SlotView& to = mSlots[static_cast<std::size_t>(move.to)];
    if (move.finished)
    {
        mSolved = move.solved;
        // The last tile must be set down here, because a solved board returns early from every
        // later Update.
        PlaceTile(move.piece, to.x, to.y);
        if (mSolved)
            mFrame.FireScreenHandler("SOLVED");
        return;
    }
    float p = move.progress;
    // Runs after the loop above so that it overrides the resting position; with progress 0.25 a
    // slide from x 100 to 200 stands at 125.
    PlaceTile(move.piece, from.x + p * (to.x - from.x), from.y + p * (to.y - from.y));
}

void CTiles::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert() || mGraph.IsMoving())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    const Tesk::SceneObject* clicked = mScene->mObjects[static_cast<std::size_t>(index)].get();
    for (int tile = 0; tile < kSlots; ++tile)
    {
        if (mSlots[static_cast<std::size_t>(tile)].picture != clicked)
            continue;
        int slot = mGraph.PlaceOf(tile);
        // The sound plays only when the graph accepts the move.
        if (slot >= 0 && mGraph.StartMove(slot))
            mFrame.PlaySound("tile_click");
        return;
    }
}

bool CTiles::CanSkip()
{
    return !mSolved && !mFrame.IsInert();
}

bool CTiles::Skip()
{
    mSolved = true;
    // Drops a running slide and sends the pictures to their home positions; the graph keeps its
    // mixed contents.
    mGraph.mMoving = -1;
    if (!mFrame.IsInert())
        for (SlotView& slot : mSlots)
        {
            slot.picture->mX = slot.picture->mHomeX;
            slot.picture->mY = slot.picture->mHomeY;
            slot.picture->InvalidateQuad();
        }
    return false;
}

std::string CTiles::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("TILES") : std::string();
}
