/*
 * Plays a box-pushing game on a vector of cells read from map pictures. Draw rebuilds the cells
 * when the board is marked dirty, and PlaceFigure marks the neighbouring cells the figure may
 * enter. MouseDown turns a click on such a cell's arrow into a running step, which Update counts
 * down and CompleteMove finishes, marking new moves and testing for a solved or stuck board. While
 * a step runs, the figure and a pushed box are entered in both their old and new cells, and the
 * drawing picks one of the two.
 */
#include "CSokoban.h"

#include "KivFile.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <cmath>
#include <string>

namespace
{

// The order matters: RebuildBoard reads entries 0 to 3 as obstacles, 4 to 7 as boxes and 8 to 11
// as places.
const char* const kMapNames[12] = {"MAP_BLOCK",   "MAP_STATUE_1", "MAP_STATUE_2", "MAP_CHEST",
                                   "MAP_BOX_1",   "MAP_BOX_2",    "MAP_BOX_3",    "MAP_BOX_4",
                                   "MAP_PLACE_1", "MAP_PLACE_2",  "MAP_PLACE_3",  "MAP_PLACE_4"};
// The sprite drawn for each obstacle map is not the one of the same name.
const char* const kObstacleSprites[4] = {"STATUE_1", "CHEST", "BLOCK", "STATUE_2"};
// Indexed by direction d; (d + 2) % 4 is the opposite one.
const char* const kArrowNames[4] = {"ARROW_LEFT", "ARROW_UP", "ARROW_RIGHT", "ARROW_DOWN"};

// The pattern must contain a '#', or replace throws. "BOX_#_FRAME" with 2 gives "BOX_2_FRAME".
std::string Numbered(const char* pattern, int n)
{
    std::string name = pattern;
    name.replace(name.find('#'), 1, std::to_string(n));
    return name;
}

// For every direction d the box could leave by d or by the next direction.
bool NoCornerFree(int mask)
{
    // This holds exactly when two opposite directions are both in the mask. Directions 0 and 2
    // (mask 10) pass; 0 and 1 (mask 6) fail at d = 2, as neither 2 nor 3 is set.
    for (int d = 0; d < 4; ++d)
        if ((mask & (2 << d)) == 0 && (mask & (2 << ((d + 1) % 4))) == 0)
            return false;
    return true;
}

} // namespace

CSokoban::CSokoban(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleSokoban, scene), mFrame("CSokoban", scene, host), mButton(mFrame)
{
    for (int i = 0; i < 12; ++i)
        mMaps[i] = mFrame.Require(kMapNames[i]);
    for (int n = 0; n < 4; ++n)
    {
        mBoxes[n] = mFrame.Require(Numbered("BOX_#", n + 1).c_str());
        mBoxFrames[n] = mFrame.Require(Numbered("BOX_#_FRAME", n + 1).c_str());
        mPlaces[n] = mFrame.Require(Numbered("PLACE_#", n + 1).c_str());
        mObstacles[n] = mFrame.Require(kObstacleSprites[n]);
        mArrows[n] = mFrame.Require(kArrowNames[n]);
    }
    mFigure.Require(mFrame);
    mFront = mFrame.Require("FRONT");
    mFront1 = mFrame.Require("FRONT_1");

    if (mFrame.IsInert())
        return;
    // Draw paints the scene first and then these objects itself, cell by cell, so their own flags
    // keep them out of the scene's pass.
    std::vector<Tesk::SceneObject*> drawnByPuzzle = {mFront, mFront1};
    for (int i = 0; i < 12; ++i)
        drawnByPuzzle.push_back(mMaps[i]);
    for (int n = 0; n < 4; ++n)
        for (Tesk::SceneObject* object : {mBoxes[n], mBoxFrames[n], mPlaces[n], mObstacles[n], mArrows[n]})
            drawnByPuzzle.push_back(object);
    for (Tesk::SceneObject* object : drawnByPuzzle)
        object->mHidden = 1;
    mFigure.Hide();
}

void CSokoban::RebuildBoard()
{
    if (!mBoardDirty || !Live())
        return;
    mBoardDirty = false;
    // A move still running belongs to the old board: finishing it on the new one would clear a
    // box at its source.
    mFigureStep = IsoStep();
    mBoxSource = -1;
    mBoxDestination = -1;
    // The start cell has index 26, so the map needs at least 27 cells. A map that does not fit
    // sets mBroken, which ends Live() for good.
    if (!mGrid.Fit(mFrame, *mMaps[0], kStartCell + 1, "CSokoban: the map \"MAP_BLOCK\""))
    {
        mBroken = true;
        mCells.clear();
        return;
    }
    mCells.assign(static_cast<std::size_t>(mGrid.Count()), SokobanCell());
    for (int row = 0; row < mGrid.Height(); ++row)
        for (int column = 0; column < mGrid.Width(); ++column)
        {
            SokobanCell& cell = mCells[static_cast<std::size_t>(column + row * mGrid.Width())];
            for (int n = 0; n < 4; ++n)
            {
                cell.obstacle[n] = IsoGrid::Marked(*mScene, *mMaps[n], column, row);
                cell.box[n] = IsoGrid::Marked(*mScene, *mMaps[4 + n], column, row);
                cell.place[n] = IsoGrid::Marked(*mScene, *mMaps[8 + n], column, row);
                cell.blocked |= cell.obstacle[n];
            }
        }
    mFigureCell = -1;
    // Comes last, because marking the moves reads the boxes and obstacles of the cells around the
    // figure.
    PlaceFigure(kStartCell);
}

// Wipes the figure and move marks of the whole board before setting new ones, so marks of an
// earlier position cannot linger. A cell off the grid changes nothing and returns 0.
int CSokoban::PlaceFigure(int cell)
{
    if (!mGrid.Contains(cell) || mCells.size() != static_cast<std::size_t>(mGrid.Count()))
        return 0;
    mFigureCell = cell;
    for (SokobanCell& each : mCells)
    {
        each.figure = 0;
        each.move = -1;
    }
    mCells[static_cast<std::size_t>(cell)].figure = 1;
    int marked = 0;
    for (int d = 0; d < 4; ++d)
    {
        int next = mGrid.Neighbour(cell, d);
        if (next < 0 || mCells[static_cast<std::size_t>(next)].blocked)
            continue;
        const SokobanCell& target = mCells[static_cast<std::size_t>(next)];
        bool box = target.box[0] || target.box[1] || target.box[2] || target.box[3];
        // A box in the way can be entered only if it can be pushed on in the same direction. The
        // cell behind it is then the figure's own, which must no longer hold a box.
        if (!box || (BoxMoveMask(next, false) & (2 << d)) != 0)
        {
            mCells[static_cast<std::size_t>(next)].move = d;
            ++marked;
        }
    }
    return marked;
}

// At the board's edge one of the two neighbours is missing, which closes both directions of that
// axis. The structural test looks only ahead; NoCornerFree still needs both ends of an axis, since
// it asks for the opposite direction too.
int CSokoban::BoxMoveMask(int cell, bool structural) const
{
    auto free = [this](int index) {
        const SokobanCell& c = mCells[static_cast<std::size_t>(index)];
        return !c.blocked && !c.box[0] && !c.box[1] && !c.box[2] && !c.box[3];
    };
    int mask = 0;
    for (int d = 0; d < 4; ++d)
    {
        int ahead = mGrid.Neighbour(cell, d);
        int behind = mGrid.Neighbour(cell, (d + 2) % 4);
        if (ahead < 0 || behind < 0)
            continue;
        bool movable =
            structural ? !mCells[static_cast<std::size_t>(ahead)].blocked : free(ahead) && free(behind);
        if (movable)
            mask |= 2 << d;
    }
    return mask;
}

void CSokoban::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (!Live())
        return;
    // The board is only marked here, once the message is closed; the next Draw rebuilds it.
    if (mFailurePending && !mFrame.Host().IsDialogShown())
    {
        mBoardDirty = true;
        mFailurePending = false;
    }
    mClock += elapsed * 0.01f;
    // Stops here when no step runs, so CompleteMove is called once per step, when progress crosses
    // 0. From 1 that takes about 33 units of elapsed.
    if (mFigureStep.progress <= 0)
        return;
    mFigureStep.progress -= elapsed * 0.03f;
    if (mFigureStep.progress > 0)
        return;
    CompleteMove();
}

void CSokoban::CompleteMove()
{
    mFigureStep.progress = 0;
    if (mGrid.Contains(mFigureStep.source))
        mCells[static_cast<std::size_t>(mFigureStep.source)].figure = 0;
    if (mGrid.Contains(mBoxSource) && mGrid.Contains(mBoxDestination))
    {
        // The box already stands in its destination since MouseDown. Its old cell must be emptied
        // before PlaceFigure puts the figure there: a box left behind would count as blocking the
        // next push.
        SokobanCell& source = mCells[static_cast<std::size_t>(mBoxSource)];
        for (std::uint8_t& box : source.box)
            box = 0;
        const SokobanCell& destination = mCells[static_cast<std::size_t>(mBoxDestination)];
        for (int n = 0; n < 4; ++n)
            if (destination.box[n] && destination.place[n])
            {
                mFrame.PlaySound("FOUND");
                break;
            }
    }
    PlaceFigure(mFigureStep.destination);
    mFigureStep = IsoStep();
    mBoxSource = -1;
    mBoxDestination = -1;

    // Each place needs the box of its own number: box 2 on place 3 leaves the board unsolved.
    mSolved = true;
    for (const SokobanCell& cell : mCells)
        for (int n = 0; n < 4; ++n)
            if (cell.place[n] && !cell.box[n])
                mSolved = false;
    if (!mSolved)
    {
        if (HasDeadBox())
        {
            mFrame.Host().ShowDialog(mFrame.GetString("SOKOBAN_FAILED"), -1, false, false, false);
            mFailurePending = true;
        }
        return;
    }
    // PlaceFigure has just marked new moves; without this, arrows would still show on the solved
    // board.
    ClearMoves();
    mFrame.FireScreenHandler("SOLVED");
}

// Looks for a box off its own place that is stuck, in two stages: first by obstacles and the
// board's edge alone, then by the boxes around it. The figure's position plays no part.
bool CSokoban::HasDeadBox() const
{
    for (int cell = 0; cell < mGrid.Count(); ++cell)
        for (int n = 0; n < 4; ++n)
        {
            const SokobanCell& here = mCells[static_cast<std::size_t>(cell)];
            if (!here.box[n] || here.place[n])
                continue;
            if (!NoCornerFree(BoxMoveMask(cell, true)))
                return true;
            if (NoCornerFree(BoxMoveMask(cell, false)))
                continue;
            // Other boxes are in the way here. The box counts as stuck only if at least two boxes
            // touch it and none of those has a free axis; with a single box beside it, it is let
            // pass.
            int boxesBeside = 0;
            bool freed = false;
            for (int d = 0; d < 4 && !freed; ++d)
            {
                int next = mGrid.Neighbour(cell, d);
                if (next < 0)
                    continue;
                const SokobanCell& beside = mCells[static_cast<std::size_t>(next)];
                if (!beside.box[0] && !beside.box[1] && !beside.box[2] && !beside.box[3])
                    continue;
                ++boxesBeside;
                freed = NoCornerFree(BoxMoveMask(next, false));
            }
            if (!freed && boxesBeside >= 2)
                return true;
        }
    return false;
}

void CSokoban::ClearMoves()
{
    for (SokobanCell& cell : mCells)
        cell.move = -1;
}

void CSokoban::MouseMove(int x, int y)
{
    if (Live())
        mButton.Track(x, y);
}

void CSokoban::MouseDown(int x, int y, int)
{
    if (!Live() || mSolved)
        return;
    mButton.Press();
    int sceneX = mFrame.SceneX(x);
    int sceneY = mFrame.SceneY(y);
    int target = -1;
    for (int cell : mGrid.DiagonalOrder())
    {
        // mCells is empty until the first Draw has built the board, and a click can come before
        // that.
        if (static_cast<std::size_t>(cell) >= mCells.size())
            break;
        int direction = mCells[static_cast<std::size_t>(cell)].move;
        if (direction < 0)
            continue;
        Tesk::SceneObject* arrow = mArrows[direction];
        // The four arrow objects are shared by the cells, so each is moved to its cell before its
        // pixels are sampled. The position must match the one Draw uses, or clicks would miss the
        // arrow seen.
        arrow->mX = static_cast<float>(mGrid.AnchorX(cell));
        arrow->mY = static_cast<float>(mGrid.AnchorY(cell) - FrameHeight(*mScene, *arrow) / 2 - 30);
        if (arrow->SamplePixel(sceneX, sceneY, mScene->mSheet.get(), mScene, false) > 0)
        {
            target = cell;
            break;
        }
    }
    if (target < 0)
        return;
    SokobanCell& hit = mCells[static_cast<std::size_t>(target)];
    int direction = hit.move;
    // Turns directions 0, 1, 2, 3 into facings 3, 2, 1, 0.
    mFacing = 3 - direction;
    for (int n = 0; n < 4; ++n)
    {
        int next = mGrid.Neighbour(target, direction);
        if (!hit.box[n] || next < 0)
            continue;
        // PlaceFigure has checked that the cell beyond is free. The box is entered there now but
        // stays in its old cell until CompleteMove.
        mBoxSource = target;
        mBoxDestination = next;
        mCells[static_cast<std::size_t>(next)].box[n] = 1;
        mFrame.PlaySound("SLIDE");
        break;
    }
    mFrame.PlaySound("WW");
    mFigureStep.source = mFigureCell;
    mFigureStep.destination = target;
    hit.figure = 1;
    mFigureStep.progress = 1.0f;
    // With no arrow left to hit, a second click cannot start another step until PlaceFigure marks
    // moves again.
    ClearMoves();
}

void CSokoban::MouseUp(int, int, int)
{
    if (Live() && mButton.Release(false))
        mBoardDirty = true;
}

// Sets only the flag: the boxes stay where they are and no handler is fired here.
bool CSokoban::Skip()
{
    mSolved = true;
    return false;
}

std::string CSokoban::GetInstructions()
{
    return mSolved ? std::string() : mFrame.GetString("SOKOBAN_PUZZLE_INSTRUCTIONS");
}

void CSokoban::Draw(Tesk::Graphics* g)
{
    if (!Live())
        return;
    RebuildBoard();
    // RebuildBoard may just have found the map unusable and emptied mCells, which the loops below
    // index.
    if (!Live())
        return;
    mScene->Draw(g, 0);
    // Must run before the arrow loop, which uses the screen positions DrawCell stores in the
    // cells.
    for (int cell : mGrid.DiagonalOrder())
        DrawCell(g, cell);
    mFront->Draw(g, mScene->mSheet.get(), mScene);
    mFront1->Draw(g, mScene->mSheet.get(), mScene);
    // Swings between 155 and 255, one cycle in about 79 units of elapsed.
    int v = static_cast<int>(std::sin(mClock * 8) * 50 + 205);
    for (int cell : mGrid.DiagonalOrder())
    {
        const SokobanCell& here = mCells[static_cast<std::size_t>(cell)];
        if (here.move < 0)
            continue;
        Tesk::SceneObject* arrow = mArrows[here.move];
        DrawObjectAt(g, mScene, arrow, static_cast<float>(here.screenX),
                     static_cast<float>(here.screenY - FrameHeight(*mScene, *arrow) / 2 - 30));
        // The tint shows from the arrow's next drawing on.
        arrow->mRed = v;
        arrow->mGreen = 0;
        arrow->mBlue = v;
    }
}

void CSokoban::DrawCell(Tesk::Graphics* g, int cell)
{
    SokobanCell& here = mCells[static_cast<std::size_t>(cell)];
    here.screenX = mGrid.AnchorX(cell);
    here.screenY = mGrid.AnchorY(cell);
    auto x = static_cast<float>(here.screenX);
    auto y = static_cast<float>(here.screenY);
    for (int n = 0; n < 4; ++n)
        if (here.place[n] && !here.box[n])
            DrawObjectAt(g, mScene, mPlaces[n], x,
                         y - static_cast<float>(FrameHeight(*mScene, *mPlaces[n]) / 2 + 20));
    // The box borrows the figure's progress, so both slide in step.
    IsoStep boxStep{mBoxSource, mBoxDestination, mFigureStep.progress};
    bool boxMovesHere = boxStep.Moving() && (cell == mBoxSource || cell == mBoxDestination);
    for (int n = 0; n < 4; ++n)
    {
        if (here.box[n] && !here.place[n])
            DrawObjectAt(g, mScene, mBoxFrames[n], x,
                         y - static_cast<float>(FrameHeight(*mScene, *mPlaces[n]) / 2 + 20));
        // During a push both cells hold the box; DrawnAt lets one of them draw it, at the position
        // between the two.
        if (here.box[n])
        {
            float lift = static_cast<float>(FrameHeight(*mScene, *mBoxes[n]) / 2);
            if (!boxMovesHere)
                DrawObjectAt(g, mScene, mBoxes[n], x, y - lift);
            else if (boxStep.DrawnAt(cell))
                DrawObjectAt(g, mScene, mBoxes[n], boxStep.X(mGrid) + 3, boxStep.Y(mGrid) - lift);
        }
        if (here.obstacle[n])
            DrawObjectAt(g, mScene, mObstacles[n], x,
                         y - static_cast<float>(FrameHeight(*mScene, *mObstacles[n]) / 2));
    }
    if (!here.figure)
        return;
    if (!mFigureStep.Moving())
        mFigure.Draw(g, mScene, x, y, mFacing, 0, true);
    else if ((cell == mFigureStep.source || cell == mFigureStep.destination) && mFigureStep.DrawnAt(cell))
        mFigure.Draw(g, mScene, mFigureStep.X(mGrid), mFigureStep.Y(mGrid), mFacing, mFigureStep.progress,
                     true);
}

void CSokoban::DrawOverlay(Tesk::Graphics* g)
{
    if (Live() && !mSolved)
        mButton.Draw(g, false, false);
}
