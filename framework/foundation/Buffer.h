#pragma once
// A growable stream of bits and bytes: values are appended at the write position and taken back
// from a separate read position. Integers little-endian, bits lowest first, texts counted.

#include <cstdint>
#include <string>
#include <vector>

namespace Tesk
{

class Buffer
{
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    void Reset();
    void RewindRead() { mReadBitPos = 0; }
    void SetData(const uint8_t* data, int length);
    void SetData(const std::vector<uint8_t>& data);
    const uint8_t* GetData() const { return mData.empty() ? nullptr : mData.data(); }
    int GetByteCount() const { return (mBitLength + 7) / 8; }
    int GetBitCount() const { return mBitLength; }
    bool IsReadAtEnd() const { return mReadBitPos >= mBitLength; }
    bool IsReadPastEnd() const { return mReadBitPos > mBitLength; }
    uint32_t GetChecksum(uint32_t seed) const;

    void WriteByte(uint8_t value);
    void WriteBits(int value, int bitCount);
    void WriteBool(bool value);
    void WriteInt16(short value);
    void WriteInt32(int value);
    void WriteBytes(const uint8_t* data, int length);
    // At most 32767 bytes are written, so the count always matches the bytes.
    void WriteCountedString(const std::string& text);
    void WriteCountedUtf8(const std::wstring& text);
    void WriteByteVector(const std::vector<uint8_t>& bytes);
    void WriteTextLine(const std::string& line);

    uint8_t ReadByte();
    int ReadBits(int bitCount, bool signExtend);
    bool ReadBool();
    short ReadInt16();
    int ReadInt32();
    void ReadBytes(uint8_t* out, int length);
    std::string ReadCountedString();
    std::wstring ReadCountedUtf8();
    void ReadByteVector(std::vector<uint8_t>& out);
    std::string ReadTextLine();
    std::wstring DecodeUtf8Text() const;

    std::string EncodeToText();
    void DecodeFromText(const std::string& text);

    std::vector<uint8_t> mData;
    int mBitLength = 0;
    int mReadBitPos = 0;
    int mWriteBitPos = 0;

private:
    void RaiseLength();
    // Moves the read position to the end of the data (after a bad count).
    void SkipToEnd();
    int BytesLeftToRead() const;
};

// Bits needed for the magnitude of value (of ~value when negative); one more with the sign.
int BitsNeeded(int value, bool withSign);

} // namespace Tesk
