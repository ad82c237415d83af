#pragma once
// The solvers of each family of puzzles, gathered by the table.

#include "PuzzleSolverTable.h"

namespace PlayThrough
{

std::vector<SolverEntry> CodeLockSolvers();
std::vector<SolverEntry> SwapSolvers();
std::vector<SolverEntry> ToggleSolvers();
std::vector<SolverEntry> TurningSolvers();
std::vector<SolverEntry> LightSolvers();
std::vector<SolverEntry> BoardSolvers();
std::vector<SolverEntry> BlockSolvers();
std::vector<SolverEntry> DraggingSolvers();
std::vector<SolverEntry> GearSolvers();

} // namespace PlayThrough
