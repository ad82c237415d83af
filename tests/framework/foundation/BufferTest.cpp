/*
 * Checks a bit-level buffer by writing values, comparing the raw bytes and reading them back,
 * along with the CRC-32 routine and the bit-count helper. Writing and reading keep separate bit
 * positions over the same bytes, so a test can read right after writing without a rewind. The
 * bytes carry no type marks, so reads must follow the order and widths of the writes. Hand-made
 * bytes given through SetData pin down what damaged or cut input gives.
 */
#include "Buffer.h"

#include "Crc32.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

std::vector<uint8_t> Bytes(const Buffer& buffer)
{
    return buffer.mData;
}

TEST(BufferTest, UnalignedBitsAndBytes)
{
    Buffer buffer;
    // Earlier values take the lower bits: 5 is 101, and the 0xFF after it fills bits 3 to 10. That
    // makes 11111101 and 00000111, so 11 bits occupy 2 bytes.
    buffer.WriteBits(5, 3);
    buffer.WriteByte(0xFF);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(buffer.GetBitCount(), 11);
    EXPECT_EQ(buffer.GetByteCount(), 2);
    EXPECT_EQ(buffer.ReadBits(3, false), 5);
    EXPECT_EQ(buffer.ReadByte(), 0xFF);
    EXPECT_TRUE(buffer.IsReadAtEnd());
    EXPECT_FALSE(buffer.IsReadPastEnd());
}

TEST(BufferTest, SignExtension)
{
    Buffer buffer;
    buffer.WriteBits(6, 3);
    // In three bits 6 is 110; with the top bit taken as the sign it is 6 - 8 = -2.
    EXPECT_EQ(buffer.ReadBits(3, true), -2);
    buffer.RewindRead();
    EXPECT_EQ(buffer.ReadBits(3, false), 6);
}

TEST(BufferTest, LittleEndianIntegers)
{
    Buffer buffer;
    buffer.WriteInt32(0x12345678);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(buffer.ReadInt32(), 0x12345678);
    Buffer minus;
    const uint8_t ff[] = {0xFF, 0xFF};
    minus.SetData(ff, 2);
    EXPECT_EQ(minus.ReadInt16(), -1);
    EXPECT_EQ(minus.ReadInt32(), 0); // past the end: zeros
}

TEST(BufferTest, CountedStrings)
{
    Buffer buffer;
    buffer.WriteCountedString("abc");
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{3, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(buffer.ReadCountedString(), "abc");

    Buffer zero;
    zero.WriteInt16(0);
    zero.WriteByte('x');
    EXPECT_EQ(zero.ReadCountedString(), "");
    EXPECT_EQ(zero.ReadByte(), 'x');
}

TEST(BufferTest, LongCountedStringIsCutSoCountAndBytesAgree)
{
    Buffer buffer;
    buffer.WriteCountedString(std::string(40000, 'q'));
    buffer.WriteByte('!');
    // The count is a signed 16-bit number, so the text is cut to 32767 characters. If all 40000
    // were written under that count, the ReadByte below would give a 'q'.
    EXPECT_EQ(buffer.GetByteCount(), 2 + 32767 + 1);
    EXPECT_EQ(buffer.ReadCountedString(), std::string(32767, 'q'));
    EXPECT_EQ(buffer.ReadByte(), '!');
}

TEST(BufferTest, BadCountsGiveEmptyResultsAndMoveToTheEnd)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool vector;
    };
    const Case cases[] = {
        {{0xFF, 0xFF, 'a', 'b'}, false},        // negative count
        {{0x10, 0x00, 'a', 'b'}, false},        // more than the bytes left
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, true}, // negative vector count
        {{0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, true}, // two gigabytes promised, two bytes held
        {{0x03, 0x00, 0x00, 0x00, 1, 2}, true}, // one byte short
    };
    for (const Case& c : cases)
    {
        Buffer buffer;
        buffer.SetData(c.bytes);
        if (c.vector)
        {
            // Filled beforehand, to show that a refused count clears the caller's vector instead
            // of leaving its old contents.
            std::vector<uint8_t> out{9, 9};
            buffer.ReadByteVector(out);
            EXPECT_TRUE(out.empty());
        }
        else
        {
            EXPECT_EQ(buffer.ReadCountedString(), "");
        }
        // Going to the end keeps the bytes behind a bad count from being read as further fields.
        EXPECT_TRUE(buffer.IsReadAtEnd());
    }
}

TEST(BufferTest, CountedUtf8AfterOneBit)
{
    Buffer buffer;
    buffer.WriteBits(1, 1);
    buffer.WriteCountedUtf8(L"\u00E9\u20AC");
    // The count is 2 characters, not the 5 bytes they take, and it starts on a fresh byte, leaving
    // seven bits of the first one unused. The reader skips them too and ends after 8 bytes, at bit
    // 64.
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x01, 0x02, 0x00, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
    buffer.ReadBits(1, false);
    EXPECT_EQ(buffer.ReadCountedUtf8(), L"\u00E9\u20AC");
    EXPECT_EQ(buffer.mReadBitPos, 64);
    EXPECT_EQ(buffer.ReadCountedUtf8(), L"");
}

TEST(BufferTest, CountedUtf8StopsAtBadSequenceAndEnd)
{
    Buffer buffer;
    const uint8_t bytes[] = {0x05, 0x00, 'a', 0xC0, 0x80};
    buffer.SetData(bytes, 5);
    // Five characters are promised, but C0 80 is not valid UTF-8, so reading stops in front of it:
    // 2 count bytes and the 'a' make 24 bits.
    EXPECT_EQ(buffer.ReadCountedUtf8(), L"a");
    EXPECT_EQ(buffer.mReadBitPos, 24);
}

TEST(BufferTest, TextLines)
{
    Buffer buffer;
    const uint8_t bytes[] = {'a', 'b', '\r', '\n', 'z'};
    buffer.SetData(bytes, 5);
    EXPECT_EQ(buffer.ReadTextLine(), "ab");
    EXPECT_EQ(buffer.ReadTextLine(), "z");
    EXPECT_EQ(buffer.ReadTextLine(), "");
    Buffer written;
    written.WriteTextLine("hi");
    EXPECT_EQ(Bytes(written), (std::vector<uint8_t>{'h', 'i', '\r', '\n'}));
}

TEST(BufferTest, UnalignedReadNeedsTheNextByte)
{
    Buffer buffer;
    const uint8_t one[] = {0xAB};
    buffer.SetData(one, 1);
    buffer.ReadBits(1, false);
    // Seven bits are left and a byte needs eight, so the read gives 0 and the position stays at 1.
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.mReadBitPos, 1);
}

TEST(BufferTest, DecodeUtf8Text)
{
    Buffer bom;
    const uint8_t withBom[] = {0xEF, 0xBB, 0xBF, 0x41};
    bom.SetData(withBom, 4);
    EXPECT_EQ(bom.DecodeUtf8Text(), L"A");
    Buffer bad;
    const uint8_t invalid[] = {0x41, 0xC0, 0x42};
    bad.SetData(invalid, 3);
    // Decoding ends at the invalid C0, so the valid 'B' behind it is lost as well.
    EXPECT_EQ(bad.DecodeUtf8Text(), L"A");
    EXPECT_EQ(bad.mReadBitPos, 0);
}

TEST(BufferTest, TextForm)
{
    Buffer empty;
    EXPECT_EQ(empty.EncodeToText(), "00000000");
    Buffer one;
    one.WriteByte(0xFF);
    one.ReadByte();
    // Eight hex digits give the bit count, then each character carries six bits, lowest first. The
    // 8 bits of 0xFF therefore need two characters, for six bits and for the last two. What has
    // already been read is still encoded.
    EXPECT_EQ(one.EncodeToText(), "00000008z1");
    EXPECT_EQ(one.mReadBitPos, 8);

    Buffer decoded;
    decoded.DecodeFromText("00000008z1");
    EXPECT_EQ(Bytes(decoded), (std::vector<uint8_t>{0xFF}));
    EXPECT_EQ(decoded.GetBitCount(), 8);
    EXPECT_EQ(decoded.mReadBitPos, 0);

    Buffer mixed;
    mixed.WriteBits(0x2D5, 10);
    mixed.WriteCountedString("round trip");
    Buffer back;
    back.DecodeFromText(mixed.EncodeToText());
    EXPECT_EQ(back.mData, mixed.mData);
    EXPECT_EQ(back.GetBitCount(), mixed.GetBitCount());
}

TEST(BufferTest, TextFormWithBadInput)
{
    Buffer shortText;
    shortText.WriteByte(1);
    shortText.DecodeFromText("0000");
    // Text too short for the eight digits still clears what the buffer held.
    EXPECT_EQ(shortText.GetByteCount(), 0);
    Buffer huge;
    huge.DecodeFromText("FFFFFFFFz1");
    // The promised count is cut to what the text really holds: 2 characters of 6 bits.
    EXPECT_EQ(huge.GetBitCount(), 12);
    Buffer unknown;
    unknown.DecodeFromText("00000006#");
    // A character the format does not know is taken as six set bits, not refused.
    EXPECT_EQ(Bytes(unknown), (std::vector<uint8_t>{0x3F}));
}

TEST(BufferTest, ByteVectorOf40000)
{
    std::vector<uint8_t> bytes(40000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    Buffer buffer;
    buffer.WriteByteVector(bytes);
    // 40000 is 0x9C40, stored as a 32-bit count with the low byte first; the 16-bit count of the
    // strings would be too small for it.
    EXPECT_EQ(std::vector<uint8_t>(buffer.mData.begin(), buffer.mData.begin() + 4),
              (std::vector<uint8_t>{0x40, 0x9C, 0x00, 0x00}));
    std::vector<uint8_t> out;
    buffer.ReadByteVector(out);
    EXPECT_EQ(out, bytes);
}

TEST(BufferTest, ResetSetDataAndChecksum)
{
    Buffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetChecksum(0x1234), 0x1234u);
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    buffer.SetData(digits, 9);
    EXPECT_EQ(buffer.GetChecksum(0xFFFFFFFF), 0x0376E6E7u);
    buffer.Reset();
    EXPECT_EQ(buffer.GetByteCount(), 0);
    EXPECT_EQ(buffer.mWriteBitPos, 0);
}

TEST(BufferTest, BoolsAndBytes)
{
    Buffer buffer;
    buffer.WriteBool(true);
    buffer.WriteBool(false);
    const uint8_t block[] = {1, 2, 3};
    buffer.WriteBytes(block, 3);
    EXPECT_TRUE(buffer.ReadBool());
    EXPECT_FALSE(buffer.ReadBool());
    uint8_t out[3];
    buffer.ReadBytes(out, 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(BufferTest, BitsNeeded)
{
    // A negative value is measured by its complement: -6 gives 5, which takes three bits, and -1
    // gives 0, which takes none. A sign adds one bit, so 256 takes 9 + 1 = 10.
    const std::tuple<int, bool, int> cases[] = {
        {0, false, 0},   {0, true, 1},    {5, false, 3},           {-6, false, 3}, {1, false, 1},
        {255, false, 8}, {256, true, 10}, {0x7FFFFFFF, false, 31}, {-1, false, 0}};
    for (const auto& [value, withSign, bits] : cases)
        EXPECT_EQ(BitsNeeded(value, withSign), bits) << value;
}

TEST(Crc32Test, CheckValue)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFF, digits, 9), 0x0376E6E7u);
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFF, digits, 0), 0xFFFFFFFFu);
    // The result of one call is the start value of the next. This works because no final inversion
    // is applied, as the zero-length call above shows.
    uint32_t split = UpdateCrc32(UpdateCrc32(0xFFFFFFFF, digits, 4), digits + 4, 5);
    EXPECT_EQ(split, 0x0376E6E7u);
}

} // namespace
