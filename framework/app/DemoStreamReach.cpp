#include "DemoStreamReach.h"

namespace Tesk
{

namespace
{

// Bits lowest first, as the stream's buffer writes them; every read fails rather than run past
// the end.
class BitWalk
{
public:
    BitWalk(const uint8_t* data, size_t size) : mData(data), mBits(static_cast<uint64_t>(size) * 8) {}

    uint64_t Left() const { return mBits - mPos; }

    bool Read(int count, uint32_t& value)
    {
        if (Left() < static_cast<uint64_t>(count))
            return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++mPos)
            value |= static_cast<uint32_t>(mData[mPos >> 3] >> (mPos & 7) & 1) << i;
        return true;
    }

    bool Skip(uint64_t count)
    {
        if (Left() < count)
            return false;
        mPos += count;
        return true;
    }

    // A signed length (16 or 32 bits), then that many bytes.
    bool SkipCounted(int lengthBits)
    {
        uint32_t length = 0;
        if (!Read(lengthBits, length) || (length >> (lengthBits - 1)) != 0)
            return false;
        return Skip(static_cast<uint64_t>(length) * 8);
    }

    bool RestIsPadding() const
    {
        if (Left() >= 8)
            return false;
        for (uint64_t pos = mPos; pos < mBits; ++pos)
        {
            if ((mData[pos >> 3] >> (pos & 7) & 1) != 0)
                return false;
        }
        return true;
    }

private:
    const uint8_t* mData;
    uint64_t mBits;
    uint64_t mPos = 0;
};

// The payload of a long record; false for an id no writer uses or a payload cut short.
bool SkipLongPayload(BitWalk& walk, uint32_t id)
{
    uint32_t flag = 0;
    switch (id)
    {
    case 0: // mouse position
        return walk.Skip(24);
    case 1:  // activation
    case 14: // file exists
    case 16: // file written
        return walk.Skip(1);
    case 2:  // minimise
    case 3:  // key down
    case 4:  // key up
    case 21: // wheel
        return walk.Skip(8);
    case 5: // character: the wide flag, then 8 or 16 bits
        return walk.Read(1, flag) && walk.Skip(flag != 0 ? 16 : 8);
    case 6:  // close
    case 7:  // mouse entered
    case 8:  // mouse left
    case 9:  // loading done
    case 31: // filler
        return true;
    case 15: // file read: found, then the counted bytes
        return walk.Read(1, flag) && (flag == 0 || walk.SkipCounted(32));
    case 17: // transfer result: id, result code, counted text
        return walk.Skip(40) && walk.SkipCounted(16);
    case 18: // buffer value
        return walk.SkipCounted(32);
    case 19: // string checkpoint
        return walk.SkipCounted(16);
    case 20: // integer checkpoint
    case 22: // wait completed
        return walk.Skip(32);
    case 23: // display mode
        return walk.Skip(16);
    default:
        return false;
    }
}

} // namespace

DemoStreamReach FindDemoStreamReach(const uint8_t* stream, size_t size)
{
    BitWalk walk(stream, size);
    DemoStreamReach reach;
    while (!walk.RestIsPadding())
    {
        uint32_t delta = 0;
        uint32_t shortRecord = 0;
        uint32_t id = 0;
        if (!walk.Read(4, delta) || !walk.Read(1, shortRecord) || !walk.Read(shortRecord != 0 ? 1 : 5, id))
            break;
        const bool payload = shortRecord != 0 ? walk.Skip(id == 0 ? 12 : 4) : SkipLongPayload(walk, id);
        if (!payload)
            break;
        reach.lastUpdate += delta;
        reach.endsWithFiller = shortRecord == 0 && id == 31;
    }
    return reach;
}

} // namespace Tesk
