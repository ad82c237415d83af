/*
 * Feeds the PNG, JPEG, TGA and JPEG 2000 readers with pictures encoded on the spot and compares
 * the result with the source pixels, a reference decode or null. A test makes bytes with the
 * ImageFixtures encoders or by hand, writes them to the fixture's temporary folder and passes the
 * path to a reader, whose raw result the caller has to own. J2KTest builds on ReadersTest and
 * keeps the codec loaded around each test, because ReadJPEG2000 gives null without it. Two pieces
 * of state outlive a single call: the global gOpaqueJPEG2000, which J2KTest puts back, and the
 * archives registered with gPakInterface.
 */
#include "ImageFixtures.h"
#include "ImageLib.h"
#include "PakFormat.h"
#include "PakInterface.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <png.h>

using namespace ImageFixtures;
using Tesk::ImageLib::Image;

namespace
{

// Copies the pixels in their packed form, alpha in the top byte, then red, green and blue. The
// width is widened before the multiplication so that the count is not computed in int.
std::vector<std::uint32_t> PixelsOf(const Image& image)
{
    return {image.GetBits(), image.GetBits() + std::size_t(image.GetWidth()) * image.GetHeight()};
}

// Appending one byte at a time keeps zero bytes, at which a string literal would end. Each value
// is cut to its low byte.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

class ReadersTest : public testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return mDir.Write(name, bytes); }

    TeskTest::TempDir mDir;
};

// RGBA samples of a pattern, for the PNG encoder.
std::vector<std::uint16_t> RgbaSamples(const std::vector<std::uint32_t>& pixels, int shift16)
{
    std::vector<std::uint16_t> samples;
    for (std::uint32_t p : pixels)
    {
        // Takes red, green, blue and alpha out of the packed pixel, in the order PNG stores them.
        for (int s : {16, 8, 0, 24})
        {
            const std::uint16_t v = (p >> s) & 0xFF;
            // The 16-bit form keeps the real value in the high byte and a different one in the low
            // byte: 0x12 becomes 0x1248. A reader that took the wrong half would give other
            // pixels.
            samples.push_back(shift16 ? std::uint16_t(v << 8 | (v ^ 0x5A)) : v);
        }
    }
    return samples;
}

TEST_F(ReadersTest, PngRgbaPlainAndInterlaced)
{
    // Neither side is a multiple of 8, so the interlace passes end in incomplete 8 x 8 blocks.
    const std::vector<std::uint32_t> pattern = Pattern(37, 21);
    for (bool interlaced : {false, true})
    {
        PngSpec spec{37, 21, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced, RgbaSamples(pattern, 0), {}, {}};
        std::unique_ptr<Image> image(Tesk::ImageLib::ReadPNG(Write("a.png", EncodePng(spec))));
        ASSERT_NE(image, nullptr) << interlaced;
        EXPECT_EQ(image->GetWidth(), 37);
        EXPECT_EQ(image->GetHeight(), 21);
        EXPECT_EQ(PixelsOf(*image), pattern) << interlaced;
    }
}

TEST_F(ReadersTest, Png16BitStrippedToHighByte)
{
    const std::vector<std::uint32_t> pattern = Pattern(9, 5);
    for (bool interlaced : {false, true})
    {
        // The expected result is the plain 8-bit pattern, because the high byte of each sample is
        // the original value.
        PngSpec spec{9, 5, PNG_COLOR_TYPE_RGB_ALPHA, 16, interlaced, RgbaSamples(pattern, 1), {}, {}};
        std::unique_ptr<Image> image(Tesk::ImageLib::ReadPNG(Write("a.png", EncodePng(spec))));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(PixelsOf(*image), pattern) << interlaced;
    }
}

TEST_F(ReadersTest, PngPaletteWithTransparency)
{
    PngSpec spec{3,
                 2,
                 PNG_COLOR_TYPE_PALETTE,
                 2,
                 false,
                 {0, 1, 2, 3, 2, 1},
                 {0xFF0000, 0x00FF00, 0x0000FF, 0x123456},
                 {0, 128}};
    std::unique_ptr<Image> image(Tesk::ImageLib::ReadPNG(Write("p.png", EncodePng(spec))));
    ASSERT_NE(image, nullptr);
    // The transparency list covers just the first two palette entries, so entries 2 and 3 are
    // opaque. Entry 0 has alpha 0 but keeps its red: the reader must not clear the colour of a
    // transparent pixel.
    const std::vector<std::uint32_t> expected = {0x00FF0000, 0x8000FF00, 0xFF0000FF,
                                                 0xFF123456, 0xFF0000FF, 0x8000FF00};
    EXPECT_EQ(PixelsOf(*image), expected);
}

TEST_F(ReadersTest, PngGreyAndRgbBecomeOpaque)
{
    // 4-bit grey is stretched to the full byte range by a factor of 17, so 5 becomes 0x55 and 15
    // becomes 0xFF.
    PngSpec grey{4, 1, PNG_COLOR_TYPE_GRAY, 4, true, {0, 5, 10, 15}, {}, {}};
    std::unique_ptr<Image> image(Tesk::ImageLib::ReadPNG(Write("g.png", EncodePng(grey))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}));

    PngSpec rgb{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 250, 251, 252}, {}, {}};
    image.reset(Tesk::ImageLib::ReadPNG(Write("c.png", EncodePng(rgb))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0xFF010203, 0xFFFAFBFC}));
}

TEST_F(ReadersTest, PngRefusals)
{
    PngSpec spec{8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, RgbaSamples(Pattern(8, 8), 0), {}, {}};
    const std::string good = EncodePng(spec);
    EXPECT_EQ(Tesk::ImageLib::ReadPNG(Write("cut.png", good.substr(0, good.size() / 2))), nullptr);
    EXPECT_EQ(Tesk::ImageLib::ReadPNG(Write("junk.png", "not a png at all")), nullptr);
    EXPECT_EQ(Tesk::ImageLib::ReadPNG(Write("empty.png", "")), nullptr);
    EXPECT_EQ(Tesk::ImageLib::ReadPNG(mDir.File("missing.png")), nullptr);
    // A well-formed file of one row, so only the side of 16385 can be the reason for refusal, not
    // the number of pixels.
    PngSpec wide{16385, 1, PNG_COLOR_TYPE_GRAY, 8, false, std::vector<std::uint16_t>(16385, 7), {}, {}};
    EXPECT_EQ(Tesk::ImageLib::ReadPNG(Write("wide.png", EncodePng(wide))), nullptr);
}

// Interleaved samples of a slope that rises by 4 per column, 2 per row and 60 per component. Sums
// wrap at 256: column 39, row 23, component 2 gives 322, stored as 66.
std::vector<std::uint8_t> JpegSamples(int width, int height, int components)
{
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                samples.push_back(std::uint8_t(x * 4 + y * 2 + c * 60));
    return samples;
}

// Pictures stored only inside a registered archive are read from it, each reader through the
// archive layer, pixel for pixel as from the disk.
TEST_F(ReadersTest, PicturesStoredInAnArchiveAreReadFromIt)
{
    const std::vector<std::uint32_t> pattern = Pattern(23, 9);
    PngSpec spec{23, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, RgbaSamples(pattern, 0), {}, {}};
    const std::string png = EncodePng(spec);
    const std::string jpeg = EncodeJpeg(40, 24, 3, JpegSamples(40, 24, 3), 90);
    // On disk the pictures exist only as src.png and src.jpg, so a reader asked for the pakonly
    // names can find them nowhere but in the archive.
    const std::vector<Tesk::PakSourceFile> files = {{"pakonly\\pic.png", Write("src.png", png), {}},
                                                    {"pakonly\\photo.jpg", Write("src.jpg", jpeg), {}}};
    std::string error;
    ASSERT_TRUE(Tesk::WritePakArchive(mDir.File("pictures.pak"), files, &error)) << error;
    ASSERT_NE(Tesk::gPakInterface, nullptr);
    ASSERT_TRUE(Tesk::gPakInterface->AddArchive(mDir.File("pictures.pak")));

    // Asks with another letter case and a forward slash, although the entry was stored in lower
    // case with a backslash.
    std::unique_ptr<Image> fromPak(Tesk::ImageLib::ReadPNG("PakOnly/pic.png"));
    ASSERT_NE(fromPak, nullptr);
    EXPECT_EQ(PixelsOf(*fromPak), pattern);

    fromPak.reset(Tesk::ImageLib::ReadJPEG("pakonly\\PHOTO.JPG"));
    // JPEG is lossy, so the archive copy is compared with a decode of the same bytes from disk,
    // not with the samples that were encoded.
    std::unique_ptr<Image> fromDisk(Tesk::ImageLib::ReadJPEG(mDir.File("src.jpg")));
    ASSERT_NE(fromPak, nullptr);
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(PixelsOf(*fromPak), PixelsOf(*fromDisk));
}

TEST_F(ReadersTest, JpegColourAndGreyMatchTheLibrary)
{
    for (int components : {3, 1})
    {
        const std::string bytes = EncodeJpeg(40, 24, components, JpegSamples(40, 24, components), 90);
        std::unique_ptr<Image> image(Tesk::ImageLib::ReadJPEG(Write("a.jpg", bytes)));
        ASSERT_NE(image, nullptr) << components;
        int width = 0;
        int height = 0;
        // The reference is a separate decode of the same bytes. The comparison is exact, so any
        // change of decoder settings on one side only would show here.
        const std::vector<std::uint32_t> expected = DecodeJpegPlain(bytes, &width, &height);
        EXPECT_EQ(image->GetWidth(), width);
        EXPECT_EQ(image->GetHeight(), height);
        EXPECT_EQ(PixelsOf(*image), expected) << components;
        if (components == 1)
        {
            // Pixel 41 is column 1 of row 1 in a picture 40 wide. Its blue, green and red must be
            // equal for grey input.
            const std::uint32_t p = image->GetBits()[41];
            EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
            EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        }
    }
}

// A file cut before its end marker is refused, progressive or not, while the whole file decodes.
TEST_F(ReadersTest, JpegCutFileIsRefused)
{
    for (bool progressive : {false, true})
    {
        const std::string bytes = EncodeJpeg(64, 64, 3, JpegSamples(64, 64, 3), 90, progressive);
        std::unique_ptr<Image> whole(Tesk::ImageLib::ReadJPEG(Write("whole.jpg", bytes)));
        ASSERT_NE(whole, nullptr) << progressive;
        EXPECT_EQ(whole->GetWidth(), 64);
        // The first size cuts into the file's body; the second drops only the two bytes of the end
        // marker, with the picture data complete.
        for (std::size_t size : {bytes.size() * 2 / 3, bytes.size() - 2})
            EXPECT_EQ(Tesk::ImageLib::ReadJPEG(Write("cut.jpg", bytes.substr(0, size))), nullptr)
                << progressive << " " << size;
    }
}

// A small progressive file whose frame header claims a huge picture: refused without decoding it.
TEST_F(ReadersTest, JpegDeclaringAHugePictureIsRefused)
{
    const std::string small = EncodeJpeg(16, 16, 3, JpegSamples(16, 16, 3), 90, true);
    // 0xFF 0xC2 opens the frame header of a progressive JPEG. Two length bytes and one precision
    // byte follow, so height and width start at offset 5.
    const std::size_t frame = small.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos);
    // 8192 x 8192 is exactly 2^26 pixels and 16384 x 4097 is 2^14 more, so a test for more than
    // 2^26 pixels would not be enough to refuse the first pair.
    for (const auto& [width, height] :
         {std::pair{8192, 8192}, std::pair{16384, 16384}, std::pair{16384, 4097}})
    {
        std::string bomb = small;
        // Height comes before width in the header, each with its high byte first, the reverse of
        // the loop's pair.
        bomb.replace(frame + 5, 4, Bytes({height >> 8, height & 0xFF, width >> 8, width & 0xFF}));
        EXPECT_EQ(Tesk::ImageLib::ReadJPEG(Write("bomb.jpg", bomb)), nullptr) << width << "x" << height;
    }
}

TEST_F(ReadersTest, JpegRefusals)
{
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG(Write("empty.jpg", "")), nullptr);
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG(Write("junk.jpg", "definitely not a jpeg")), nullptr);
    // The file is whole, but its four components are a form the reader does not take.
    const std::string cmyk = EncodeJpeg(8, 8, 4, JpegSamples(8, 8, 4), 90);
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG(Write("cmyk.jpg", cmyk)), nullptr);
}

// The 18-byte TGA header, with no colour map and the origin at zero. Width and height are stored
// low byte first; type 2 is uncompressed true colour, and bit 0x20 of the descriptor puts the
// first row at the top.
std::string TgaHeader(int idLength, int type, int width, int height, int depth, int descriptor)
{
    return Bytes({idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 0xFF, width >> 8, height & 0xFF,
                  height >> 8, depth, descriptor});
}

// Copies the pixels as they lie in memory. On a little-endian machine 0xAARRGGBB becomes blue,
// green, red, alpha, which is the order TGA stores.
std::string RawPixels(const std::vector<std::uint32_t>& pixels)
{
    return std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4);
}

TEST_F(ReadersTest, TgaAcceptedForms)
{
    const std::vector<std::uint32_t> pattern = Pattern(5, 3);
    std::unique_ptr<Image> image(
        Tesk::ImageLib::ReadTGA(Write("a.tga", TgaHeader(0, 2, 5, 3, 32, 0x28) + RawPixels(pattern))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);
    // The image ID bytes between header and pixels are skipped.
    image.reset(Tesk::ImageLib::ReadTGA(
        Write("id.tga", TgaHeader(4, 2, 5, 3, 32, 0x28) + "IDID" + RawPixels(pattern))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);
}

TEST_F(ReadersTest, TgaRefusedForms)
{
    const std::string pixels = RawPixels(Pattern(5, 3));
    const std::string cases[] = {
        TgaHeader(0, 2, 5, 3, 32, 0x08) + pixels,           // bottom-left origin
        TgaHeader(0, 2, 5, 3, 24, 0x28) + pixels,           // 24 bits per pixel
        TgaHeader(0, 10, 5, 3, 32, 0x28) + pixels,          // run-length coded
        TgaHeader(0, 2, 5, 3, 32, 0x28) + pixels.substr(1), // shorter than its pixels
        TgaHeader(0, 2, 0, 3, 32, 0x28),                    // no pixels
        TgaHeader(0, 2, 5, 3, 32, 0x28).substr(0, 17),      // cut header
    };
    // Each case departs from the accepted 5 x 3 form in the point noted beside it. The short one
    // has 59 of its 60 pixel bytes.
    for (const std::string& bytes : cases)
        EXPECT_EQ(Tesk::ImageLib::ReadTGA(Write("bad.tga", bytes)), nullptr);
}

class J2KTest : public ReadersTest
{
protected:
    // A failed assertion here skips the test body, while TearDown still runs.
    void SetUp() override { ASSERT_NE(Tesk::ImageLib::LoadJ2KCodec(), nullptr); }
    void TearDown() override
    {
        Tesk::ImageLib::FreeJ2KCodec();
        // One test switches this global off. Restoring it here works even when an assertion ends
        // that test early, so the next one again starts with opaque output.
        Tesk::ImageLib::gOpaqueJPEG2000 = true;
    }
};

TEST_F(J2KTest, CodestreamAndBoxedFilesDecodeExactly)
{
    const std::vector<std::uint32_t> pattern = Pattern(19, 13);
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t p : pattern)
        for (int s : {16, 8, 0, 24})
            rgba.push_back(std::uint8_t(p >> s));
    for (bool jp2 : {false, true})
    {
        const std::string name = jp2 ? "a.jp2" : "a.j2k";
        std::unique_ptr<Image> image(
            Tesk::ImageLib::ReadJPEG2000(Write(name, EncodeJ2K(19, 13, 4, rgba, jp2))));
        ASSERT_NE(image, nullptr) << name;
        // With gOpaqueJPEG2000 on, the alpha stored in the file is replaced by 255 and the colours
        // stay exact.
        std::vector<std::uint32_t> opaque = pattern;
        for (std::uint32_t& p : opaque)
            p |= 0xFF000000;
        EXPECT_EQ(PixelsOf(*image), opaque) << name;
    }
    // From here on the file's own alpha must come through, so the untouched pattern is expected.
    Tesk::ImageLib::gOpaqueJPEG2000 = false;
    std::unique_ptr<Image> image(
        Tesk::ImageLib::ReadJPEG2000(Write("b.jp2", EncodeJ2K(19, 13, 4, rgba, true))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);
}

TEST_F(J2KTest, GreyIsSpreadOverTheChannels)
{
    const std::vector<std::uint8_t> grey = {0, 50, 100, 150, 200, 250};
    std::unique_ptr<Image> image(
        Tesk::ImageLib::ReadJPEG2000(Write("g.j2k", EncodeJ2K(3, 2, 1, grey, false))));
    ASSERT_NE(image, nullptr);
    std::vector<std::uint32_t> expected;
    // The multiplication copies the grey byte into red, green and blue: 50 gives 0x323232.
    for (std::uint8_t g : grey)
        expected.push_back(0xFF000000u | g * 0x010101u);
    EXPECT_EQ(PixelsOf(*image), expected);
}

TEST_F(J2KTest, HugeSizesAndTileCountsAreRefusedFromTheHeader)
{
    const std::string good = EncodeJ2K(16, 16, 1, std::vector<std::uint8_t>(256, 9), false);
    ASSERT_NE(std::unique_ptr<Image>(Tesk::ImageLib::ReadJPEG2000(Write("ok.j2k", good))), nullptr);
    // Writes a number high byte first, as the codestream header stores it. In a bare codestream
    // the width is at offset 8, the height at 12, and the tile width and height at 24 and 28.
    auto put32 = [](std::string& bytes, std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char(value >> (24 - 8 * i));
    };
    std::string tall = good;
    // At 16 columns this claims only 1,429,760 pixels, so a limit of 2^26 pixels alone would let
    // it through.
    put32(tall, 12, 89360);
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG2000(Write("tall.j2k", tall)), nullptr);
    std::string tiny = good;
    // A modest 200 x 200 picture, but tiles of 1 x 1 make 40,000 of them.
    put32(tiny, 8, 200);
    put32(tiny, 12, 200);
    put32(tiny, 24, 1);
    put32(tiny, 28, 1);
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG2000(Write("tiles.j2k", tiny)), nullptr);
}

TEST_F(J2KTest, RefusalsAndCodecLife)
{
    // The text opens with genuine codestream marker bytes, so it takes more than a look at the
    // signature to refuse it.
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG2000(Write("junk.j2k", "\xFF\x4F\xFF\x51 broken")), nullptr);
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG2000(Write("text.j2k", "plain text")), nullptr);
    const std::string good = EncodeJ2K(3, 2, 1, {1, 2, 3, 4, 5, 6}, false);
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG2000(Write("cut.j2k", good.substr(0, good.size() / 2))), nullptr);
    const std::string path = Write("g.j2k", good);
    // The first call frees the codec loaded by SetUp and the second finds nothing to free. Without
    // a codec even a good file gives null, and loading again makes the same path readable.
    EXPECT_TRUE(Tesk::ImageLib::FreeJ2KCodec());
    EXPECT_FALSE(Tesk::ImageLib::FreeJ2KCodec());
    EXPECT_EQ(Tesk::ImageLib::ReadJPEG2000(path), nullptr);
    ASSERT_NE(Tesk::ImageLib::LoadJ2KCodec(), nullptr);
    EXPECT_NE(std::unique_ptr<Image>(Tesk::ImageLib::ReadJPEG2000(path)), nullptr);
}

} // namespace
