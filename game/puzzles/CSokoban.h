#pragma once

#include "CEventListener.h"
#include "IsoBoard.h"
#include "PuzzleFrame.h"
#include "ResetButton.h"

#include <cstdint>
#include <vector>

struct SokobanCell
{
    std::uint8_t box[4] = {};
    std::uint8_t place[4] = {};
    std::uint8_t blocked = 0;
    std::uint8_t obstacle[4] = {};
    std::uint8_t figure = 0;
    // -1, or the direction of the move the figure can make into this cell now (an arrow shows).
    std::int32_t move = -1;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
};

// The isometric board on which a figure pushes four numbered boxes onto their places. A box that
// can no longer be moved brings up a message, and the board starts again once it is closed.
class CSokoban : public Tesk::CEventListener
{
public:
    // The figure always starts here; a smaller map leaves the puzzle inert.
    static constexpr int kStartCell = 26;

    CSokoban(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void DrawOverlay(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return !mSolved; }
    bool Skip() override;
    std::string GetInstructions() override;
    int GetInstructionsOffset() override { return mSolved ? 0 : -20; }
    bool IsInBottomPanel(int y) override { return y > (mSolved ? 650 : 630); }

    const std::vector<SokobanCell>& Cells() const { return mCells; }
    int FigureCell() const { return mFigureCell; }
    // The board's cells: their neighbours and anchors.
    const IsoGrid& Grid() const { return mGrid; }

    // Reads the board from the map pictures when it is marked dirty.
    void RebuildBoard();
    // Puts the figure on the cell and marks the cells it can move into; the number marked.
    int PlaceFigure(int cell);
    // Bits 2 << d of the directions d in which the box on the cell could move: structural looks
    // at obstacles only, a push also needs free cells on both sides.
    int BoxMoveMask(int cell, bool structural) const;

private:
    PuzzleFrame mFrame;
    float mClock = 0;
    int mBoxDestination = -1;
    IsoStep mFigureStep;
    int mBoxSource = -1;
    int mFacing = 0;
    bool mBoardDirty = true;
    bool mSolved = false;
    // The map is unusable; logged once.
    bool mBroken = false;
    IsoGrid mGrid{106, 75, 514, 120};
    std::vector<SokobanCell> mCells;
    bool mFailurePending = false;
    int mFigureCell = -1;

    Tesk::SceneObject* mMaps[12] = {};
    Tesk::SceneObject* mBoxes[4] = {};
    Tesk::SceneObject* mBoxFrames[4] = {};
    Tesk::SceneObject* mPlaces[4] = {};
    // Indexed by the map that set the obstacle.
    Tesk::SceneObject* mObstacles[4] = {};
    Tesk::SceneObject* mArrows[4] = {};
    WalkFigure mFigure;
    Tesk::SceneObject* mFront = nullptr;
    Tesk::SceneObject* mFront1 = nullptr;
    ResetButton mButton;

    bool Live() const { return !mFrame.IsInert() && !mBroken; }
    void CompleteMove();
    bool HasDeadBox() const;
    void DrawCell(Tesk::Graphics* g, int cell);
    void ClearMoves();
};
