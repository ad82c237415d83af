// The boards of sliding blocks: each block slides along one axis until it meets a block or the
// board's edge, and "BLOCK_1" must reach the exit on the right.
#include "PuzzleSolverFamilies.h"
#include "PuzzleSolverMoves.h"

#include "CBarnDoor.h"
#include "CBricks.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <cmath>
#include <cstring>
#include <map>
#include <queue>

namespace PlayThrough
{
namespace
{

struct Block
{
    Tesk::SceneObject* object;
    bool horizontal;
    int halfWidth;
    int halfHeight;
};

// Each block's place along its axis.
using Places = std::vector<int>;

// How far a block can slide from where it stands: the board's limits narrowed by every block
// across its way (whose band counts 6 pixels short on each side, as touching blocks pass).
std::pair<int, int> Range(const std::vector<Block>& blocks, const Places& places, std::size_t moving,
                          const SlideLimits& limits)
{
    const Block& own = blocks[moving];
    auto along = [&](std::size_t i) { return places[i]; };
    auto across = [&](std::size_t i) {
        return static_cast<int>(blocks[i].horizontal ? blocks[i].object->mY : blocks[i].object->mX);
    };
    auto positionA = [&](std::size_t i, bool horizontal) {
        if (blocks[i].horizontal == horizontal)
            return along(i);
        return across(i);
    };
    auto positionB = [&](std::size_t i, bool horizontal) {
        if (blocks[i].horizontal == horizontal)
            return across(i);
        return along(i);
    };
    int lower = own.horizontal ? limits.horizontalLower : limits.verticalLower;
    int upper =
        own.horizontal ? (moving == 0 ? limits.exitUpper : limits.horizontalUpper) : limits.verticalUpper;
    int ownA = positionA(moving, own.horizontal);
    int ownB = positionB(moving, own.horizontal);
    int ownHalfB = own.horizontal ? own.halfHeight : own.halfWidth;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        if (i == moving)
            continue;
        int otherA = positionA(i, own.horizontal);
        int otherB = positionB(i, own.horizontal);
        int otherHalfA = own.horizontal ? blocks[i].halfWidth : blocks[i].halfHeight;
        int otherHalfB = own.horizontal ? blocks[i].halfHeight : blocks[i].halfWidth;
        if (otherB - otherHalfB + 6 > ownB + ownHalfB || otherB + otherHalfB - 6 < ownB - ownHalfB)
            continue;
        if (otherA > ownA)
            upper = std::min(upper, otherA - otherHalfA);
        else if (otherA < ownA)
            lower = std::max(lower, otherA + otherHalfA);
    }
    int half = own.horizontal ? own.halfWidth : own.halfHeight;
    return {lower + half, upper - half};
}

// The slides (block, place) that free the way to the exit, found by a breadth-first search over
// slides to either end of a block's range, the last one "BLOCK_1" into the exit.
bool SolveBlocks(PuzzleHand& hand, const SlideLimits& limits)
{
    Tesk::KivFile* scene = hand.Scene();
    std::vector<Block> blocks;
    Tesk::SceneObject* key = FindObject(hand, "BLOCK_1");
    if (key == nullptr)
        return false;
    // The key first: its range ends at the exit.
    blocks.push_back({key, false, 0, 0});
    for (unsigned i = 0; i < scene->mObjects.size(); ++i)
        if (std::strncmp(scene->GetObjectName(i), "BLOCK", 5) == 0 && scene->mObjects[i].get() != key)
            blocks.push_back({scene->mObjects[i].get(), false, 0, 0});
    Places start;
    for (Block& block : blocks)
    {
        int width = scene->GetFrameWidth(block.object->mFrame);
        int height = scene->GetFrameHeight(block.object->mFrame);
        block.horizontal = width > height;
        block.halfWidth = width / 2;
        block.halfHeight = height / 2;
        start.push_back(static_cast<int>(block.horizontal ? block.object->mX : block.object->mY));
    }
    auto atExit = [&](const Places& places) {
        return blocks.front().horizontal &&
               Range(blocks, places, 0, limits).second == limits.exitUpper - blocks.front().halfWidth;
    };
    std::map<Places, std::pair<Places, std::pair<std::size_t, int>>> seen{{start, {start, {0, -1}}}};
    std::queue<Places> queue;
    queue.push(start);
    Places goal;
    bool found = atExit(start);
    if (found)
        goal = start;
    while (!queue.empty() && !found && seen.size() < 100000)
    {
        Places places = queue.front();
        queue.pop();
        for (std::size_t i = 0; i < blocks.size() && !found; ++i)
        {
            auto [low, high] = Range(blocks, places, i, limits);
            for (int place : {low, high})
            {
                Places next = places;
                next[i] = place;
                if (place == places[i] || !seen.emplace(next, std::pair{places, std::pair{i, place}}).second)
                    continue;
                queue.push(next);
                if (atExit(next))
                {
                    found = true;
                    goal = next;
                    break;
                }
            }
        }
    }
    if (!found)
        return false;
    std::vector<std::pair<std::size_t, int>> slides;
    for (Places at = goal; seen[at].second.second >= 0; at = seen[at].first)
        slides.insert(slides.begin(), seen[at].second);
    slides.emplace_back(0, limits.exitUpper - blocks.front().halfWidth);
    for (const auto& [i, place] : slides)
    {
        const Block& block = blocks[i];
        Point from = ScreenPoint(hand, *block.object);
        int now = static_cast<int>(std::lround(block.horizontal ? block.object->mX : block.object->mY));
        // A pixel past the end on the last step only, so that the exit is met once.
        int reach = place - now + (place > now ? 1 : -1);
        Point to = block.horizontal ? Point{from.x + reach, from.y} : Point{from.x, from.y + reach};
        Drag(hand, from, to);
        if (hand.Solved())
            return true;
    }
    return true;
}

bool SolveBarnDoor(PuzzleHand& hand)
{
    return dynamic_cast<CBarnDoor*>(hand.Puzzle()) != nullptr && SolveBlocks(hand, CBarnDoor::kLimits);
}

bool SolveBricks(PuzzleHand& hand)
{
    return dynamic_cast<CBricks*>(hand.Puzzle()) != nullptr && SolveBlocks(hand, CBricks::kLimits);
}

} // namespace

std::vector<SolverEntry> BlockSolvers()
{
    return {
        {"barndoor", &SolveBarnDoor},
        {"bricks", &SolveBricks},
    };
}

} // namespace PlayThrough
