/*
 * Folds bytes into a running CRC through a 256-entry table, one lookup per byte. As nothing is
 * applied at the end, a result passed back in as crc continues over the next block.
 */
#include "Crc32.h"

#include <array>

namespace Tesk
{

namespace
{

// Built once, on first use, safely from any thread.
const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> built{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            // For i = 1 the bit reaches the top after seven shifts, and the eighth gives
            // 0x04C11DB7.
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
            built[i] = value;
        }
        return built;
    }();
    return table;
}

} // namespace

void InitCrc32Table()
{
    CrcTable();
}

uint32_t UpdateCrc32(uint32_t crc, const uint8_t* data, int length)
{
    const std::array<uint32_t, 256>& table = CrcTable();
    for (int i = 0; i < length; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

} // namespace Tesk
