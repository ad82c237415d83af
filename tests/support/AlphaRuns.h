#pragma once
// The alpha runs of a row as a memory image keeps them: for each pixel the length, at most 255,
// of the run from it on of pixels that are all transparent, all opaque or all in between.

#include <cstdint>
#include <vector>

namespace TeskTest
{

inline std::vector<std::uint8_t> AlphaRuns(const std::vector<std::uint32_t>& row)
{
    const auto classOf = [](std::uint32_t p) {
        const std::uint32_t a = p >> 24;
        return a == 0 ? 0 : (a == 255 ? 1 : 2);
    };
    std::vector<std::uint8_t> runs(row.size());
    int run = 0;
    for (std::size_t i = row.size(); i-- > 0;)
    {
        run = i + 1 < row.size() && classOf(row[i]) == classOf(row[i + 1]) ? run + 1 : 1;
        runs[i] = static_cast<std::uint8_t>(run > 255 ? 255 : run);
    }
    return runs;
}

} // namespace TeskTest
