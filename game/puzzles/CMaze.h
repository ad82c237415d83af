#pragma once

#include "CEventListener.h"
#include "IsoBoard.h"
#include "PuzzleFrame.h"
#include "ResetButton.h"

#include <cstdint>
#include <vector>

struct MazeCell
{
    std::uint8_t wall = 0;
    // The smoke puff over the cell: degrees, degrees per second, and 1 (thick) down to 0.
    float smokeAngle = 0;
    float smokeSpin = 0;
    float fog = 1;
    std::uint8_t figure = 0;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
};

// An isometric maze of bushes under slowly turning smoke. The figure walks one cell per step
// toward the point the player holds the button on, and the smoke clears around it; every arrival
// on the goal cell reports "SOLVED".
class CMaze : public Tesk::CEventListener
{
public:
    static constexpr int kStartCell = 375;
    static constexpr int kGoalCell = 14;

    CMaze(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void DrawOverlay(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return true; }
    std::string GetInstructions() override;
    int GetInstructionsOffset() override { return -20; }
    bool IsInBottomPanel(int y) override { return y > 630; }

    const std::vector<MazeCell>& Cells() const { return mCells; }
    int FigureCell() const { return mFigureCell; }
    // The maze's cells: their neighbours and anchors.
    const IsoGrid& Grid() const { return mGrid; }

    // Reads the maze from "MAP" with fresh smoke when it is marked dirty.
    void RebuildMaze();
    // Puts the figure on the cell; the number of directions it may step in from there.
    int PlaceFigure(int cell);

private:
    PuzzleFrame mFrame;
    IsoStep mStep;
    int mFigureColumn = 0;
    int mFigureRow = 0;
    bool mAllowed[4] = {};
    int mFacing = 2;
    bool mMazeDirty = true;
    bool mHeld = false;
    float mRepeatTimer = 0;
    // The map is unusable; logged once.
    bool mBroken = false;
    IsoGrid mGrid{45, 35, 504, 60};
    std::vector<MazeCell> mCells;
    int mFigureCell = -1;
    int mMouseX = 0;
    int mMouseY = 0;
    Tesk::SceneObject* mMap;
    Tesk::SceneObject* mFront;
    Tesk::SceneObject* mBush;
    Tesk::SceneObject* mSmoke;
    WalkFigure mFigure;
    ResetButton mButton;

    bool Live() const { return !mFrame.IsInert() && !mBroken; }
    // The last cell in index order that the figure stands on; -1 for none.
    int FigureStandsOn() const;
    int TargetCell(int x, int y) const;
    int StepDirection(int figure, int target) const;
    void DrawSmoke(Tesk::Graphics* g);
};
