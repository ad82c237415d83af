/*
 * Reads through a cursor that never passes the end, so Remaining cannot wrap around. The wider
 * integers are assembled byte by byte, whatever the machine's byte order, from zeroed buffers that
 * ReadBytes fills as far as it can.
 */
#include "SceneByteReader.h"

#include <algorithm>
#include <cstring>

namespace Tesk
{

std::uint8_t SceneByteReader::ReadU8()
{
    if (mPos >= mSize)
        return 0;
    return mData[mPos++];
}

std::uint16_t SceneByteReader::ReadU16()
{
    std::uint8_t b[2] = {0, 0};
    ReadBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t SceneByteReader::ReadU32()
{
    std::uint8_t b[4] = {0, 0, 0, 0};
    ReadBytes(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::size_t SceneByteReader::ReadBytes(void* out, std::size_t count)
{
    std::size_t n = std::min(count, Remaining());
    // With nothing left, memcpy is not called, so null data of size 0 is allowed.
    if (n > 0)
        std::memcpy(out, mData + mPos, n);
    mPos += n;
    return n;
}

void SceneByteReader::Skip(std::size_t count)
{
    mPos += std::min(count, Remaining());
}

} // namespace Tesk
