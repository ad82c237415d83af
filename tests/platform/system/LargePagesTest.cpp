#include "LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace
{

// The "THPeligible" line of the mapping that holds address, from /proc/self/smaps; -1 when the
// kernel does not say.
int LargePageEligible(const void* address)
{
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line))
    {
        std::uintptr_t low = 0;
        std::uintptr_t high = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> low >> dash >> high && dash == '-')
            inside = low <= where && where < high;
        else if (inside && line.rfind("THPeligible:", 0) == 0)
            return std::stoi(line.substr(12));
    }
    return -1;
}

// The system's setting for large pages: "always", "madvise" or "never" (the bracketed word).
std::string LargePageSetting()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(file, text);
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']');
    return open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1) : "";
}

TEST(LargePages, BigBlocksLieOnLargePageBoundsAndTakeTheAdvice)
{
    std::vector<std::uint8_t, Platform::LargePageAllocator<std::uint8_t>> big(5 << 20, 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.data()) % Platform::kLargePageBytes, 0u);
    EXPECT_EQ(big.front(), 7);
    EXPECT_EQ(big.back(), 7);
    const std::string setting = LargePageSetting();
    if (setting == "madvise" || setting == "always")
    {
        EXPECT_EQ(LargePageEligible(big.data() + Platform::kLargePageBytes), 1) << setting;
    }

    // Small blocks come from the ordinary heap and grow into big ones.
    std::vector<std::uint32_t, Platform::LargePageAllocator<std::uint32_t>> grown(3, 0xABCDEF01);
    grown.resize(1 << 20, 5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown.data()) % Platform::kLargePageBytes, 0u);
    EXPECT_EQ(grown[2], 0xABCDEF01u);
    EXPECT_EQ(grown.back(), 5u);
}

// Elements made without a value are zero, from the heap, from pages of their own and from large
// pages, also where a freed block that held other bytes is given out again.
TEST(LargePages, BlocksComeZeroed)
{
    for (std::size_t bytes : {std::size_t{4000}, std::size_t{300} << 10, std::size_t{3} << 20})
    {
        for (int round = 0; round < 2; ++round)
        {
            std::vector<std::uint8_t, Platform::LargePageAllocator<std::uint8_t>> block;
            block.resize(bytes);
            EXPECT_EQ(block.front(), 0) << bytes;
            EXPECT_EQ(block[bytes / 2], 0) << bytes;
            EXPECT_EQ(block.back(), 0) << bytes;
            std::memset(block.data(), 0xA5, bytes);
        }
    }
}

TEST(LargePages, OnlyWholeLargePagesInsideTheBufferAreAdvised)
{
    if (LargePageSetting() != "madvise")
        GTEST_SKIP() << "the advice only shows where large pages are given on request";
    const std::size_t bytes = 3 * Platform::kLargePageBytes;
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* base = static_cast<std::uint8_t*>(mapping);
    const auto start = reinterpret_cast<std::uintptr_t>(base) + 4096;
    auto* bound = reinterpret_cast<std::uint8_t*>((start + Platform::kLargePageBytes - 1) &
                                                  ~(Platform::kLargePageBytes - 1));

    // Less than a large page is not advised.
    Platform::AdviseLargePages(base + 4096, Platform::kLargePageBytes - 1);
    EXPECT_EQ(LargePageEligible(bound), 0);
    // From a page in: the large page at the first bound is advised, the memory before it is not.
    Platform::AdviseLargePages(base + 4096, bytes - 4096);
    EXPECT_EQ(LargePageEligible(bound), 1);
    EXPECT_EQ(LargePageEligible(base), 0);
    munmap(mapping, bytes);
}

// A block whose last large page it fills at least half takes that page whole, so that none of it is
// faulted in as small pages; one that fills less keeps small pages there and wastes no memory.
TEST(LargePages, ALastLargePageHalfFilledIsTakenWhole)
{
    const std::string setting = LargePageSetting();
    const std::size_t large = Platform::kLargePageBytes;
    struct Case
    {
        std::size_t bytes;
        bool lastTakenWhole;
    };
    for (const Case& c : {Case{large / 2, true}, Case{large * 3 / 4 + 1, true}, Case{large * 5 / 2, true},
                          Case{large + (64 << 10), false}})
    {
        auto* block = static_cast<std::uint8_t*>(Platform::AllocateZeroedPages(c.bytes));
        ASSERT_NE(block, nullptr) << c.bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % large, 0u) << c.bytes;
        EXPECT_EQ(block[c.bytes - 1], 0) << c.bytes;
        block[c.bytes - 1] = 1;
        if (setting == "madvise")
        {
            EXPECT_EQ(LargePageEligible(block + c.bytes - 1), c.lastTakenWhole ? 1 : 0) << c.bytes;
        }
        else if (setting == "always" && c.lastTakenWhole)
        {
            EXPECT_EQ(LargePageEligible(block + c.bytes - 1), 1) << c.bytes;
        }
        Platform::FreeZeroedPages(block, c.bytes);
    }
}

} // namespace
