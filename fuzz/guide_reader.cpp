// The strategy guide reader: any bytes, read into guide pages.
#include "StrategyGuide.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tesk::GuidePages pages;
    Tesk::ParseGuide(reinterpret_cast<const char*>(data), size, pages);
    // Every link stays inside the pages read.
    for (const Tesk::GuideBlock& block : pages.front()->mBlocks)
        if (block.mLink >= static_cast<int>(pages.size()))
            __builtin_trap();
    return 0;
}
