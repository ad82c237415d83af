#pragma once

#include <cstddef>
#include <cstdint>

namespace Tesk
{

// Little-endian reads over the bytes of a scene file. A read past the end yields the bytes that
// are there and zeros for the rest, as a short file read into a zeroed buffer would.
class SceneByteReader
{
public:
    SceneByteReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    std::size_t Remaining() const { return mSize - mPos; }
    std::size_t Position() const { return mPos; }

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    // Copies up to count bytes into out; returns the number copied.
    std::size_t ReadBytes(void* out, std::size_t count);
    void Skip(std::size_t count);

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

} // namespace Tesk
