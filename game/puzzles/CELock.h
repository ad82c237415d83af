#pragma once

#include "SwapRow.h"

// Six metal bars behind a door, put back in order by exchanging their heights; the door must be
// open (its "DOOR_CLOSED" picture hidden) before the bars can be touched.
class CELock : public SwapRow
{
public:
    CELock(Tesk::KivFile* scene, PuzzleHost& host);

private:
    Tesk::SceneObject* mDoorClosed;

    bool IsLocked() const override;
};
