#pragma once
// Memory for big buffers.
//
//   void AdviseLargePages(void* data, size_t bytes)   asks, before the buffer's first touch, that
//                                                      its whole large pages be backed by large
//                                                      pages; a no-op for buffers too small to
//                                                      hold one, and when the system refuses
//   class LargePageAllocator<T>                        a standard allocator that places blocks of a
//                                                      large page or more on large-page bounds,
//                                                      with that advice

#include <cstddef>
#include <new>

namespace Platform
{

// The large page of x86-64. Faulting in a fresh page costs far more than filling it, and one large
// page is faulted in at once in place of 512 small ones.
constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

void AdviseLargePages(void* data, std::size_t bytes);

template <typename T> struct LargePageAllocator
{
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U> LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLargePageBytes)
            return static_cast<T*>(::operator new(bytes));
        void* block = ::operator new(bytes, std::align_val_t(kLargePageBytes));
        AdviseLargePages(block, bytes);
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count)
    {
        if (count * sizeof(T) < kLargePageBytes)
            ::operator delete(block);
        else
            ::operator delete(block, std::align_val_t(kLargePageBytes));
    }

    template <typename U> bool operator==(const LargePageAllocator<U>&) const { return true; }
};

} // namespace Platform
