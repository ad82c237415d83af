#include "LargePages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{

void AdviseLargePages(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kLargePage = kLargePageBytes;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    if (data == nullptr || bytes < kLargePage || start > UINTPTR_MAX - bytes)
        return;
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    // Only whole large pages inside the buffer: the advice never reaches memory beside it. Refusal
    // leaves small pages, which work the same.
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

namespace
{

std::size_t WholePages(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes > SIZE_MAX - page ? 0 : (bytes + page - 1) / page * page;
}

// The length mapped for a block of its own. Its last large page is taken whole when the block
// fills at least half of it: faulting in the small pages of that half costs far more than the
// memory left unused.
std::size_t MappedLength(std::size_t bytes)
{
    const std::size_t length = WholePages(bytes);
    const std::size_t tail = length % kLargePageBytes;
    if (tail < kLargePageBytes / 2 || length > SIZE_MAX - kLargePageBytes)
        return length;
    return length - tail + kLargePageBytes;
}

} // namespace

void* AllocateZeroedPages(std::size_t bytes)
{
    const std::size_t length = MappedLength(bytes);
    const std::size_t slack = length >= kLargePageBytes ? kLargePageBytes : 0;
    if (length == 0 || length > SIZE_MAX - slack)
        return nullptr;
    // Mapped longer by a large page when it is to hold one, then cut to the large-page bound inside.
    void* mapping = mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    if (slack == 0)
        return mapping;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t first = (start + kLargePageBytes - 1) & ~(std::uintptr_t{kLargePageBytes} - 1);
    if (first > start)
        munmap(mapping, first - start);
    const std::uintptr_t end = start + length + slack;
    if (end > first + length)
        munmap(reinterpret_cast<void*>(first + length), end - (first + length));
    AdviseLargePages(reinterpret_cast<void*>(first), length);
    return reinterpret_cast<void*>(first);
}

void FreeZeroedPages(void* block, std::size_t bytes)
{
    if (block != nullptr)
        munmap(block, MappedLength(bytes));
}

} // namespace Platform
