#pragma once

#include "ScriptStep.h"

namespace Tesk
{

// A step a DELAY put off; its record is named by position so that it survives moves.
struct DelayedStep
{
    ScriptStep mStep;
    float mSeconds = 0;
    // Index of the record in its list; -1 when it was queued without a record.
    int mRecordIndex = -1;
    // The record's screen; -1 for a global record or none.
    int mScreenIndex = -1;
};

} // namespace Tesk
