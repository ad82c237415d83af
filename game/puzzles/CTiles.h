#pragma once

#include "CEventListener.h"
#include "PlaceGraph.h"
#include "PuzzleFrame.h"

#include <array>

// A picture cut into twelve tiles on a grid of three columns and four rows with one hole; a tile
// next to the hole slides into it when clicked.
class CTiles : public Tesk::CEventListener
{
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 4;
    static constexpr int kSlots = kColumns * kRows;
    // The slot whose tile is left out; a script showing that tile finishes the puzzle.
    static constexpr int kHoleSlot = 1;

    CTiles(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

    // Which tile stands on each slot, and the running slide.
    const PlaceGraph& Graph() const { return mGraph; }

private:
    struct SlotView
    {
        float x = 0;
        float y = 0;
        // The picture of the tile that belongs to this slot.
        Tesk::SceneObject* picture = nullptr;
    };

    PuzzleFrame mFrame;
    PlaceGraph mGraph{kSlots, -1};
    std::array<SlotView, kSlots> mSlots;
    bool mSolved = false;

    void Scramble();
    void PlaceTile(int tile, float x, float y);
};
