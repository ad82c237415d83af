/*
 * Joins the families' solver lists into one table, built on the first call and kept for the rest
 * of the run, so the returned reference and its entries stay valid.
 */
#include "PuzzleSolverTable.h"

#include "PuzzleSolverFamilies.h"

namespace PlayThrough
{

const std::vector<SolverEntry>& Solvers()
{
    static const std::vector<SolverEntry> solvers = [] {
        std::vector<SolverEntry> all;
        for (const std::vector<SolverEntry>& family :
             {CodeLockSolvers(), SwapSolvers(), ToggleSolvers(), TurningSolvers(), LightSolvers(),
              BoardSolvers(), BlockSolvers(), DraggingSolvers(), GearSolvers()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return solvers;
}

} // namespace PlayThrough
