#pragma once
// A recursive critical section. Users enter and leave it themselves (or with a scoped lock).

#include "PlatformThreads.h"

namespace Tesk
{

class CriticalSection
{
public:
    void Enter() { mCriticalSection.Enter(); }
    bool TryEnter() { return mCriticalSection.TryEnter(); }
    void Leave() { mCriticalSection.Leave(); }

    Platform::RecursiveLock mCriticalSection;
};

} // namespace Tesk
