/*
 * Leads a figure through a maze read from the "MAP" picture, with fog that thins out around it.
 * MouseDown picks a direction towards the pointer and starts a step, Update finishes it through
 * PlaceFigure and fires "SOLVED" on the goal cell, and Draw paints the scene, the figure and the
 * smoke. The cells in mCells are shared by all of these, and the maze is built in Draw whenever
 * mMazeDirty is set. While the button is held, Update repeats the press.
 */
#include "CMaze.h"

#include "ClassicRandom.h"
#include "Graphics.h"
#include "KivFile.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <cmath>
#include <cstdlib>
#include <string>

CMaze::CMaze(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleMaze, scene), mFrame("CMaze", scene, host), mMap(mFrame.Require("MAP")),
      mFront(mFrame.Require("FRONT")), mBush(mFrame.Require("BUSH_1")), mSmoke(mFrame.Require("SMOKE")),
      mButton(mFrame)
{
    mFigure.Require(mFrame);
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* object : {mMap, mFront, mBush, mSmoke})
        object->mHidden = 1;
    mFigure.Hide();
}

void CMaze::RebuildMaze()
{
    if (!mMazeDirty || !Live())
        return;
    mMazeDirty = false;
    // A step still running belongs to the old maze: finishing it would put the figure back where
    // it was.
    mStep = IsoStep();
    // Asking for kStartCell + 1 cells makes kStartCell a valid index below. On failure the cells
    // are emptied and mBroken is set, which is why Draw asks Live() again after this call.
    if (!mGrid.Fit(mFrame, *mMap, kStartCell + 1, "CMaze: the map \"MAP\""))
    {
        mBroken = true;
        mCells.clear();
        return;
    }
    mCells.assign(static_cast<std::size_t>(mGrid.Count()), MazeCell());
    for (int row = 0; row < mGrid.Height(); ++row)
        for (int column = 0; column < mGrid.Width(); ++column)
        {
            MazeCell& cell = mCells[static_cast<std::size_t>(column + row * mGrid.Width())];
            cell.wall = IsoGrid::Marked(*mScene, *mMap, column, row);
            cell.smokeAngle = static_cast<float>(Tesk::ClassicRand() % 360);
            // Remainders 0 to 254 give a spin from 2 to just under 9, in degrees per 100 units of
            // elapsed; the next line turns about half of them the other way.
            float spin = static_cast<float>(Tesk::ClassicRand() % 255) / 255.0f * 7 + 2;
            cell.smokeSpin = Tesk::ClassicRand() % 100 > 50 ? -spin : spin;
        }
    mFigureCell = -1;
    PlaceFigure(kStartCell);
}

// Marks the cell as the only one with the figure, works out which of the four directions are open
// and returns their number. For a cell outside the grid, or before the cells exist, it returns 0
// and changes nothing.
int CMaze::PlaceFigure(int cell)
{
    if (!mGrid.Contains(cell) || mCells.size() != static_cast<std::size_t>(mGrid.Count()))
        return 0;
    mFigureCell = cell;
    mFigureColumn = mGrid.Column(cell);
    mFigureRow = mGrid.Row(cell);
    for (MazeCell& each : mCells)
        each.figure = 0;
    mCells[static_cast<std::size_t>(cell)].figure = 1;
    int allowed = 0;
    for (int d = 0; d < 4; ++d)
    {
        int next = mGrid.Neighbour(cell, d);
        mAllowed[d] = next >= 0 && !mCells[static_cast<std::size_t>(next)].wall;
        allowed += mAllowed[d] ? 1 : 0;
    }
    return allowed;
}

int CMaze::FigureStandsOn() const
{
    // During a step both its source and its destination are marked, and the higher index wins:
    // between cells 20 and 21 the answer is 21 in either direction. No second step can start from
    // it, because mAllowed is all false until the step ends.
    for (int cell = static_cast<int>(mCells.size()) - 1; cell >= 0; --cell)
        if (mCells[static_cast<std::size_t>(cell)].figure)
            return cell;
    return -1;
}

int CMaze::TargetCell(int x, int y) const
{
    int best = -1;
    // This is 64 squared, so a cell must be less than 64 pixels from the pointer, measured from a
    // point 35 above its anchor. If none is, the result is -1 and no step starts.
    long long bestDistance = 4096;
    for (int cell = 0; cell < mGrid.Count(); ++cell)
    {
        long long dx = x - mGrid.AnchorX(cell);
        long long dy = y - (mGrid.AnchorY(cell) - 35);
        long long distance = dx * dx + dy * dy;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = cell;
        }
    }
    return best;
}

int CMaze::StepDirection(int figure, int target) const
{
    int dc = mGrid.Column(target) - mGrid.Column(figure);
    int dr = mGrid.Row(target) - mGrid.Row(figure);
    // Undoes the "3 - direction" stored in mFacing, so pointing at the figure's own cell keeps it
    // walking the same way.
    if (dc == 0 && dr == 0)
        return 3 - mFacing;
    // The longer distance decides and a tie goes to the row: 2 columns and -1 row give direction
    // 2, while 2 and 2 give 3. The numbers must agree with those of mGrid.Neighbour, which
    // receives the result.
    if (std::abs(dc) > std::abs(dr))
        return dc > 0 ? 2 : 0;
    return dr > 0 ? 3 : dr < 0 ? 1 : 0;
}

void CMaze::MouseDown(int x, int y, int)
{
    if (!Live())
        return;
    // Comes before the panel test, so the button also gets presses that the maze itself ignores.
    mButton.Press();
    if (mFrame.Host().IsOverHud(x, y) || IsInBottomPanel(y))
        return;
    mMouseX = x;
    mMouseY = y;
    mRepeatTimer = 1.0f;
    int figure = FigureStandsOn();
    int target = figure >= 0 ? TargetCell(mFrame.SceneX(x), mFrame.SceneY(y)) : -1;
    if (target >= 0)
    {
        int direction = StepDirection(figure, target);
        if (mAllowed[direction])
        {
            mFacing = 3 - direction;
            // Repeated presses from Update find mHeld set and stay silent.
            if (!mHeld)
                mFrame.PlaySound("WG");
            mStep.source = figure;
            mStep.destination = mGrid.Neighbour(figure, direction);
            // The source keeps its mark too, so Draw can paint the moving figure from either cell.
            mCells[static_cast<std::size_t>(mStep.destination)].figure = 1;
            mStep.progress = 1.0f;
            // Blocks further steps until PlaceFigure fills the array again on arrival.
            for (bool& allowed : mAllowed)
                allowed = false;
        }
    }
    mHeld = true;
}

void CMaze::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (!Live())
        return;
    if (mHeld)
    {
        mRepeatTimer -= elapsed * 0.03f;
        if (mRepeatTimer < 0)
        {
            // Uses the position last stored by MouseMove, so the figure can be steered with the
            // button held.
            MouseDown(mMouseX, mMouseY, 0);
            mRepeatTimer = 1.0f;
        }
    }
    if (mStep.progress > 0)
    {
        mStep.progress -= elapsed * 0.03f;
        if (mStep.progress <= 0)
        {
            // Copied because mStep is cleared before the goal is tested.
            int destination = mStep.destination;
            if (mGrid.Contains(mStep.source))
                mCells[static_cast<std::size_t>(mStep.source)].figure = 0;
            PlaceFigure(destination);
            mStep = IsoStep();
            if (destination == kGoalCell)
                mFrame.FireScreenHandler("SOLVED");
        }
    }
    for (MazeCell& cell : mCells)
        cell.smokeAngle += cell.smokeSpin * elapsed * 0.01f;
    int figure = FigureStandsOn();
    if (figure < 0)
        return;
    for (int cell = 0; cell < mGrid.Count(); ++cell)
    {
        float dc = static_cast<float>(mGrid.Column(cell) - mGrid.Column(figure));
        float dr = static_cast<float>(mGrid.Row(cell) - mGrid.Row(figure));
        float distance = std::sqrt(dc * dc + dr * dr);
        if (distance >= 5)
            continue;
        MazeCell& here = mCells[static_cast<std::size_t>(cell)];
        // Clears fastest under the figure and not at all from distance 5 on: at distance 3 the
        // factor is 0.4, or 0.004 per unit of elapsed. Fog does not return until the maze is
        // rebuilt.
        here.fog -= elapsed * 0.01f * (1 - distance / 5);
        if (here.fog < 0)
            here.fog = 0;
    }
}

void CMaze::Draw(Tesk::Graphics* g)
{
    if (!Live())
        return;
    RebuildMaze();
    if (!Live())
        return;
    // The column and row change only in PlaceFigure, so the window stays on the source cell during
    // a step.
    int fx = mGrid.AnchorX(mFigureColumn, mFigureRow);
    int fy = mGrid.AnchorY(mFigureColumn, mFigureRow);
    mScene->Draw(g, 0);
    // The bushes and the figure are drawn again only in a window standing on the figure's feet,
    // so that they overlap it correctly; the caller's clip comes back afterwards.
    Tesk::Rect callersClip = g->mClipRect;
    g->SetClipRect(fx - 40, fy - 100, 80, 100);
    int bushLift = FrameHeight(*mScene, *mBush) / 2;
    for (int cell : mGrid.DiagonalOrder())
    {
        int sx = mGrid.AnchorX(cell);
        int sy = mGrid.AnchorY(cell);
        // Skips cells too far from the window to matter; the margins are wider than the window
        // because a bush reaches beyond its anchor.
        if (sx < fx - 90 || sx > fx + 130 || sy < fy - 150 || sy > fy + 100)
            continue;
        MazeCell& here = mCells[static_cast<std::size_t>(cell)];
        here.screenX = sx;
        here.screenY = sy;
        if (here.wall)
            DrawObjectAt(g, mScene, mBush, static_cast<float>(sx - 10), static_cast<float>(sy - bushLift));
        if (!here.figure)
            continue;
        if (!mStep.Moving())
            mFigure.Draw(g, mScene, static_cast<float>(sx), static_cast<float>(sy), mFacing, 0, true);
        else if ((cell == mStep.source || cell == mStep.destination) && mStep.DrawnAt(cell))
            mFigure.Draw(g, mScene, mStep.X(mGrid), mStep.Y(mGrid), mFacing, mStep.progress, !mHeld);
    }
    mFront->Draw(g, mScene->mSheet.get(), mScene);
    // Restored before the smoke, which covers the whole maze and would otherwise be cut to the
    // small window.
    g->mClipRect = callersClip;
    if (mFrame.Host().Is3D())
        DrawSmoke(g);
}

void CMaze::DrawSmoke(Tesk::Graphics* g)
{
    float lift = static_cast<float>(FrameHeight(*mScene, *mSmoke) / 2 + 50);
    for (int cell : mGrid.DiagonalOrder())
    {
        MazeCell& here = mCells[static_cast<std::size_t>(cell)];
        here.screenX = mGrid.AnchorX(cell);
        here.screenY = mGrid.AnchorY(cell);
        if (here.fog <= 0)
            continue;
        mSmoke->mX = static_cast<float>(here.screenX);
        mSmoke->mY = static_cast<float>(here.screenY) - lift;
        mSmoke->mRotation = here.smokeAngle;
        if (g->mIs3D)
        {
            // Not 100: a puff at full size would skip its rotated quad.
            mSmoke->mScale = 100.01f;
            // One object draws all the puffs, so its quad has to be renewed after each change of
            // place and angle.
            mSmoke->InvalidateQuad();
            mSmoke->mAlpha = here.fog * 100;
            mSmoke->Draw(g, mScene->mSheet.get(), mScene);
        }
        else
        {
            mSmoke->mScale = 300;
            mSmoke->mRotation = 0;
            mSmoke->mAlpha = here.fog * 200;
            mSmoke->InvalidateQuad();
            // Here one big unrotated puff stands for a block of 4 x 4 cells, drawn at (3, 3), (7,
            // 3) and so on, with its fog taken from that cell alone.
            if (mGrid.Column(cell) % 4 == 3 && mGrid.Row(cell) % 4 == 3)
                mSmoke->Draw(g, mScene->mSheet.get(), mScene);
        }
    }
}

void CMaze::DrawOverlay(Tesk::Graphics* g)
{
    if (Live())
        mButton.Draw(g, false, false);
}

void CMaze::MouseMove(int x, int y)
{
    if (!Live())
        return;
    mMouseX = x;
    mMouseY = y;
    mButton.Track(x, y);
}

void CMaze::MouseUp(int, int, int)
{
    if (!Live())
        return;
    mHeld = false;
    // Only marks the maze; the next Draw rebuilds it, with new fog and the figure back at the
    // start.
    if (mButton.Release(false))
        mMazeDirty = true;
}

std::string CMaze::GetInstructions()
{
    return mFrame.GetString("MAZE_PUZZLE_INSTRUCTIONS");
}
