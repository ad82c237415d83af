#include "PuzzleSolvers.h"

#include "PuzzleSolverMoves.h"
#include "PuzzleSolverTable.h"
#include "SceneText.h"

#include <algorithm>

namespace PlayThrough
{

namespace
{

// The longest a puzzle takes to report after its last move (the computer's granted sign, the
// piano's closing run, falling tiles), in frames.
constexpr int kSettleFrames = 1500;

} // namespace

bool SolvePuzzle(const std::string& puzzleName, PuzzleHand& hand)
{
    const std::vector<SolverEntry>& solvers = Solvers();
    auto found = std::find_if(solvers.begin(), solvers.end(), [&](const SolverEntry& entry) {
        return Tesk::SceneText::EqualsNoCase(puzzleName.c_str(), entry.name);
    });
    if (found == solvers.end() || hand.Puzzle() == nullptr)
        return false;
    if (hand.Solved())
        return true;
    if (!found->solve(hand))
        return false;
    // Most puzzles report; the gears' close-up is finished by its own script, which closes it.
    WaitUntil(
        hand, [&] { return hand.Puzzle() == nullptr; }, kSettleFrames);
    return hand.Solved() || hand.Puzzle() == nullptr;
}

} // namespace PlayThrough
