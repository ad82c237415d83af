// The board puzzles: a figure walked or pushed over the cells of an isometric board.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CLockPuzzle.h"
#include "CMaze.h"
#include "CSokoban.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>

namespace PlayThrough
{
namespace
{

// The figure's cell and each numbered box's cell.
struct Boxes
{
    int figure = -1;
    // Indices into the board's cells; a number with no box on the board stays -1, and the search
    // passes over it.
    std::array<int, 4> boxes{-1, -1, -1, -1};
    // The ordering makes a state usable as a map key. The figure's cell counts too: the same boxes
    // with the figure elsewhere are another state.
    auto operator<=>(const Boxes&) const = default;
};

Boxes SeenBoxes(const CSokoban& board)
{
    Boxes seen;
    seen.figure = board.FigureCell();
    const std::vector<SokobanCell>& cells = board.Cells();
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        for (std::size_t n = 0; n < 4; ++n)
            if (cells[cell].box[n] != 0)
                seen.boxes[n] = static_cast<int>(cell);
    return seen;
}

// The directions to walk, found by a breadth-first search that never pushes a box into a corner
// it cannot leave (which makes the board start again) unless that is its place.
std::vector<int> PlanPushes(const CSokoban& board, const Boxes& start)
{
    const std::vector<SokobanCell>& cells = board.Cells();
    const IsoGrid& grid = board.Grid();
    // Off the board counts as blocked, and that test comes first so that a negative cell is not
    // used as an index.
    auto blocked = [&](int cell) { return cell < 0 || cells[static_cast<std::size_t>(cell)].blocked != 0; };
    // Bit d of the mask says the box could be pushed toward d: the cell ahead is open and the one
    // behind is on the board. Two neighbouring directions both shut make a corner. With walls at 0
    // and 1 in the open, bits 2 and 3 are set (mask 12) and the cell is a corner; with walls at 0
    // and 2, bits 1 and 3 are set (mask 10) and it is not.
    auto cornered = [&](int cell) {
        int mask = 0;
        for (int d = 0; d < 4; ++d)
        {
            int ahead = grid.Neighbour(cell, d);
            // Directions run round the cell, so d + 2 is the opposite one and d + 1 the next side.
            int behind = grid.Neighbour(cell, (d + 2) % 4);
            if (!blocked(ahead) && behind >= 0)
                mask |= 1 << d;
        }
        for (int d = 0; d < 4; ++d)
            if ((mask & (1 << d)) == 0 && (mask & (1 << ((d + 1) % 4))) == 0)
                return true;
        return false;
    };
    auto home = [&](const Boxes& state) {
        for (std::size_t n = 0; n < 4; ++n)
            if (state.boxes[n] >= 0 && cells[static_cast<std::size_t>(state.boxes[n])].place[n] == 0)
                return false;
        return true;
    };
    // Each state reached keeps the state before it and the direction walked; -1 marks the start,
    // where the way back ends.
    std::map<Boxes, std::pair<Boxes, int>> seen{{start, {start, -1}}};
    std::queue<Boxes> queue;
    queue.push(start);
    // The limit bounds time and memory. Running into it gives an empty walk, as does a start with
    // the boxes already home, and the caller takes both as no plan.
    while (!queue.empty() && seen.size() < 200000)
    {
        Boxes state = queue.front();
        queue.pop();
        // States leave the queue in order of steps walked, so the first one home has the shortest
        // walk.
        if (home(state))
        {
            std::vector<int> walk;
            for (Boxes at = state; seen[at].second >= 0; at = seen[at].first)
                walk.insert(walk.begin(), seen[at].second);
            return walk;
        }
        for (int d = 0; d < 4; ++d)
        {
            int next = grid.Neighbour(state.figure, d);
            if (blocked(next))
                continue;
            Boxes after = state;
            after.figure = next;
            // The cell is known to be on the board here, so absent boxes at -1 cannot match.
            auto pushed = std::find(after.boxes.begin(), after.boxes.end(), next);
            if (pushed != after.boxes.end())
            {
                int ahead = grid.Neighbour(next, d);
                std::size_t n = static_cast<std::size_t>(pushed - after.boxes.begin());
                // The blocked test must stay first, as it keeps a negative cell from being used as
                // an index below. A corner is refused only when it is not this box's own place.
                if (blocked(ahead) ||
                    std::find(after.boxes.begin(), after.boxes.end(), ahead) != after.boxes.end() ||
                    (cells[static_cast<std::size_t>(ahead)].place[n] == 0 && cornered(ahead)))
                    continue;
                *pushed = ahead;
            }
            // A state seen before keeps its first entry, which is at least as short a way.
            if (seen.emplace(after, std::pair{state, d}).second)
                queue.push(after);
        }
    }
    return {};
}

// Clicks the arrow the board shows on the cell, where the board draws it.
void ClickArrow(PuzzleHand& hand, const SokobanCell& cell, int direction)
{
    // In the order of the grid's directions, so the number that finds the neighbour cell also
    // picks its arrow.
    static const char* const kArrows[4] = {"ARROW_LEFT", "ARROW_UP", "ARROW_RIGHT", "ARROW_DOWN"};
    Tesk::SceneObject* arrow = FindObject(hand, kArrows[direction]);
    // The click goes half the arrow's height and 30 pixels above the cell's screen point: for a
    // cell at 300 and an arrow 40 high, 300 - 20 - 30 = 250. Without the arrow object the height
    // counts as 0.
    int height = arrow != nullptr ? hand.Scene()->GetFrameHeight(arrow->mFrame) : 0;
    Click(hand, FromScene(hand, static_cast<float>(cell.screenX),
                          static_cast<float>(cell.screenY - height / 2 - 30)));
}

// Plans from the live cells, then clicks the walk through arrow by arrow. True at the end means
// that the moves were made; SolvePuzzle checks for itself whether they solved the board.
bool SolveSokoban(PuzzleHand& hand)
{
    CSokoban* board = Live<CSokoban>(hand);
    if (board == nullptr)
        return false;
    auto arrowsShown = [&] {
        return std::any_of(board->Cells().begin(), board->Cells().end(),
                           [](const SokobanCell& cell) { return cell.move >= 0; });
    };
    // A board that starts again (a box stuck after all) is planned anew.
    for (int plan = 0; plan < 4 && !hand.Solved(); ++plan)
    {
        // The wait also ends when the puzzle is solved, so arrows that do not come may still mean
        // success.
        if (!WaitUntil(hand, arrowsShown, 200))
            return hand.Solved();
        std::vector<int> walk = PlanPushes(*board, SeenBoxes(*board));
        if (walk.empty())
            return false;
        for (int direction : walk)
        {
            // The figure's cell is read afresh for each step. When the cell ahead does not offer
            // this direction, the board no longer follows the plan, and the rest of the walk is
            // dropped for a new one.
            int next = board->Grid().Neighbour(board->FigureCell(), direction);
            if (next < 0 || board->Cells()[static_cast<std::size_t>(next)].move != direction)
                break;
            ClickArrow(hand, board->Cells()[static_cast<std::size_t>(next)], direction);
            WaitUntil(hand, arrowsShown, 200);
            if (hand.Solved())
                return true;
        }
    }
    return true;
}

// The shortest way through the maze's paths, each cell clicked where the board takes a click
// for it (its anchor, 35 pixels up) once the step before has ended.
bool SolveMaze(PuzzleHand& hand)
{
    CMaze* maze = Live<CMaze>(hand);
    // The figure's cell may be negative at first; it serves as an index below, so it must be valid
    // before the search.
    if (maze == nullptr || !WaitUntil(
                               hand, [&] { return maze->FigureCell() >= 0; }, 10))
        return false;
    const IsoGrid& grid = maze->Grid();
    const std::vector<MazeCell>& cells = maze->Cells();
    // The cell each one was reached from: -2 is not reached yet, -1 is the figure's own cell.
    std::vector<int> from(cells.size(), -2);
    std::queue<int> queue;
    from[static_cast<std::size_t>(maze->FigureCell())] = -1;
    queue.push(maze->FigureCell());
    while (!queue.empty())
    {
        int cell = queue.front();
        queue.pop();
        for (int d = 0; d < 4; ++d)
        {
            int next = grid.Neighbour(cell, d);
            if (next < 0 || cells[static_cast<std::size_t>(next)].wall != 0 ||
                from[static_cast<std::size_t>(next)] != -2)
                continue;
            from[static_cast<std::size_t>(next)] = cell;
            queue.push(next);
        }
    }
    // The search has covered what can be reached by now, so an unmarked goal has no way to it.
    if (from[static_cast<std::size_t>(CMaze::kGoalCell)] == -2)
        return false;
    std::vector<int> path;
    // Followed back from the goal and put in front each time, so the path reads forwards. The
    // figure's own cell is left out; a figure on the goal gives an empty path.
    for (int cell = CMaze::kGoalCell; cell != maze->FigureCell(); cell = from[static_cast<std::size_t>(cell)])
        path.insert(path.begin(), cell);
    for (int cell : path)
    {
        Click(hand, FromScene(hand, static_cast<float>(grid.AnchorX(cell)),
                              static_cast<float>(grid.AnchorY(cell) - 35)));
        // The next click waits for the figure to arrive. A step not seen to arrive counts as
        // success only if the puzzle is solved.
        if (!WaitUntil(
                hand, [&] { return maze->FigureCell() == cell; }, 100))
            return hand.Solved();
    }
    return true;
}

// The lock's pieces as the player sees them: the slot of each, in the lock's order.
using Slots = std::vector<std::pair<int, int>>;

// One stroke of the bullet, as the lock takes it: the bullet's nest moves a slot that way when
// the piece there opens toward it and is bigger; the nest's outermost piece stays when it opens
// the way the nest leaves. False when the stroke moves nothing or is taken back.
bool StrokeModel(const std::vector<LockPiece>& pieces, Slots& slots, int dx, int dy)
{
    // The side of the target slot the nest comes in by, as an opening's angle. A stroke to the
    // right enters at 270 and leaves its own slot at 90.
    int entry = dx > 0 ? 270 : dx < 0 ? 90 : dy < 0 ? 180 : 0;
    int exit = (entry + 180) % 360;
    auto [column, row] = slots.front();
    // The slots form a 3 by 3 square; a stroke over its edge is clamped back to the same slot and
    // moves nothing.
    int targetColumn = std::clamp(column + dx, 0, 2);
    int targetRow = std::clamp(row + dy, 0, 2);
    if (targetColumn == column && targetRow == row)
        return false;
    // The first piece listed in the slot, or with after given the first one bigger than that
    // piece. Repeated calls climb through a nest from small to large, which relies on the lock
    // listing its pieces by rising size.
    auto pieceAt = [&](int c, int r, int after) -> int {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (slots[i] == std::pair{c, r} &&
                (after < 0 || pieces[i].size > pieces[static_cast<std::size_t>(after)].size))
                return static_cast<int>(i);
        return -1;
    };
    int largest = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (slots[i] == std::pair{column, row})
            largest = std::max(largest, pieces[i].size);
    int inTarget = pieceAt(targetColumn, targetRow, -1);
    // The piece met must open toward the nest and be bigger than the nest's biggest piece, or the
    // whole stroke fails with the slots untouched.
    if (inTarget >= 0 && (pieces[static_cast<std::size_t>(inTarget)].opening != entry ||
                          pieces[static_cast<std::size_t>(inTarget)].size <= largest))
        return false;
    std::vector<int> moving;
    for (int piece = pieceAt(column, row, -1); piece >= 0; piece = pieceAt(column, row, piece))
        moving.push_back(piece);
    for (std::size_t i = 0; i < moving.size(); ++i)
    {
        // The last piece gathered is the outermost. With sizes 1 and 2 stroked right and size 2
        // opening at 90, size 1 slides out and size 2 stays.
        if (i + 1 == moving.size() && pieces[static_cast<std::size_t>(moving[i])].opening == exit)
            continue;
        slots[static_cast<std::size_t>(moving[i])] = {targetColumn, targetRow};
    }
    return true;
}

// The strokes that bring every key piece into one slot, by a breadth-first search.
bool SolveLock(PuzzleHand& hand)
{
    CLockPuzzle* lock = Live<CLockPuzzle>(hand);
    if (lock == nullptr || lock->Pieces().empty())
        return false;
    const std::vector<LockPiece>& pieces = lock->Pieces();
    // The search stores indices into this list, and the drags below read them back. Each stroke
    // has one axis only, as StrokeModel expects.
    constexpr std::array<std::pair<int, int>, 4> kStrokes = {{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
    // Holds as well with fewer than two key pieces, since there is nothing to compare.
    auto together = [&](const Slots& slots) {
        const std::pair<int, int>* first = nullptr;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].key != 0)
            {
                if (first != nullptr && slots[i] != *first)
                    return false;
                first = &slots[i];
            }
        return true;
    };
    // Slot i belongs to piece i throughout; StrokeModel takes the first as the bullet's.
    Slots start;
    for (const LockPiece& piece : pieces)
        start.emplace_back(piece.column, piece.row);
    std::map<Slots, std::pair<Slots, int>> seen{{start, {start, -1}}};
    std::queue<Slots> queue;
    queue.push(start);
    std::vector<int> strokes;
    bool found = together(start);
    while (!queue.empty() && !found && seen.size() < 100000)
    {
        Slots slots = queue.front();
        queue.pop();
        for (int s = 0; s < 4 && !found; ++s)
        {
            Slots next = slots;
            if (!StrokeModel(pieces, next, kStrokes[static_cast<std::size_t>(s)].first,
                             kStrokes[static_cast<std::size_t>(s)].second) ||
                !seen.emplace(next, std::pair{slots, s}).second)
                continue;
            queue.push(next);
            // Tested as soon as a state is reached; the search goes stroke by stroke outwards, so
            // this is still a shortest answer.
            if (together(next))
            {
                found = true;
                for (Slots at = next; seen[at].second >= 0; at = seen[at].first)
                    strokes.insert(strokes.begin(), seen[at].second);
            }
        }
    }
    if (!found)
        return false;
    // A piece still gliding to its slot would give the next drag a wrong starting point.
    auto resting = [&] {
        return std::none_of(pieces.begin(), pieces.end(), [](const LockPiece& piece) {
            return (piece.object->mFlags & Tesk::FLAG_MOVING_HOME) != 0;
        });
    };
    for (int s : strokes)
    {
        if (!WaitUntil(hand, resting, 200))
            return false;
        // Read again for each stroke, since the bullet moves with the last one. A stroke up from
        // (200, 150) ends at (200, 110), in four moves of 10 pixels.
        Point bullet = ScreenPoint(hand, *pieces.front().object);
        constexpr int kReach = 40;
        Drag(hand, bullet,
             {bullet.x + kReach * kStrokes[static_cast<std::size_t>(s)].first,
              bullet.y + kReach * kStrokes[static_cast<std::size_t>(s)].second},
             4);
    }
    return true;
}

} // namespace

std::vector<SolverEntry> BoardSolvers()
{
    // Both locks share one solver, as it takes the pieces and their places from the live puzzle.
    return {
        {"lock1", &SolveLock},
        {"lock2", &SolveLock},
        {"maze", &SolveMaze},
        {"sokoban", &SolveSokoban},
    };
}

} // namespace PlayThrough
