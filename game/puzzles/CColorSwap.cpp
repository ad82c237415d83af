/*
 * Lets the player exchange the colours of two cells at a time and checks a neighbour table after
 * each exchange. The cell pictures themselves hold the state: their red, green and blue values are
 * what gets exchanged, compared and drawn. The constructor paints a valid colouring and shuffles
 * it, MouseDown collects two picks and tests the result, and Draw paints the cells, the pulse and
 * the glass in that order.
 */
#include "CColorSwap.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleKind.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

// The list does not own its numbers. They last as long as the constant table below, so do not fill
// a longer-lived CellColour from a temporary list.
struct CellColour
{
    int red;
    int green;
    int blue;
    std::initializer_list<int> cells;
};

// These colours already satisfy kNeighbours. Since play and shuffle only exchange colours, the
// count of each stays the same and this arrangement can be reached again. Cells 3 and 10 are
// absent here and have no neighbours either.
const CellColour kStartColours[] = {
    {50, 200, 50, {1, 7, 12, 13, 18}},
    {200, 200, 50, {2, 6, 15, 17}},
    {200, 50, 50, {4, 9, 11, 14}},
    {50, 50, 200, {5, 8, 16}},
};

// For each cell from 1, the cells that must not share its colour (a list may name one twice).
const std::vector<int> kNeighbours[CColorSwap::kCells] = {
    {17, 15, 5, 2, 6, 16},
    {1, 14, 16, 5},
    {},
    {18, 6, 13, 8},
    {2, 14, 1, 15},
    {4, 13, 1},
    {8},
    {4, 18, 15, 11, 12, 7, 13},
    {13, 16},
    {},
    {8, 18},
    {8},
    {9, 16, 6, 4, 15, 8},
    {16, 2, 5, 15},
    {1, 18, 8, 13, 5, 14},
    {2, 2, 14, 13},
    {1},
    {8, 11, 15},
};

// Colours are compared by value, so two groups given the same three numbers would count as one
// colour.
bool SameColour(const Tesk::SceneObject& a, const Tesk::SceneObject& b)
{
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue;
}

} // namespace

CColorSwap::CColorSwap(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CColorSwap", scene, host),
      mGlass(mFrame.Require("GLASS"))
{
    for (int i = 0; i < kCells; ++i)
    {
        mCells[static_cast<std::size_t>(i)] = mFrame.Find(std::to_string(i + 1).c_str());
        if (mCells[static_cast<std::size_t>(i)] != nullptr)
            mCells[static_cast<std::size_t>(i)]->mInvisible = 1;
    }
    if (mFrame.IsInert())
        return;
    mGlass->mHidden = 1;
    for (const CellColour& colour : kStartColours)
        for (int cell : colour.cells)
            if (Tesk::SceneObject* object = mCells[static_cast<std::size_t>(cell - 1)])
            {
                object->mRed = colour.red;
                object->mGreen = colour.green;
                object->mBlue = colour.blue;
            }
    // Ten draws give at most ten exchanges: a draw that names a missing cell is dropped, and one
    // that names the same cell twice changes nothing.
    for (int i = 0; i < 10; ++i)
    {
        int a = Tesk::ClassicRand() % kCells;
        int b = Tesk::ClassicRand() % kCells;
        if (mCells[static_cast<std::size_t>(a)] != nullptr && mCells[static_cast<std::size_t>(b)] != nullptr)
            ExchangeProperty(*mCells[static_cast<std::size_t>(a)], *mCells[static_cast<std::size_t>(b)],
                             ExchangedProperty::Colour);
    }
}

void CColorSwap::Update(float elapsed)
{
    mFrame.BeginUpdate();
    mPulse += elapsed * 0.01f;
}

void CColorSwap::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* cell : mCells)
    {
        if (cell == nullptr)
            continue;
        cell->Draw(g, nullptr, nullptr);
        // The picked cell is drawn a second time, added over itself. Its alpha swings between 0
        // and 128, starting at 128 when mPulse is 0 and first reaching 0 after about 0.39 seconds.
        // Both fields are put back afterwards so that the next plain draw is solid.
        if (cell->mIndex == mPick.Selected())
        {
            cell->mAdditive = 1;
            cell->mAlpha = std::fabs(128.0f * std::cos(4.0f * mPulse));
            cell->Draw(g, nullptr, nullptr);
            cell->mAdditive = 0;
            cell->mAlpha = 255;
        }
    }
    mGlass->Draw(g, nullptr, nullptr);
}

void CColorSwap::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    // Cells are the objects whose names begin with a digit; a hit on anything else leaves the
    // current pick alone.
    char first = mScene->GetObjectName(static_cast<unsigned>(index))[0];
    if (first < '0' || first > '9')
        return;
    mFrame.PlaySound("glass_click");
    int picked = -1;
    // Click returns true once there are two cells to exchange, with the earlier one in picked;
    // until then there is nothing to test.
    if (!mPick.Click(index, picked))
        return;
    ExchangeProperty(*mScene->mObjects[static_cast<std::size_t>(picked)],
                     *mScene->mObjects[static_cast<std::size_t>(index)], ExchangedProperty::Colour);
    mPulse = 0;
    mSolved = NoNeighbourSharesColour();
    if (mSolved)
        mFrame.FireScreenHandler("SOLVED");
}

// The cell must be from 1 to 18, as the number is used as an index without a check.
const std::vector<int>& CColorSwap::Neighbours(int cell)
{
    return kNeighbours[cell - 1];
}

bool CColorSwap::NoNeighbourSharesColour() const
{
    for (int i = 0; i < kCells; ++i)
    {
        const Tesk::SceneObject* cell = mCells[static_cast<std::size_t>(i)];
        if (cell == nullptr)
            continue;
        // A pair may be listed from one side only, as 1 names 16 but 16 does not name 1. Scanning
        // every cell still tests each listed pair.
        for (int neighbour : kNeighbours[i])
        {
            const Tesk::SceneObject* other = mCells[static_cast<std::size_t>(neighbour - 1)];
            if (other != nullptr && SameColour(*cell, *other))
                return false;
        }
    }
    return true;
}

bool CColorSwap::CanSkip()
{
    return !mSolved && !mFrame.IsInert();
}

bool CColorSwap::Skip()
{
    mSolved = true;
    return false;
}

std::string CColorSwap::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("COLOR_SWAP") : std::string();
}
