/*
 * Decodes the first image of a GIF held in memory into 32-bit pixels and returns it, ignoring
 * later frames and the screen size. ReadGIF loads the whole file and DecodeGIF walks its blocks,
 * keeping the colour tables and the transparent index until an image block arrives. DecodeLzw then
 * pulls codes from a CodeReader and pushes colour indices into a PixelSink, which looks them up in
 * the palette. CodeReader shares the ByteReader with DecodeGIF, so it must start right after the
 * minimum code size has been read. Data that ends early still gives an image, provided at least
 * one index was decoded.
 */
#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "PakFile.h"

#include <cstring>
#include <memory>
#include <utility>

namespace Tesk::ImageLib
{

namespace
{

// Codes are at most 12 bits wide, so 4096 entries cover every value that can be read.
constexpr int kMaxCodes = 4096;
// The first code width is one more than this, which keeps it within 12 bits, and clear + 2 = 2050
// still lies inside the tables.
constexpr int kMaxCodeSize = 11;

// Bytes of the file, read from the front; every read past the end gives -1.
class ByteReader
{
public:
    // Keeps a pointer into the vector, which must outlive the reader and stay unchanged.
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : mData(bytes.data()), mSize(bytes.size()) {}

    int Byte() { return mPos < mSize ? mData[mPos++] : -1; }
    int U16()
    {
        // Two statements fix the reading order, low byte first: 0x34 then 0x12 gives 0x1234. Once
        // one value has come back as -1, all later ones do too, so a caller may check only the
        // last of a series.
        const int low = Byte();
        const int high = Byte();
        return (low < 0 || high < 0) ? -1 : low | (high << 8);
    }
    const std::uint8_t* Take(std::size_t count)
    {
        // mPos never passes mSize, so this subtraction cannot wrap, whereas mPos + count could.
        if (mSize - mPos < count)
            return nullptr;
        const std::uint8_t* start = mData + mPos;
        mPos += count;
        return start;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

// Reads a colour table of 2^((flags & 7) + 1) entries into palette (256 entries, the rest left 0).
bool ReadColorTable(ByteReader& in, int flags, std::uint32_t* palette)
{
    // Flags of 0xF7 give 1 << 8 = 256 entries, or 768 bytes. That is the largest case and just
    // fills the palette.
    const int count = 1 << ((flags & 7) + 1);
    const std::uint8_t* rgb = in.Take(std::size_t(count) * 3);
    if (rgb == nullptr)
        return false;
    for (int i = 0; i < count; ++i, rgb += 3)
        palette[i] = 0xFF000000u | (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
    return true;
}

// Codes taken least-significant bit first from the data sub-blocks.
class CodeReader
{
public:
    // Holds a reference, so every byte taken here also advances the caller's reader.
    explicit CodeReader(ByteReader& in) : mIn(in) {}

    // -1 when the data ends.
    int Next(int width)
    {
        // At most 11 bits are waiting when a byte is added, so no more than 19 of the 32 are ever
        // in use. With width 3, the byte 0x8C gives 4, then 1, and its top two bits wait for the
        // next byte.
        while (mBitCount < width)
        {
            if (mBlockLeft == 0)
            {
                // A code may straddle two sub-blocks, so the length byte is consumed here without
                // touching the waiting bits. Length 0 is the terminator and ends the data just as
                // the end of the file does.
                const int length = mIn.Byte();
                if (length <= 0)
                    return -1;
                mBlockLeft = length;
            }
            const int byte = mIn.Byte();
            if (byte < 0)
                return -1;
            --mBlockLeft;
            mBits |= std::uint32_t(byte) << mBitCount;
            mBitCount += 8;
        }
        const int code = static_cast<int>(mBits & ((1u << width) - 1));
        mBits >>= width;
        mBitCount -= width;
        return code;
    }

private:
    ByteReader& mIn;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
    int mBlockLeft = 0;
};

// Places decoded indices row by row, in interlace order when asked. The pixels are allocated with
// the first index, so an image without data costs nothing.
class PixelSink
{
public:
    // The palette is kept by pointer and needs 256 entries, since any byte value can arrive as an
    // index. Width and height must be at least 1, because Put stores a pixel before it tests for
    // the end of the row.
    PixelSink(int width, int height, bool interlaced, const std::uint32_t* palette)
        : mWidth(width), mHeight(height), mInterlaced(interlaced), mPalette(palette)
    {
    }
    // Frees the pixels only if Release was not called, as Release leaves null behind.
    ~PixelSink() { delete[] mPixels; }
    // A copy would delete the same pixels a second time.
    PixelSink(const PixelSink&) = delete;
    PixelSink& operator=(const PixelSink&) = delete;

    // The pixels, owned by the caller from now on; null when no index arrived.
    std::uint32_t* Release() { return std::exchange(mPixels, nullptr); }

    // False once every pixel has been placed, or when the pixels cannot be allocated.
    bool Put(const std::uint8_t* indices, int count)
    {
        // After a false result Put must not be called again: mRow still points at the last row,
        // and further indices would overwrite it.
        if (mPixels == nullptr)
        {
            // Pixels a cut file never reaches stay transparent black.
            mPixels = AllocatePixels(mWidth, mHeight, true);
            if (mPixels == nullptr)
                return false;
            mRow = mPixels;
        }
        for (int i = 0; i < count; ++i)
        {
            mRow[mX] = mPalette[indices[i]];
            if (++mX == mWidth && !NextRow())
                return false;
        }
        return true;
    }

private:
    bool NextRow()
    {
        // With height 10 the passes place rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        mX = 0;
        if (!mInterlaced)
        {
            ++mY;
        }
        else
        {
            mY += kStep[mPass];
            // A loop rather than a single test, because a low image can have passes without any
            // row: height 1 steps from row 8 through starts 4, 2 and 1 and finishes.
            while (mY >= mHeight && ++mPass < 4)
                mY = kStart[mPass];
            // After the last pass mY may hold any row, so it is set to the end for the shared test
            // below.
            if (mPass >= 4)
                mY = mHeight;
        }
        if (mY >= mHeight)
            return false;
        mRow = mPixels + std::size_t(mY) * std::size_t(mWidth);
        return true;
    }

    std::uint32_t* mPixels = nullptr;
    std::uint32_t* mRow = nullptr;
    int mWidth;
    int mHeight;
    bool mInterlaced;
    const std::uint32_t* mPalette;
    int mX = 0;
    int mY = 0;
    int mPass = 0;
};

// Each entry is a string stored as its last byte (suffix) and the code of the rest (prefix). An
// entry's prefix is always a lower code, so unwinding ends, and it takes at most kMaxCodes bytes
// plus the one pushed for a code not yet in the table.
struct LzwTables
{
    std::uint16_t prefix[kMaxCodes];
    std::uint8_t suffix[kMaxCodes];
    std::uint8_t stack[kMaxCodes + 1];
};

// Returns nothing: on the end code, bad data or a full picture it simply stops, and what reached
// the sink is the result.
void DecodeLzw(CodeReader& codes, int minCodeSize, PixelSink& sink)
{
    auto tables = std::make_unique<LzwTables>();
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    for (int i = 0; i < kMaxCodes; ++i)
    {
        tables->prefix[i] = 0;
        tables->suffix[i] = static_cast<std::uint8_t>(i < clear ? i : 0);
    }
    int codeSize = minCodeSize + 1;
    int nextFree = clear + 2;
    int previous = -1;
    std::uint8_t previousFirst = 0;
    std::uint8_t* const stackEnd = tables->stack + kMaxCodes + 1;
    for (;;)
    {
        const int code = codes.Next(codeSize);
        // A code equal to nextFree is allowed, as it names the entry about to be made; anything
        // higher has no meaning yet.
        if (code < 0 || code > nextFree || code == end)
            return;
        if (code == clear)
        {
            codeSize = minCodeSize + 1;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0)
        {
            // Right after a clear there is no earlier string to extend, so only a plain index is
            // valid. No table entry is made for it either.
            if (code >= clear)
                return;
            previousFirst = static_cast<std::uint8_t>(code);
            previous = code;
            if (!sink.Put(&previousFirst, 1))
                return;
            continue;
        }
        // Unwind the string from its last byte to its first.
        std::uint8_t* top = stackEnd;
        int current = code;
        // The entry being defined is the previous string plus its own first byte. With minCodeSize
        // 2 the codes 4, 1, 6 mean clear, index 1, then entry 6 = 1 1.
        if (code == nextFree)
        {
            *--top = previousFirst;
            current = previous;
        }
        while (current >= clear)
        {
            *--top = tables->suffix[current];
            current = tables->prefix[current];
        }
        *--top = static_cast<std::uint8_t>(current);
        // A full table only stops growing: encoders may go on with the codes they have.
        if (nextFree < kMaxCodes)
        {
            // Must come after the unwinding, since the new suffix is the first byte of the string
            // just decoded.
            tables->prefix[nextFree] = static_cast<std::uint16_t>(previous);
            tables->suffix[nextFree] = *top;
            ++nextFree;
            // With minCodeSize 8 the width goes from 9 to 10 bits when nextFree reaches 512. At
            // 4096 it stays at 12.
            if (nextFree == (1 << codeSize) && nextFree < kMaxCodes)
                ++codeSize;
        }
        previous = code;
        previousFirst = *top;
        if (!sink.Put(top, static_cast<int>(stackEnd - top)))
            return;
    }
}

Image* DecodeGIF(const std::vector<std::uint8_t>& bytes)
{
    ByteReader in(bytes);
    // Only five characters are compared, so the sixth, the version letter, may be anything.
    const std::uint8_t* signature = in.Take(6);
    if (signature == nullptr ||
        (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0))
        return nullptr;
    // The screen size is skipped, as are the background index and aspect ratio below; the image
    // block brings its own size.
    in.U16();
    in.U16();
    const int screenFlags = in.Byte();
    in.Byte();
    in.Byte();
    // Indices beyond the table, and every index of an image without one, are transparent black.
    std::uint32_t globalPalette[256] = {};
    // The table has to be read even if the image has its own, to reach the first block behind it.
    if (screenFlags < 0 || ((screenFlags & 0x80) != 0 && !ReadColorTable(in, screenFlags, globalPalette)))
        return nullptr;

    int transparent = -1;
    for (;;)
    {
        const int block = in.Byte();
        // The trailer before any image means there is nothing to return.
        if (block < 0 || block == ';')
            return nullptr;
        if (block == '!')
        {
            // Every extension is skipped by its sub-blocks, whatever its label; the last one is
            // remembered for the test below.
            const int label = in.Byte();
            const std::uint8_t* lastSubBlock = nullptr;
            int lastLength = 0;
            for (;;)
            {
                const int length = in.Byte();
                if (length < 0)
                    return nullptr;
                if (length == 0)
                    break;
                const std::uint8_t* data = in.Take(std::size_t(length));
                if (data == nullptr)
                    return nullptr;
                lastSubBlock = data;
                lastLength = length;
            }
            // Label 0xF9 is the graphic control extension: bit 0 of its first byte says that byte
            // 3 is a transparent index. It precedes the image it applies to, so the index is kept
            // across blocks.
            if (label == 0xF9 && lastSubBlock != nullptr && lastLength >= 4 && (lastSubBlock[0] & 1) != 0)
                transparent = lastSubBlock[3];
            continue;
        }
        // Unknown bytes between blocks are passed over one at a time.
        if (block != ',')
            continue;

        // The image's position on the screen is dropped.
        in.U16();
        in.U16();
        const int width = in.U16();
        const int height = in.U16();
        const int flags = in.Byte();
        // If width or height ran past the end, flags is negative as well.
        if (flags < 0 || !IsAcceptableSize(width, height))
            return nullptr;
        std::uint32_t localPalette[256] = {};
        if ((flags & 0x80) != 0 && !ReadColorTable(in, flags, localPalette))
            return nullptr;
        std::uint32_t* palette = (flags & 0x80) != 0 ? localPalette : globalPalette;
        // Has to happen before decoding, because the sink turns indices into colours as they
        // arrive.
        if (transparent >= 0)
            palette[transparent] = 0;
        const int minCodeSize = in.Byte();
        if (minCodeSize < 0 || minCodeSize > kMaxCodeSize)
            return nullptr;
        PixelSink sink(width, height, (flags & 0x40) != 0, palette);
        CodeReader codes(in);
        DecodeLzw(codes, minCodeSize, sink);
        std::uint32_t* pixels = sink.Release();
        return pixels != nullptr ? NewDecodedImage(width, height, pixels) : nullptr;
    }
}

} // namespace

// The file can be closed before decoding because the decoder works only on the bytes in memory.
Image* ReadGIF(const std::string& path)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    const bool read = ReadWholeFile(file, bytes);
    PakFileClose(file);
    return read ? DecodeGIF(bytes) : nullptr;
}

} // namespace Tesk::ImageLib
