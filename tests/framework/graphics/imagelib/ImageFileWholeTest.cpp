// The cheap look at a picture file that stands in for decoding it where the game checks its files
// before play: a file it calls whole decodes unless its compressed data itself is broken, and
// every cut or damaged structure is caught.
#include "ImageFixtures.h"
#include "ImageLib.h"
#include "PngChunks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <png.h>
#include <string>

using namespace ImageFixtures;
using TeskTest::ChunkAt;
using TeskTest::PutBigEndian;
using TeskTest::Resum;

namespace
{

// A 6 x 5 picture with a text chunk between the header and the data.
std::string PictureWithText()
{
    PngSpec spec{6, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {}};
    for (int i = 0; i < 6 * 5 * 4; ++i)
        spec.samples.push_back(static_cast<std::uint16_t>(i * 7 & 0xFF));
    std::string bytes = EncodePng(spec);
    const std::string comment("Comment\0Hi!", 11);
    const std::string text =
        std::string(3, '\0') + char(comment.size()) + "tEXt" + comment + std::string(4, '\0');
    const std::size_t data = ChunkAt(bytes, "IDAT");
    bytes.insert(data, text);
    Resum(bytes, data);
    return bytes;
}

class ImageFileWholeTest : public testing::Test
{
protected:
    bool Whole(const std::string& bytes)
    {
        mDir.Write("pic.png", bytes);
        return Tesk::ImageLib::IsWholePNG(mDir.File("pic.png"));
    }
    bool Decodes(const std::string& bytes)
    {
        mDir.Write("pic.png", bytes);
        return std::unique_ptr<Tesk::ImageLib::Image>(Tesk::ImageLib::ReadPNG(mDir.File("pic.png"))) !=
               nullptr;
    }

    TeskTest::TempDir mDir;
};

TEST_F(ImageFileWholeTest, APictureCutAnywhereIsNotWhole)
{
    const std::string intact = PictureWithText();
    ASSERT_TRUE(Whole(intact));
    ASSERT_TRUE(Decodes(intact));
    for (std::size_t size = 0; size < intact.size(); ++size)
    {
        EXPECT_FALSE(Whole(intact.substr(0, size))) << "cut to " << size << " bytes";
        EXPECT_FALSE(Decodes(intact.substr(0, size))) << "cut to " << size << " bytes";
    }
}

TEST_F(ImageFileWholeTest, WholeWhereTheDecoderReadsThePicture)
{
    const std::string intact = PictureWithText();
    const std::size_t header = ChunkAt(intact, "IHDR");
    const std::size_t text = ChunkAt(intact, "tEXt");
    const std::size_t data = ChunkAt(intact, "IDAT");
    struct Case
    {
        const char* what;
        std::string bytes;
        bool whole;
    };
    std::string flippedData = intact;
    flippedData[data + 10] ^= 0x40;
    std::string flippedText = intact;
    flippedText[text + 9] ^= 0x40;
    std::string noWidth = intact;
    PutBigEndian(noWidth, header + 8, 0);
    Resum(noWidth, header);
    std::string tooWide = intact;
    PutBigEndian(tooWide, header + 8, 20000);
    Resum(tooWide, header);
    std::string textFirst = intact.substr(0, 8) + intact.substr(text, data - text) +
                            intact.substr(header, text - header) + intact.substr(data);
    std::string badType = intact;
    badType[text + 5] = '1';
    std::string noData = intact.substr(0, data) + intact.substr(ChunkAt(intact, "IEND"));
    const Case cases[] = {
        {"intact", intact, true},
        {"with bytes after its end", intact + "trailing", true},
        {"a flipped bit in its picture data", flippedData, false},
        {"a flipped bit in a text chunk, whose sum the decoder passes over", flippedText, true},
        {"a header of width 0", noWidth, false},
        {"a header wider than any picture taken", tooWide, false},
        {"a text chunk before the header", textFirst, false},
        {"a chunk type that is not letters", badType, false},
        {"no picture data", noData, false},
        {"not a PNG signature", "\x89PNH" + intact.substr(4), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Whole(c.bytes), c.whole) << c.what;
        EXPECT_EQ(Decodes(c.bytes), c.whole) << c.what;
    }
}

// What the look cannot tell: compressed data broken inside a chunk whose sum was made for it.
TEST_F(ImageFileWholeTest, BrokenDataUnderAWholeSumPassesTheLookAndFailsTheDecoder)
{
    std::string broken = PictureWithText();
    const std::size_t data = ChunkAt(broken, "IDAT");
    broken[data + 8] = 0;
    broken[data + 9] = 0;
    Resum(broken, data);
    EXPECT_TRUE(Whole(broken));
    EXPECT_FALSE(Decodes(broken));
}

// The file looked at is the one a load reads: the extensions in the load's order, the next one
// where a file is not whole, and a format without a structural look decoded.
TEST_F(ImageFileWholeTest, TheFilesLookedAtAreTheLoadsOwn)
{
    const std::string intact = PictureWithText();
    mDir.Write("a.png", intact);
    EXPECT_TRUE(Tesk::ImageLib::IsImageFileWhole(mDir.File("a")));
    EXPECT_TRUE(Tesk::ImageLib::IsImageFileWhole(mDir.File("A.PNG")));
    EXPECT_FALSE(Tesk::ImageLib::IsImageFileWhole(mDir.File("a.jpg")));
    mDir.Write("b.png", intact.substr(0, 50));
    EXPECT_FALSE(Tesk::ImageLib::IsImageFileWhole(mDir.File("b")));
    mDir.Write("b.jpg", "not a picture");
    EXPECT_FALSE(Tesk::ImageLib::IsImageFileWhole(mDir.File("b")));
    mDir.Write("b.gif", "GIF89a not a picture either");
    EXPECT_FALSE(Tesk::ImageLib::IsImageFileWhole(mDir.File("b")));
    mDir.Write("c.tga", "not a picture");
    mDir.Write("c.png", intact);
    EXPECT_TRUE(Tesk::ImageLib::IsImageFileWhole(mDir.File("c")));
    std::vector<std::uint8_t> grey(4 * 4, 128);
    mDir.Write("d.jpg", EncodeJpeg(4, 4, 1, grey, 90));
    EXPECT_TRUE(Tesk::ImageLib::IsImageFileWhole(mDir.File("d")));
    EXPECT_FALSE(Tesk::ImageLib::IsImageFileWhole(mDir.File("none")));
}

} // namespace
