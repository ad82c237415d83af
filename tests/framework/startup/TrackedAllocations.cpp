/*
 * Replaces the global operator new and delete for the whole binary, passing allocations and
 * releases to the leak tracker on their way to malloc and free. The name decides only whether new
 * blocks are recorded; releases are reported without it.
 */
#include "TrackedAllocations.h"

#include "LeakTracker.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{

// Set by a constant, so it is valid for allocations made before main. Only the pointer is kept, so
// the text must outlive its use here.
const char* gTrackingName = nullptr;
// The tracker allocates its own records: those calls go past the hooks.
thread_local bool gInHook = false;

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which would look like a failure; the tracker still gets the size
    // asked for.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr && gTrackingName != nullptr && !gInHook)
    {
        gInHook = true;
        Tesk::LeakTrackerAdd(block, static_cast<int>(size), gTrackingName, 1);
        gInHook = false;
    }
    return block;
}

void Release(void* block)
{
    if (block != nullptr && !gInHook)
    {
        // Removed before the free: afterwards another thread could be given the same address, and
        // its record would be the one taken out.
        gInHook = true;
        Tesk::LeakTrackerRemove(block);
        gInHook = false;
    }
    std::free(block);
}

} // namespace

namespace StartupTest
{

void TrackAllocationsAs(const char* name)
{
    gTrackingName = name;
}

} // namespace StartupTest

// Every form without an alignment, so that no block goes to one allocator and back to another.
void* operator new(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    // The throwing form must never return null; the nothrow forms hand the null on.
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    Release(block);
}

void operator delete[](void* block) noexcept
{
    Release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
