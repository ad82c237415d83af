#pragma once
// The solvers by factory name, each family in a file of its own.

#include "PuzzleHand.h"

#include <vector>

namespace PlayThrough
{

struct SolverEntry
{
    const char* name;
    bool (*solve)(PuzzleHand& hand);
};

// Every solver, gathered from the families.
const std::vector<SolverEntry>& Solvers();

} // namespace PlayThrough
