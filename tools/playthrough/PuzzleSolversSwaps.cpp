// The exchange and slide puzzles: pieces swapped two at a time, or slid one at a time into the
// empty place of a graph, until each stands where it belongs.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CColorSpiders.h"
#include "CColorSwap.h"
#include "CTiles.h"
#include "KivFile.h"
#include "PlaceGraph.h"
#include "SceneObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>

namespace PlayThrough
{
namespace
{

// A row of pieces "1" to count, each put home by exchanging its x (or y) with the piece that
// stands where it belongs.
bool SolveSwapRow(PuzzleHand& hand, int count, bool byY)
{
    // Cutting the coordinate to a whole number lets slightly different positions count as the same
    // place: 212.4 and 212.0 both give 212.
    auto place = [byY](const Tesk::SceneObject& piece) {
        return static_cast<int>(byY ? piece.mY : piece.mX);
    };
    auto home = [byY](const Tesk::SceneObject& piece) {
        return static_cast<int>(byY ? piece.mHomeY : piece.mHomeX);
    };
    // Pieces are settled in number order, so a partner is sought only among the later ones and a
    // settled piece is not disturbed. If the row reads 3, 1, 2, piece 1 changes with 3 to give 1,
    // 3, 2, then piece 2 changes with 3, and piece 3 is home without a turn of its own.
    for (int i = 1; i <= count && !hand.Solved(); ++i)
    {
        Tesk::SceneObject* piece = FindObject(hand, std::to_string(i).c_str());
        if (piece == nullptr)
            return false;
        if (place(*piece) == home(*piece))
            continue;
        for (int j = i + 1; j <= count; ++j)
        {
            Tesk::SceneObject* other = FindObject(hand, std::to_string(j).c_str());
            if (other != nullptr && place(*other) == home(*piece))
            {
                ClickObject(hand, std::to_string(i).c_str());
                ClickObject(hand, std::to_string(j).c_str());
                break;
            }
        }
    }
    // True says that the row was gone through, or that the puzzle was solved on the way. A piece
    // for which no partner was found is left where it stands and does not make the result false.
    return true;
}

bool SolveBookShelf(PuzzleHand& hand)
{
    return SolveSwapRow(hand, 5, false);
}

bool SolveBarLock(PuzzleHand& hand)
{
    return SolveSwapRow(hand, 6, true);
}

// The glass cells: a colouring of the cells' own colours in which no cell shares its colour with
// a neighbour, found by backtracking, then reached by exchanges.
bool SolveColourCells(PuzzleHand& hand)
{
    if (Live<CColorSwap>(hand) == nullptr)
        return false;
    constexpr int kCells = CColorSwap::kCells;
    std::array<Tesk::SceneObject*, kCells> cells{};
    // The three components are packed into one number, so that a colour can be compared at once
    // and serve as a map key: 255, 128, 0 becomes 0xFF8000.
    auto colourOf = [](const Tesk::SceneObject& cell) {
        return cell.mRed << 16 | cell.mGreen << 8 | cell.mBlue;
    };
    // Ordered, so that the same cells always give the same colouring.
    std::map<int, int> left;
    for (int cell = 1; cell <= kCells; ++cell)
    {
        cells[static_cast<std::size_t>(cell - 1)] = FindObject(hand, std::to_string(cell).c_str());
        // Counting the colours present limits the search to colourings that exchanges alone can
        // reach. A cell that is not found keeps a null entry, takes no part in the count and gets
        // no goal.
        if (cells[static_cast<std::size_t>(cell - 1)] != nullptr)
            ++left[colourOf(*cells[static_cast<std::size_t>(cell - 1)])];
    }
    std::array<int, kCells> goal{};
    goal.fill(-1);
    // Neighbours are looked up from both cells, so a link listed by only one of them still counts.
    // Cells without a goal yet hold -1, which matches no colour, and are skipped.
    auto clashes = [&](int cell, int colour) {
        for (int other = 1; other <= kCells; ++other)
        {
            if (goal[static_cast<std::size_t>(other - 1)] != colour)
                continue;
            for (int n : CColorSwap::Neighbours(cell))
                if (n == other)
                    return true;
            for (int n : CColorSwap::Neighbours(other))
                if (n == cell)
                    return true;
        }
        return false;
    };
    // Cells are filled in number order, each taking one from its colour's count. When the later
    // cells cannot be completed, the goal and the count are put back before the next colour is
    // tried; on success goal keeps the full colouring.
    std::function<bool(int)> assign = [&](int cell) {
        if (cell > kCells)
            return true;
        if (cells[static_cast<std::size_t>(cell - 1)] == nullptr)
            return assign(cell + 1);
        for (auto& [colour, count] : left)
        {
            if (count == 0 || clashes(cell, colour))
                continue;
            --count;
            goal[static_cast<std::size_t>(cell - 1)] = colour;
            if (assign(cell + 1))
                return true;
            goal[static_cast<std::size_t>(cell - 1)] = -1;
            ++count;
        }
        return false;
    };
    if (!assign(1))
        return false;
    // Cells before this one already show their goal, so the wanted colour must come from a later
    // cell. One that needs that same colour itself is passed over, since taking it would only move
    // the error. As the goal uses exactly the colours present, a later cell with the colour to
    // spare exists whenever this one is wrong.
    for (int cell = 1; cell <= kCells && !hand.Solved(); ++cell)
    {
        Tesk::SceneObject* object = cells[static_cast<std::size_t>(cell - 1)];
        if (object == nullptr || colourOf(*object) == goal[static_cast<std::size_t>(cell - 1)])
            continue;
        for (int other = cell + 1; other <= kCells; ++other)
        {
            Tesk::SceneObject* source = cells[static_cast<std::size_t>(other - 1)];
            if (source != nullptr && colourOf(*source) == goal[static_cast<std::size_t>(cell - 1)] &&
                colourOf(*source) != goal[static_cast<std::size_t>(other - 1)])
            {
                ClickObject(hand, std::to_string(cell).c_str());
                ClickObject(hand, std::to_string(other).c_str());
                break;
            }
        }
    }
    return true;
}

// Pieces on the places of a graph, 4 bits a place (content + 1).
using Layout = std::uint64_t;

// Contents are stored one higher so that -1 fits as zero. In the layout 0x21, place 0 holds
// content 0 and place 1 holds content 1. Four bits a place allow at most 16 places and contents
// from -1 to 14.
int ContentAt(Layout layout, int place)
{
    return static_cast<int>(layout >> (4 * place) & 0xF) - 1;
}

// The old four bits are cleared before the new ones are merged in, otherwise the two contents
// would mix. The layout passed in is unchanged, so the search can derive several successors from
// one.
Layout WithContent(Layout layout, int place, int content)
{
    return (layout & ~(Layout{0xF} << (4 * place))) | static_cast<Layout>(content + 1) << (4 * place);
}

// The pieces to click, in order, to bring every piece home: a weighted best-first search over the
// layouts (graph distances to each piece's home as the estimate), at most maxLayouts of them.
std::vector<int> FindSlides(const PlaceGraph& graph, int empty, std::size_t maxLayouts)
{
    const int places = static_cast<int>(graph.mPlaces.size());
    // The number of places is longer than any real path between them, so it serves as the mark for
    // a place not reached yet.
    std::vector<std::vector<int>> distance(static_cast<std::size_t>(places),
                                           std::vector<int>(static_cast<std::size_t>(places), places));
    // A breadth-first pass from each place fills one row of the table with the fewest links to
    // every other place. Negative links are skipped as leading nowhere.
    for (int from = 0; from < places; ++from)
    {
        std::queue<int> queue;
        distance[static_cast<std::size_t>(from)][static_cast<std::size_t>(from)] = 0;
        queue.push(from);
        while (!queue.empty())
        {
            int at = queue.front();
            queue.pop();
            for (int link : graph.mPlaces[static_cast<std::size_t>(at)].links)
                if (link >= 0 &&
                    distance[static_cast<std::size_t>(from)][static_cast<std::size_t>(link)] == places)
                {
                    distance[static_cast<std::size_t>(from)][static_cast<std::size_t>(link)] =
                        distance[static_cast<std::size_t>(from)][static_cast<std::size_t>(at)] + 1;
                    queue.push(link);
                }
        }
    }
    // The index is the identity plus one, which leaves room for -1. The empty place gets no home,
    // because the estimate does not count it.
    std::vector<int> homeOf(static_cast<std::size_t>(places + 1), -1);
    for (int place = 0; place < places; ++place)
        if (graph.mPlaces[static_cast<std::size_t>(place)].identity != empty)
            homeOf[static_cast<std::size_t>(graph.mPlaces[static_cast<std::size_t>(place)].identity + 1)] =
                place;
    // The sum is zero exactly when each piece stands on its home, so it also serves as the test
    // for the goal. Two pieces at 1 and 3 links from home give 4.
    auto estimate = [&](Layout layout) {
        int sum = 0;
        for (int place = 0; place < places; ++place)
        {
            int piece = ContentAt(layout, place);
            if (piece != empty)
                sum += distance[static_cast<std::size_t>(place)]
                               [static_cast<std::size_t>(homeOf[static_cast<std::size_t>(piece + 1)])];
        }
        return sum;
    };
    // Records how a layout was first reached: the one before it and the piece that slid. The start
    // has piece -1, which ends the walk back.
    struct Step
    {
        Layout parent;
        int piece;
    };
    struct Open
    {
        int score;
        int steps;
        Layout layout;
        // The comparison is reversed because a priority queue hands out its largest element first,
        // and here the lowest score must come first.
        bool operator<(const Open& other) const { return score > other.score; }
    };
    Layout start = 0;
    for (int place = 0; place < places; ++place)
        start = WithContent(start, place, graph.mPlaces[static_cast<std::size_t>(place)].content);
    std::unordered_map<Layout, Step> seen{{start, {start, -1}}};
    std::priority_queue<Open> open;
    // Tripling the estimate favours layouts near the goal over short routes, so the slides found
    // need not be the fewest. After 5 steps with an estimate of 2 the score is 11, which goes
    // ahead of 2 steps with an estimate of 4, scoring 14.
    open.push({3 * estimate(start), 0, start});
    while (!open.empty() && seen.size() < maxLayouts)
    {
        Open current = open.top();
        open.pop();
        if (estimate(current.layout) == 0)
        {
            std::vector<int> clicks;
            // The walk runs from the goal back to the start, so each piece is put in front to
            // leave the clicks in playing order.
            for (Layout at = current.layout; seen[at].piece >= 0; at = seen[at].parent)
                clicks.insert(clicks.begin(), seen[at].piece);
            return clicks;
        }
        for (int place = 0; place < places; ++place)
        {
            int piece = ContentAt(current.layout, place);
            if (piece == empty)
                continue;
            for (int link : graph.mPlaces[static_cast<std::size_t>(place)].links)
            {
                if (link < 0 || ContentAt(current.layout, link) != empty)
                    continue;
                Layout next = WithContent(WithContent(current.layout, link, piece), place, empty);
                // A layout already seen keeps its first route. This also stops a piece from being
                // slid to and fro without end.
                if (!seen.emplace(next, Step{current.layout, piece}).second)
                    continue;
                open.push({current.steps + 1 + 3 * estimate(next), current.steps + 1, next});
            }
        }
    }
    return {};
}

// Clicks the pieces of the slides found, each once the slide before has ended.
bool Slide(PuzzleHand& hand, const PlaceGraph& graph, int empty,
           const std::function<std::string(int)>& pieceName)
{
    // The whole route is worked out from the graph's contents before the first click, with a
    // million layouts as the limit on time and memory.
    std::vector<int> clicks = FindSlides(graph, empty, 1000000);
    if (clicks.empty())
        return false;
    for (int piece : clicks)
    {
        if (!WaitUntil(
                hand, [&] { return !graph.IsMoving(); }, 300) ||
            !ClickObject(hand, pieceName(piece).c_str()))
            return false;
    }
    return true;
}

bool SolveTiles(PuzzleHand& hand)
{
    CTiles* tiles = Live<CTiles>(hand);
    // Tiles count from 0 and their objects from 1, so tile 0 is clicked as "1"; the empty place
    // holds -1.
    return tiles != nullptr &&
           Slide(hand, tiles->Graph(), -1, [](int tile) { return std::to_string(tile + 1); });
}

bool SolveColourSpiders(PuzzleHand& hand)
{
    CColorSpiders* web = Live<CColorSpiders>(hand);
    // Here 0 is the empty place, so the spiders' numbers go into the names unchanged: spider 3 is
    // "S3".
    return web != nullptr &&
           Slide(hand, web->Graph(), 0, [](int spider) { return "S" + std::to_string(spider); });
}

} // namespace

std::vector<SolverEntry> SwapSolvers()
{
    return {
        {"BookSwap", &SolveBookShelf},         {"elock", &SolveBarLock},
        {"colorswap", &SolveColourCells},      {"tiles", &SolveTiles},
        {"colorspiders", &SolveColourSpiders},
    };
}

} // namespace PlayThrough
