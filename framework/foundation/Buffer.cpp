/*
 * Stores a growing byte array that is written and read bit by bit, low bits first, through two
 * independent cursors. Multi-byte values, counted strings and vectors are built on WriteByte and
 * ReadByte, so they work from any bit position, and mBitLength follows the furthest write. Reads
 * past the end give zeros instead of failing, and a count that exceeds the remaining data sends
 * the read cursor to the end. EncodeToText and DecodeFromText carry the written bits through a
 * printable 64-character alphabet.
 */
#include "Buffer.h"

#include "Crc32.h"
#include "TextHelpers.h"

#include <algorithm>
#include <array>

namespace Tesk
{

namespace
{

// A character's place in this string is its six-bit value, so reordering it would change the
// encoded text.
constexpr char TEXT_ALPHABET[] = ".-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The largest count a signed 16-bit prefix can hold; a longer one would read back as negative.
constexpr int MAX_COUNTED_LENGTH = 32767;

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

void Buffer::Reset()
{
    mData.clear();
    mBitLength = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

// Null data or a length of zero or less empties the buffer. The cursors stay where they were,
// unlike after Reset.
void Buffer::SetData(const uint8_t* data, int length)
{
    if (data == nullptr || length <= 0)
        mData.clear();
    else
        mData.assign(data, data + length);
    mBitLength = static_cast<int>(mData.size()) * 8;
}

void Buffer::SetData(const std::vector<uint8_t>& data)
{
    mData = data;
    mBitLength = static_cast<int>(mData.size()) * 8;
}

// The sum covers the stored bytes whole, including the unused high bits of a partly written last
// byte, and ignores both cursors.
uint32_t Buffer::GetChecksum(uint32_t seed) const
{
    return UpdateCrc32(seed, mData.data(), static_cast<int>(mData.size()));
}

void Buffer::RaiseLength()
{
    if (mWriteBitPos > mBitLength)
        mBitLength = mWriteBitPos;
}

void Buffer::WriteByte(uint8_t value)
{
    // At shift 3 the value's low five bits fill the top of the current byte and its high three
    // start a new one.
    int shift = mWriteBitPos % 8;
    if (shift == 0)
    {
        mData.push_back(value);
    }
    else
    {
        size_t index = static_cast<size_t>(mWriteBitPos / 8);
        // SetData may have left the write position beyond shorter data.
        if (index >= mData.size())
            mData.resize(index + 1);
        // Or-ing works because the bits above the write position are still zero in a byte that
        // writing itself began.
        mData[index] |= static_cast<uint8_t>(value << shift);
        mData.push_back(static_cast<uint8_t>(value >> (8 - shift)));
    }
    mWriteBitPos += 8;
    RaiseLength();
}

void Buffer::WriteBits(int value, int bitCount)
{
    for (int i = 0; i < bitCount && i < 32; ++i)
    {
        // A fresh zero byte is added at each byte border, so zero bits need no store of their own
        // and just move the cursor.
        if (mWriteBitPos % 8 == 0)
            mData.push_back(0);
        if ((static_cast<uint32_t>(value) >> i) & 1u)
        {
            size_t index = static_cast<size_t>(mWriteBitPos / 8);
            if (index >= mData.size())
                mData.resize(index + 1);
            mData[index] |= static_cast<uint8_t>(1u << (mWriteBitPos % 8));
        }
        ++mWriteBitPos;
    }
    RaiseLength();
}

void Buffer::WriteBool(bool value)
{
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteInt16(short value)
{
    WriteByte(static_cast<uint8_t>(value));
    WriteByte(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
}

void Buffer::WriteInt32(int value)
{
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

void Buffer::WriteBytes(const uint8_t* data, int length)
{
    for (int i = 0; i < length; ++i)
        WriteByte(data[i]);
}

// Text beyond the limit is cut off. The count is in bytes, and it follows the current bit position
// without alignment.
void Buffer::WriteCountedString(const std::string& text)
{
    int length = static_cast<int>(std::min<size_t>(text.size(), MAX_COUNTED_LENGTH));
    WriteInt16(static_cast<short>(length));
    WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), length);
}

void Buffer::WriteCountedUtf8(const std::wstring& text)
{
    // ReadCountedUtf8 rounds its cursor up in the same way, so both sides must skip the same
    // padding bits.
    mWriteBitPos = (mWriteBitPos + 7) / 8 * 8;
    // This counts characters, not encoded bytes, so the reader has to decode to find where the
    // text ends.
    int count = static_cast<int>(std::min<size_t>(text.size(), MAX_COUNTED_LENGTH));
    WriteInt16(static_cast<short>(count));
    for (int i = 0; i < count; ++i)
    {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // Anything above 0xFFFF becomes the replacement character, which keeps every character
        // within three bytes.
        if (c > 0xFFFF)
            c = 0xFFFD;
        if (c < 0x80)
        {
            WriteByte(static_cast<uint8_t>(c));
        }
        else if (c < 0x800)
        {
            // For example 0xE9 becomes 0xC3 0xA9.
            WriteByte(static_cast<uint8_t>(0xC0 | (c >> 6)));
            WriteByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        }
        else
        {
            WriteByte(static_cast<uint8_t>(0xE0 | (c >> 12)));
            WriteByte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            WriteByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        }
    }
}

void Buffer::WriteByteVector(const std::vector<uint8_t>& bytes)
{
    WriteInt32(static_cast<int>(bytes.size()));
    WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
}

void Buffer::WriteTextLine(const std::string& line)
{
    WriteBytes(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
    WriteByte('\r');
    WriteByte('\n');
}

uint8_t Buffer::ReadByte()
{
    size_t index = static_cast<size_t>(mReadBitPos / 8);
    // An unaligned read needs the following byte as well, hence the rounding up. At the end it
    // returns 0 and leaves the cursor in place.
    if (static_cast<size_t>((mReadBitPos + 7) / 8) >= mData.size())
        return 0;
    int shift = mReadBitPos % 8;
    uint8_t value = shift == 0
                        ? mData[index]
                        : static_cast<uint8_t>((mData[index] >> shift) | (mData[index + 1] << (8 - shift)));
    mReadBitPos += 8;
    return value;
}

int Buffer::ReadBits(int bitCount, bool signExtend)
{
    uint32_t result = 0;
    int lastBit = 0;
    for (int i = 0; i < bitCount && i < 32; ++i)
    {
        size_t index = static_cast<size_t>(mReadBitPos / 8);
        if (index >= mData.size())
            break;
        lastBit = (mData[index] >> (mReadBitPos % 8)) & 1;
        result |= static_cast<uint32_t>(lastBit) << i;
        ++mReadBitPos;
    }
    // The last bit read acts as the sign: reading 101 with a bitCount of 3 gives 5, and filling
    // the bits above makes it -3. The test for 32 avoids an undefined full-width shift.
    if (signExtend && lastBit != 0 && bitCount < 32)
        result |= ~0u << bitCount;
    return static_cast<int>(result);
}

bool Buffer::ReadBool()
{
    return ReadByte() != 0;
}

short Buffer::ReadInt16()
{
    // Two separate statements fix the order of the reads; within one expression it would be
    // unspecified.
    uint16_t low = ReadByte();
    uint16_t high = ReadByte();
    return static_cast<short>(low | (high << 8));
}

int Buffer::ReadInt32()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int>(value);
}

void Buffer::ReadBytes(uint8_t* out, int length)
{
    for (int i = 0; i < length; ++i)
        out[i] = ReadByte();
}

int Buffer::BytesLeftToRead() const
{
    // A partly read byte counts as used, which matches the number of whole bytes ReadByte can
    // still deliver from this position.
    int left = static_cast<int>(mData.size()) - (mReadBitPos + 7) / 8;
    return left > 0 ? left : 0;
}

void Buffer::SkipToEnd()
{
    // Taking the larger value keeps the cursor from moving backwards.
    mReadBitPos = std::max(mReadBitPos, mBitLength);
}

std::string Buffer::ReadCountedString()
{
    int count = ReadInt16();
    if (count == 0)
        return std::string();
    // Checking before the allocation keeps a damaged count from reserving memory for data that is
    // not there.
    if (count < 0 || count > BytesLeftToRead())
    {
        SkipToEnd();
        return std::string();
    }
    std::string text(static_cast<size_t>(count), '\0');
    ReadBytes(reinterpret_cast<uint8_t*>(text.data()), count);
    return text;
}

std::wstring Buffer::ReadCountedUtf8()
{
    mReadBitPos = (mReadBitPos + 7) / 8 * 8;
    int count = ReadInt16();
    std::wstring text;
    int start = mReadBitPos / 8;
    int end = std::min(GetByteCount(), static_cast<int>(mData.size()));
    if (start >= end)
        return text;
    const char* begin = reinterpret_cast<const char*>(mData.data()) + start;
    const char* cursor = begin;
    for (int i = 0; i < count; ++i)
    {
        wchar_t c;
        if (DecodeUtf8Char(&cursor, end - start - static_cast<int>(cursor - begin), &c) == 0)
            break;
        text += c;
    }
    // The cursor passes the bytes the decoder consumed, so it stops early if decoding did.
    mReadBitPos += static_cast<int>(cursor - begin) * 8;
    return text;
}

void Buffer::ReadByteVector(std::vector<uint8_t>& out)
{
    out.clear();
    int count = ReadInt32();
    if (count < 0 || count > BytesLeftToRead())
    {
        SkipToEnd();
        return;
    }
    out.resize(static_cast<size_t>(count));
    ReadBytes(out.data(), count);
}

std::string Buffer::ReadTextLine()
{
    std::string line;
    for (;;)
    {
        uint8_t c = ReadByte();
        // ReadByte gives 0 at the end of the data, which also ends this loop. An empty line and
        // the end therefore both return an empty string.
        if (c == 0 || c == '\n')
            break;
        if (c != '\r')
            line += static_cast<char>(c);
    }
    return line;
}

std::wstring Buffer::DecodeUtf8Text() const
{
    std::wstring text;
    int length = std::min(GetByteCount(), static_cast<int>(mData.size()));
    const char* begin = reinterpret_cast<const char*>(mData.data());
    const char* cursor = begin;
    wchar_t c;
    while (cursor - begin < length &&
           DecodeUtf8Char(&cursor, length - static_cast<int>(cursor - begin), &c) != 0)
        text += c;
    // A leading byte order mark is not part of the text.
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    return text;
}

std::string Buffer::EncodeToText()
{
    // ReadBits does the splitting, so the caller's read position is set aside and restored
    // afterwards.
    int savedRead = mReadBitPos;
    mReadBitPos = 0;
    std::string text = FormatString("%08X", static_cast<unsigned>(mWriteBitPos));
    // Rounded up to whole characters: the single byte 0x41 has 8 bits and gives two, so the text
    // is "00000008--".
    int characters = (mWriteBitPos + 5) / 6;
    text.reserve(text.size() + static_cast<size_t>(characters));
    for (int i = 0; i < characters; ++i)
        text += TEXT_ALPHABET[ReadBits(6, false) & 63];
    mReadBitPos = savedRead;
    return text;
}

void Buffer::DecodeFromText(const std::string& text)
{
    Reset();
    // Without the full eight-digit bit count the buffer stays empty.
    if (text.size() < 8)
        return;
    uint32_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 4) | static_cast<uint32_t>(HexDigitValue(text[i]));

    static const auto table = [] {
        std::array<int, 256> values;
        values.fill(-1);
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(TEXT_ALPHABET[i])] = i;
        // A plus sign is accepted as a second spelling of the value 0, beside the dot.
        values['+'] = 0;
        return values;
    }();
    for (size_t i = 8; i < text.size() && bits > 0; ++i)
    {
        // The last character may carry fewer than six bits; writing all six would make the buffer
        // longer than the stated bit count.
        int count = bits < 6 ? static_cast<int>(bits) : 6;
        WriteBits(table[static_cast<unsigned char>(text[i])], count);
        bits -= static_cast<uint32_t>(count);
    }
    RewindRead();
}

int BitsNeeded(int value, bool withSign)
{
    // The complement maps -1 to 0 and -8 to 7, so -8 needs 3 bits plus the sign, and 5 also needs
    // 4 with its sign.
    uint32_t magnitude = static_cast<uint32_t>(value < 0 ? ~value : value);
    int bits = 0;
    while (bits < 31 && magnitude >= (1u << bits))
        ++bits;
    return withSign ? bits + 1 : bits;
}

} // namespace Tesk
