/*
 * Converts a recorded demo between DemoFileContents and the bytes of its file. BuildDemoFile
 * appends the fields in file order, and ParseDemoFile reads them back in the same order through a
 * FieldReader, so a change of layout must be made in both. The marker block carries its own size
 * and is parsed by a second reader confined to it. The record stream comes last without a size, so
 * it is whatever remains, and its records are walked to check them against the declared length.
 */
#include "DemoFile.h"

#include <cstring>

#include "Buffer.h"
#include "DemoStreamReach.h"

namespace Tesk
{

namespace
{

constexpr char INVALID_DEMO_FILE[] = "Invalid demo file.";
constexpr size_t MAX_VERSION_TEXT = 255;
constexpr uint16_t MAX_COUNTED_LENGTH = 32767;

// Reads little-endian fields forward; every read fails rather than run past the end.
class FieldReader
{
public:
    FieldReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // Cannot wrap below zero, because mPos advances only after a check that enough bytes are left.
    size_t Left() const { return mSize - mPos; }

    bool Read32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = static_cast<uint32_t>(mData[mPos]) | static_cast<uint32_t>(mData[mPos + 1]) << 8 |
                static_cast<uint32_t>(mData[mPos + 2]) << 16 | static_cast<uint32_t>(mData[mPos + 3]) << 24;
        mPos += 4;
        return true;
    }

    bool Read16(uint16_t& value)
    {
        if (Left() < 2)
            return false;
        value = static_cast<uint16_t>(mData[mPos] | mData[mPos + 1] << 8);
        mPos += 2;
        return true;
    }

    // Returns a pointer into the caller's data, not a copy, or null without moving when too few
    // bytes are left. Comparing against Left() avoids a sum of position and count that could
    // overflow.
    const uint8_t* Take(size_t count)
    {
        if (Left() < count)
            return nullptr;
        const uint8_t* start = mData + mPos;
        mPos += count;
        return start;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Lowest byte first, as Read32 expects: 0x12345678 is stored as 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The marker block: a count, then per marker its name (16-bit length, the bytes) and update
// count. Each marker takes at least six bytes, which bounds the count before anything is read.
bool ParseMarkers(const uint8_t* data, size_t size, std::list<std::pair<std::string, int>>& markers)
{
    FieldReader reader(data, size);
    uint32_t count = 0;
    // With 20 bytes left, at most 3 markers are accepted (20 / 6), so a damaged count cannot start
    // a huge loop.
    if (!reader.Read32(count) || count > reader.Left() / 6)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t nameLength = 0;
        uint32_t update = 0;
        if (!reader.Read16(nameLength) || nameLength > MAX_COUNTED_LENGTH)
            return false;
        const uint8_t* name = reader.Take(nameLength);
        if (name == nullptr || !reader.Read32(update))
            return false;
        markers.emplace_back(std::string(reinterpret_cast<const char*>(name), nameLength),
                             static_cast<int>(update));
    }
    return true;
}

} // namespace

std::vector<uint8_t> BuildDemoFile(const DemoFileContents& contents)
{
    std::vector<uint8_t> out;
    Put32(out, DEMO_FILE_MAGIC);
    Put32(out, DEMO_FILE_VERSION);
    Put32(out, contents.seed);
    // The length field has two bytes, so longer text is cut to 65535 to keep the field and the
    // bytes after it in agreement. A length of 300 is written as 2C 01.
    size_t textLength = contents.productVersion.size() > 0xFFFF ? 0xFFFF : contents.productVersion.size();
    out.push_back(static_cast<uint8_t>(textLength));
    out.push_back(static_cast<uint8_t>(textLength >> 8));
    out.insert(out.end(), contents.productVersion.begin(), contents.productVersion.begin() + textLength);

    // The block is built apart from the file because its size has to be written before it.
    Buffer block;
    block.WriteInt32(static_cast<int>(contents.markers.size()));
    for (const auto& [name, update] : contents.markers)
    {
        block.WriteCountedString(name);
        block.WriteInt32(update);
    }
    Put32(out, static_cast<uint32_t>(block.GetByteCount()));
    out.insert(out.end(), block.mData.begin(), block.mData.begin() + block.GetByteCount());

    Put32(out, static_cast<uint32_t>(contents.length));
    out.insert(out.end(), contents.stream.begin(), contents.stream.end());
    return out;
}

// Fields go into out as they are read, so after a false return it may be partly filled. Markers
// are appended to the list already there.
bool ParseDemoFile(const uint8_t* data, size_t size, const std::string& productVersion,
                   const std::string& fileName, DemoFileContents& out, std::string& error)
{
    // At the limit of 268435455 bytes the last bit position is still below the int maximum.
    if (size > MAX_DEMO_FILE_BYTES)
    {
        error = INVALID_DEMO_FILE;
        return false;
    }
    FieldReader reader(data, size);
    uint32_t magic = 0;
    uint32_t version = 0;
    uint16_t textLength = 0;
    if (!reader.Read32(magic) || magic != DEMO_FILE_MAGIC || !reader.Read32(version) ||
        !reader.Read32(out.seed) || !reader.Read16(textLength))
    {
        error = INVALID_DEMO_FILE;
        return false;
    }

    // The whole text is skipped; only its first 255 bytes, up to a zero, are compared.
    const uint8_t* text = reader.Take(textLength);
    if (text == nullptr)
    {
        error = INVALID_DEMO_FILE;
        return false;
    }
    // A stored text of "1.0", a zero byte and "beta" compares as "1.0".
    size_t compared = textLength < MAX_VERSION_TEXT ? textLength : MAX_VERSION_TEXT;
    const void* zero = std::memchr(text, 0, compared);
    if (zero != nullptr)
        compared = static_cast<size_t>(static_cast<const uint8_t*>(zero) - text);
    out.productVersion.assign(reinterpret_cast<const char*>(text), compared);
    if (out.productVersion != productVersion)
    {
        error = "This demo file appears to be for '" + out.productVersion + "'";
        return false;
    }

    // The version is compared as signed, so 0xFFFFFFFF counts as -1 and the file is read as having
    // no marker block.
    if (static_cast<int32_t>(version) > 1)
    {
        uint32_t blockSize = 0;
        // The block must leave at least one byte after it: a size of 10 with 10 bytes left is
        // refused.
        if (!reader.Read32(blockSize) || blockSize >= reader.Left())
        {
            error = INVALID_DEMO_FILE;
            return false;
        }
        const uint8_t* block = reader.Take(blockSize);
        if (!ParseMarkers(block, blockSize, out.markers))
        {
            error = INVALID_DEMO_FILE;
            return false;
        }
    }

    uint32_t length = 0;
    // A file that stops right after the length, with no stream, is refused.
    if (!reader.Read32(length) || reader.Left() < 1)
    {
        error = INVALID_DEMO_FILE;
        return false;
    }
    size_t streamSize = reader.Left();
    const uint8_t* stream = reader.Take(streamSize);
    // The declared length must cover every record, and a recording ends with a filler record at
    // its last update: a stream without it there was cut short (or damaged) and would end its
    // replay at no point the recorded run reached.
    const DemoStreamReach reach = FindDemoStreamReach(stream, streamSize);
    // The first test keeps the later cast to int exact. With a declared length of 500, records
    // reaching update 520 are refused here, while records ending at 480 get the more telling
    // message below.
    if (length > INT32_MAX || static_cast<int64_t>(length) < reach.lastUpdate)
    {
        error = INVALID_DEMO_FILE;
        return false;
    }
    if (reach.lastUpdate < static_cast<int64_t>(length) || !reach.endsWithFiller)
    {
        error = "The demo file " + fileName + " is cut short or damaged: its records end before update " +
                std::to_string(length) + ", where its header says the recording ended.";
        return false;
    }
    out.length = static_cast<int>(length);
    out.stream.assign(stream, stream + streamSize);
    return true;
}

} // namespace Tesk
