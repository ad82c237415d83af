#pragma once
// Solvers for the puzzles of the demo game's gallery, by pointer input only: each reads the live
// puzzle (and its scene) to choose its moves, as a player reads the screen.

#include <string>

namespace PlayThrough
{

class PuzzleHand;

// Solves the puzzle made by the factory name (as the close-up's PUZZLE step names it, e.g.
// "tiles"); true once the puzzle has reported itself solved, or once the close-up has closed
// (the gears' close-up is finished by a click its script handles). False for a name without a
// solver or a puzzle left unsolved within the solver's budget of moves.
bool SolvePuzzle(const std::string& puzzleName, PuzzleHand& hand);

} // namespace PlayThrough
