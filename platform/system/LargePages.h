#pragma once
// Memory for big buffers.
//
//   void AdviseLargePages(void* data, size_t bytes)   asks, before the buffer's first touch, that
//                                                      its whole large pages be backed by large
//                                                      pages; a no-op for buffers too small to
//                                                      hold one, and when the system refuses
//   void* AllocateZeroedPages(size_t bytes)            fresh zeroed pages of their own, on
//   void FreeZeroedPages(void* block, size_t bytes)    large-page bounds with that advice when
//                                                      half a large page or more (a last large
//                                                      page half used is taken whole); null when
//                                                      the system has none
//   class LargePageAllocator<T>                        a standard allocator of zeroed blocks, the
//                                                      big ones such pages; elements made without
//                                                      a value are the zeroes already there

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Platform
{

// The large page of x86-64. Faulting in a fresh page costs far more than filling it, and one large
// page is faulted in at once in place of 512 small ones.
constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

void AdviseLargePages(void* data, std::size_t bytes);
void* AllocateZeroedPages(std::size_t bytes);
void FreeZeroedPages(void* block, std::size_t bytes);

// From this size on a block takes pages of its own; under AddressSanitizer every block comes from
// the heap instead, where a reach past its end is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kOwnPagesBytes = static_cast<std::size_t>(-1);
#else
constexpr std::size_t kOwnPagesBytes = std::size_t(64) << 10;
#endif

// A block of its own pages is never written before its user draws on it: they come zeroed from the
// system and are faulted in by that first drawing, not by a clearing pass before it.
template <typename T> struct LargePageAllocator
{
    static_assert(std::is_trivial_v<T>, "elements made without a value are the block's zeroes");
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U> LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= kOwnPagesBytes)
        {
            void* block = AllocateZeroedPages(bytes);
            if (block == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(block);
        }
        if (bytes < kLargePageBytes)
            return static_cast<T*>(std::memset(::operator new(bytes), 0, bytes));
        void* block = ::operator new(bytes, std::align_val_t(kLargePageBytes));
        AdviseLargePages(block, bytes);
        return static_cast<T*>(std::memset(block, 0, bytes));
    }

    void deallocate(T* block, std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= kOwnPagesBytes)
            FreeZeroedPages(block, bytes);
        else if (bytes < kLargePageBytes)
            ::operator delete(block);
        else
            ::operator delete(block, std::align_val_t(kLargePageBytes));
    }

    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const LargePageAllocator<U>&) const { return true; }
};

} // namespace Platform
