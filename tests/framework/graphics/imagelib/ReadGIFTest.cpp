/*
 * Builds small GIF streams in memory, writes them to a temporary folder and checks the pixels, or
 * the null, that ReadGIF gives back. A GifSpec describes the picture, BuildGif turns it into bytes
 * and the fixture's Read takes those bytes through a real file. Table fills the file while
 * TableColor predicts the result, so the two must change together. The refusal tests patch a
 * stream that decodes, or append to a hand-made one, and so depend on the byte layout of the
 * blocks.
 */
#include "ImageFixtures.h"
#include "ImageLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using Tesk::ImageLib::Image;

namespace
{

// GIF stores 16-bit numbers low byte first, so 300 becomes 0x2C 0x01. Bits above the sixteenth are
// dropped.
std::string U16(int value)
{
    return {char(value & 0xFF), char((value >> 8) & 0xFF)};
}

// A colour table of 2^(sizeBits + 1) entries; entry i is (i * 10, i * 20, i * 30).
std::string Table(int sizeBits)
{
    std::string out;
    for (int i = 0; i < (1 << (sizeBits + 1)); ++i)
        out += {char(i * 10), char(i * 20), char(i * 30)};
    return out;
}

// Predicts the opaque pixel for entry i of Table. The masks cut each product to a byte just as the
// char casts there do: entry 13 gives 130, 260 and 390, stored as 130, 4 and 134.
std::uint32_t TableColor(int i)
{
    return 0xFF000000u | (std::uint32_t(i * 10 & 0xFF) << 16) | (std::uint32_t(i * 20 & 0xFF) << 8) |
           std::uint32_t(i * 30 & 0xFF);
}

struct GifSpec
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // in stream order
    int globalBits = 2;                // -1: no global table
    int localBits = -1;                // -1: no local table
    // -1 leaves out the graphic control extension altogether.
    int transparent = -1;
    bool interlaced = false;
    // Independent of the table size, so a stream can carry indices the table does not hold. Every
    // index must stay below 2^minCodeSize, or it would collide with the clear and end codes.
    int minCodeSize = 2;
    bool clearWhenFull = true;
};

std::string BuildGif(const GifSpec& spec)
{
    std::string out = "GIF89a" + U16(spec.width) + U16(spec.height);
    // The top bit announces a global table and the low three bits hold its size field, so 2 gives
    // 0x82 and 8 entries. A value above 7 would spill into the neighbouring flags.
    out += char(spec.globalBits >= 0 ? 0x80 | spec.globalBits : 0);
    out += std::string(2, '\0');
    if (spec.globalBits >= 0)
        out += Table(spec.globalBits);
    // A comment extension goes into each stream, so the reader has to pass over a block it does
    // not draw before it reaches the image.
    out += "!\xFE" + ImageFixtures::SubBlocks({'h', 'i'});
    // The explicit length of 6 keeps the two zero delay bytes, where a plain literal would end at
    // the first of them.
    if (spec.transparent >= 0)
        out += std::string("!\xF9\x04\x01\x00\x00", 6) + char(spec.transparent) + '\0';
    out += "," + U16(0) + U16(0) + U16(spec.width) + U16(spec.height);
    // 0x40 marks interlacing, and 0x80 a local table with its size field in the low three bits.
    int flags = spec.interlaced ? 0x40 : 0;
    if (spec.localBits >= 0)
        flags |= 0x80 | spec.localBits;
    out += char(flags);
    if (spec.localBits >= 0)
    {
        // The local table is the global one reversed, so the two give different colours.
        std::string table = Table(spec.localBits);
        std::string reversed;
        // Moves whole 3-byte entries, so red, green and blue keep their order within each. For
        // four entries i runs 12, 9, 6, 3 and stops at 0 without wrapping below it.
        for (std::size_t i = table.size(); i >= 3; i -= 3)
            reversed += table.substr(i - 3, 3);
        out += reversed;
    }
    out += char(spec.minCodeSize);
    out += ImageFixtures::SubBlocks(
        ImageFixtures::LzwEncode(spec.indices, spec.minCodeSize, spec.clearWhenFull));
    return out + ";";
}

class ReadGIFTest : public testing::Test
{
protected:
    // The raw pointer from the reader is owned from here on, and a refusal stays a null pointer.
    std::unique_ptr<Image> Read(const std::string& bytes)
    {
        return std::unique_ptr<Image>(Tesk::ImageLib::ReadGIF(mDir.Write("a.gif", bytes)));
    }

    static std::vector<std::uint32_t> Pixels(const Image& image)
    {
        return {image.GetBits(), image.GetBits() + std::size_t(image.GetWidth()) * image.GetHeight()};
    }

    TeskTest::TempDir mDir;
};

TEST_F(ReadGIFTest, RowsInOrderWithGlobalTable)
{
    GifSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.indices = {0, 1, 2, 3, 0, 1, 1, 1, 1, 2, 3, 3, 0, 0, 1};
    const auto image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    std::vector<std::uint32_t> expected;
    for (std::uint8_t i : spec.indices)
        expected.push_back(TableColor(i));
    EXPECT_EQ(Pixels(*image), expected);
}

TEST_F(ReadGIFTest, InterlacedRowsArePlacedByPass)
{
    const int height = 11;
    // The four passes start at rows 0, 4, 2 and 1 with steps 8, 8, 4 and 2, so eleven rows arrive
    // as 0 8, then 4, then 2 6 10, then the odd ones.
    const int passOrder[] = {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9};
    GifSpec spec;
    spec.width = 3;
    spec.height = height;
    spec.interlaced = true;
    spec.globalBits = 3;
    spec.minCodeSize = 4;
    // Each row begins with its own number as an index, so a row put in the wrong place shows
    // another row's colour.
    for (int row : passOrder)
        spec.indices.insert(spec.indices.end(), {std::uint8_t(row % 16), std::uint8_t((row + 1) % 16), 0});
    const auto image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < height; ++y)
    {
        EXPECT_EQ(image->GetBits()[y * 3], TableColor(y % 16)) << y;
        EXPECT_EQ(image->GetBits()[y * 3 + 1], TableColor((y + 1) % 16)) << y;
    }
}

TEST_F(ReadGIFTest, TwoRowInterlacedImage)
{
    // With two rows the passes starting at rows 4 and 2 are empty, and row 1 follows row 0
    // directly in the stream.
    GifSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.interlaced = true;
    spec.indices = {1, 2, 3, 0};
    const auto image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image),
              (std::vector<std::uint32_t>{TableColor(1), TableColor(2), TableColor(3), TableColor(0)}));
}

TEST_F(ReadGIFTest, TransparentIndexIsTransparentBlack)
{
    GifSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.globalBits = 2;
    spec.minCodeSize = 3;
    spec.transparent = 5;
    spec.indices = {5, 4, 5, 6};
    const auto image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0, TableColor(4), 0, TableColor(6)}));
}

TEST_F(ReadGIFTest, LocalTableWinsOverGlobal)
{
    GifSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.globalBits = 1;
    spec.localBits = 1;
    spec.indices = {0, 3};
    const auto image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    // Both tables have four entries and the local one is reversed, so index 0 must give entry 3
    // and index 3 entry 0.
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{TableColor(3), TableColor(0)}));
}

TEST_F(ReadGIFTest, IndicesOutsideTheTableAreTransparentBlack)
{
    GifSpec spec;
    spec.width = 3;
    spec.height = 1;
    // Two entries, while 2-bit indices reach 3: index 1 is the last with a colour. The picture is
    // still returned.
    spec.globalBits = 0;
    spec.indices = {1, 2, 3};
    auto image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{TableColor(1), 0, 0}));
    spec.globalBits = -1;
    image = Read(BuildGif(spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(ReadGIFTest, LongImagesWithAndWithoutClearWhenFull)
{
    // Noisy indices fill the 4096-entry table several times.
    GifSpec spec;
    spec.width = 200;
    spec.height = 150;
    spec.globalBits = 7;
    spec.minCodeSize = 8;
    std::uint32_t seed = 12345;
    for (int i = 0; i < spec.width * spec.height; ++i)
    {
        // Unsigned arithmetic wraps by definition, so the noise is the same on each run. The
        // indices stay between 0 and 10, and the second term shifts them every 997 pixels.
        seed = seed * 1103515245 + 12345;
        spec.indices.push_back(std::uint8_t((seed >> 16) % 7 + (i / 997) % 5));
    }
    std::vector<std::uint32_t> expected;
    for (std::uint8_t i : spec.indices)
        expected.push_back(TableColor(i));
    // An encoder may send a clear code once the 4096 codes are used up, or go on with the full
    // table. Both streams must decode to the same pixels.
    for (bool clearWhenFull : {true, false})
    {
        spec.clearWhenFull = clearWhenFull;
        const auto image = Read(BuildGif(spec));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Pixels(*image), expected) << clearWhenFull;
    }
}

TEST_F(ReadGIFTest, CutFileLeavesTheRestTransparent)
{
    GifSpec spec;
    spec.width = 64;
    spec.height = 64;
    spec.globalBits = 7;
    spec.minCodeSize = 8;
    for (int i = 0; i < 64 * 64; ++i)
        spec.indices.push_back(std::uint8_t(i * 7 % 251));
    const std::string full = BuildGif(spec);
    // The cut has to fall inside the pixel data, beyond the 768-byte colour table, or there would
    // be no first pixel to check.
    const auto image = Read(full.substr(0, full.size() / 2));
    ASSERT_NE(image, nullptr);
    // TableColor(0) is 0xFF000000, so only the alpha byte tells this decoded pixel from an
    // untouched one.
    EXPECT_EQ(image->GetBits()[0], TableColor(0));
    EXPECT_EQ(image->GetBits()[64 * 64 - 1], 0u);
}

TEST_F(ReadGIFTest, Refusals)
{
    GifSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.indices = {0, 1};
    // Decoding the unchanged stream first ties each later refusal to the field that was altered.
    const std::string good = BuildGif(spec);
    ASSERT_NE(Read(good), nullptr);

    std::string badSignature = good;
    badSignature[3] = '9';
    EXPECT_EQ(Read(badSignature), nullptr);
    EXPECT_EQ(Read("GIF89a" + U16(1) + U16(1) + std::string(3, '\0') + ";"), nullptr);
    EXPECT_EQ(Read("GIF8"), nullptr);
    EXPECT_EQ(Read(""), nullptr);

    // The first comma byte is the image descriptor only because the sizes, the table's multiples
    // of ten and the comment text contain no 0x2C. Another spec could break this search.
    const std::size_t descriptor = good.find(',');
    std::string bigCode = good;
    // The descriptor takes 10 bytes, so without a local table the next one is the minimum code
    // size. With 12 the first code would need 13 bits, beyond GIF's limit of 12.
    bigCode[descriptor + 10] = 12;
    EXPECT_EQ(Read(bigCode), nullptr);

    // 16385 is one more than the side the next case uses as allowed, and the two largest values
    // would turn negative if read as signed 16-bit numbers.
    for (int side : {0, 16385, 32768, 65535})
    {
        std::string sized = good;
        sized.replace(descriptor + 5, 2, U16(side));
        EXPECT_EQ(Read(sized), nullptr) << side;
    }
    // More than 2^26 pixels, though each side is allowed.
    std::string tooMany = good;
    // 16384 x 4097 is 2^26 + 2^14 pixels.
    tooMany.replace(descriptor + 5, 4, U16(16384) + U16(4097));
    EXPECT_EQ(Read(tooMany), nullptr);
}

// An image block without data gives no picture, however large it says it is.
TEST_F(ReadGIFTest, ImageWithoutDataIsRefused)
{
    // The stream stops right after the minimum code size. 8192 x 8192 is exactly 2^26 pixels, so
    // the size limit is not what refuses it.
    const std::string tiny = "GIF89a" + U16(16384) + U16(16384) + std::string(3, '\0') + "," + U16(0) +
                             U16(0) + U16(8192) + U16(8192) + '\0' + '\x02';
    EXPECT_EQ(Read(tiny), nullptr);
    EXPECT_EQ(Read(tiny + '\0' + ';'), nullptr);
    // Data whose first code already ends the image places no pixel either.
    EXPECT_EQ(Read(tiny + std::string("\x01\x05\x00;", 4)), nullptr);
}

} // namespace
