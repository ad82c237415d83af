#include "LargePages.h"

#include <cstdint>

#include <sys/mman.h>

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

} // namespace Platform
