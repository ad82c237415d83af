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
#include <utility>
#include <vector>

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

// The picture with a chunk of that type put in at the offset, its sum right or wrong.
std::string WithChunk(const std::string& picture, std::size_t at, const char* type, bool rightSum)
{
    const std::string data = "Comment";
    std::string chunk = std::string(4, '\0') + type + data + std::string(4, '\0');
    PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
    std::string bytes = picture.substr(0, at) + chunk + picture.substr(at);
    Resum(bytes, at);
    if (!rightSum)
        bytes[at + chunk.size() - 1] ^= 0x01;
    return bytes;
}

// The picture with a chunk of that type before its header.
std::string ChunkBeforeHeader(const std::string& picture, const char* type, bool rightSum)
{
    return WithChunk(picture, 8, type, rightSum);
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
        {"a private chunk before the header", ChunkBeforeHeader(intact, "prVt", true), true},
        {"a private chunk with a wrong sum before the header", ChunkBeforeHeader(intact, "prVt", false),
         true},
        {"an unknown critical chunk before the header", ChunkBeforeHeader(intact, "PRVT", true), false},
        {"an unknown critical chunk after the header", WithChunk(intact, text, "PRVT", true), false},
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

// Every kind of chunk before the header, with its sum right and wrong: the look passes over what the
// decoder passes over and stops what it stops.
TEST_F(ImageFileWholeTest, BeforeTheHeaderTheLookAgreesWithTheDecoder)
{
    const std::string intact = PictureWithText();
    const char* const types[] = {"bKGD", "cHRM", "cICP", "cLLI", "eXIf", "gAMA", "hIST", "iCCP",
                                 "iTXt", "mDCV", "oFFs", "pCAL", "pHYs", "sBIT", "sCAL", "sPLT",
                                 "sRGB", "sTER", "tEXt", "tIME", "tRNS", "zTXt", "acTL", "fcTL",
                                 "fdAT", "prVt", "PLTE", "IDAT", "IEND", "IHDR", "PRVT"};
    for (const char* type : types)
    {
        for (const bool rightSum : {true, false})
        {
            const std::string bytes = ChunkBeforeHeader(intact, type, rightSum);
            EXPECT_EQ(Whole(bytes), Decodes(bytes)) << type << (rightSum ? "" : " with a wrong sum");
        }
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

// A mask without its picture is a picture to a load, and whole to the look exactly then.
TEST_F(ImageFileWholeTest, AMaskAloneIsLookedAtAsTheLoadMakesAPictureOfIt)
{
    const std::string intact = PictureWithText();
    const std::string cut = intact.substr(0, 50);
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string path;
        bool whole;
    };
    const Case cases[] = {
        {"a mask before the name", {{"_a.png", intact}}, "a", true},
        {"a mask after the name", {{"a_.png", intact}}, "a", true},
        {"a mask asked for with its extension", {{"_a.png", intact}}, "a.png", true},
        {"a mask before the name in its folder", {{"d/_a.png", intact}}, "d/a", true},
        {"a mask before the folder", {{"_d/a.png", intact}}, "d/a", false},
        {"a cut picture beside a whole mask", {{"a.png", cut}, {"a_.png", intact}}, "a", true},
        {"a cut mask", {{"_a.png", cut}}, "a", false},
        {"a cut mask before a whole one", {{"_a.png", cut}, {"a_.png", intact}}, "a", true},
        {"a mask of a name that is a mask's own", {{"_a_.png", intact}}, "a_", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string folder = "case" + std::to_string(i) + "/";
        for (const auto& [name, bytes] : c.files)
            mDir.Write(folder + name, bytes);
        const std::string path = mDir.File(folder + c.path);
        EXPECT_EQ(Tesk::ImageLib::IsImageFileWhole(path), c.whole) << c.what;
        EXPECT_EQ(std::unique_ptr<Tesk::ImageLib::Image>(Tesk::ImageLib::LoadImageFile(path, true)) !=
                      nullptr,
                  c.whole)
            << c.what;
    }
}

// Where loads look for no masks, a mask alone is no picture.
TEST_F(ImageFileWholeTest, WithoutMasksAMaskAloneIsNotWhole)
{
    struct NoMasks
    {
        const bool kept = Tesk::ImageLib::gAutoLoadAlpha;
        NoMasks() { Tesk::ImageLib::gAutoLoadAlpha = false; }
        ~NoMasks() { Tesk::ImageLib::gAutoLoadAlpha = kept; }
    };
    mDir.Write("_a.png", PictureWithText());
    ASSERT_TRUE(Tesk::ImageLib::IsImageFileWhole(mDir.File("a")));
    const NoMasks noMasks;
    EXPECT_FALSE(Tesk::ImageLib::IsImageFileWhole(mDir.File("a")));
    EXPECT_EQ(std::unique_ptr<Tesk::ImageLib::Image>(Tesk::ImageLib::LoadImageFile(mDir.File("a"), true)),
              nullptr);
}

} // namespace
