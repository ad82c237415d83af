#pragma once

#include "SwapRow.h"

// Five books on a shelf, put back in order by exchanging their places left and right.
class CBookSwap : public SwapRow
{
public:
    CBookSwap(Tesk::KivFile* scene, PuzzleHost& host);

    bool Skip() override;
};
