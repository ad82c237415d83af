#pragma once
// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, no final XOR: with the start
// value 0xFFFFFFFF the result is the CRC-32/MPEG-2 of the bytes.

#include <cstdint>

namespace Tesk
{

void InitCrc32Table();
uint32_t UpdateCrc32(uint32_t crc, const uint8_t* data, int length);

} // namespace Tesk
