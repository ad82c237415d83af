#pragma once

#include "PlatformThreads.h"

namespace Tesk
{

// Holds a critical section for the life of a local object, so every return path leaves it.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(Platform::RecursiveLock* section) : mSection(section) { mSection->Enter(); }
    ~CriticalSectionLock() { mSection->Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    Platform::RecursiveLock* mSection;
};

} // namespace Tesk
