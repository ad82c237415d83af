#pragma once

#include "CEventListener.h"
#include "PairExchange.h"
#include "PuzzleFrame.h"

#include <array>
#include <vector>

// Eighteen glass cells whose colours the player exchanges two at a time until no cell shares its
// colour with a neighbour. The puzzle draws the cells itself, the picked one pulsing, and the
// glass over them.
class CColorSwap : public Tesk::CEventListener
{
public:
    static constexpr int kCells = 18;

    CColorSwap(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

    // The cells (numbered from 1) that must not share the colour of a cell, as the glass shows.
    static const std::vector<int>& Neighbours(int cell);

private:
    PuzzleFrame mFrame;
    // Cells by number - 1; null for those the scene lacks.
    std::array<Tesk::SceneObject*, kCells> mCells{};
    Tesk::SceneObject* mGlass;
    PickTwo mPick;
    bool mSolved = false;
    // Seconds since the last exchange.
    float mPulse = 0;

    bool NoNeighbourSharesColour() const;
};
