/*
 * Checks the TGA, BMP, PNG and JPEG writers by comparing bytes, by reading files back and by
 * looking at what is left on disk after a failure. MakeImage wraps test pixels in an Image, a
 * writer gets its raw pointer and returns a bool, and the test then examines the temporary folder.
 * The failure tests hold the writers to one rule: on false an existing target stays as it was and
 * no temporary file remains. The code relies on POSIX calls and on /dev/full, and one test changes
 * limits of the whole process that it must restore before it checks anything.
 */
#include "ImageFixtures.h"
#include "ImageLib.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using Tesk::ImageLib::Image;

namespace
{

// The pixels are copied into an array from new[], which is handed to the Image and not released
// here. The Image is told no length, so pixels must hold exactly width x height values.
std::unique_ptr<Image> MakeImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    auto* bits = new std::uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), bits);
    return std::make_unique<Image>(width, height, bits);
}

std::vector<std::uint32_t> Pixels(const Image& image)
{
    return {image.GetBits(), image.GetBits() + std::size_t(image.GetWidth()) * image.GetHeight()};
}

std::string WrittenBytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

class WritersTest : public testing::Test
{
protected:
    TeskTest::TempDir mDir;
};

TEST_F(WritersTest, TgaBytesOfOnePixel)
{
    // Alpha 0x80 and red 0xFF are distinct from the zero green and blue, so a swapped channel
    // order changes the last bytes of the file.
    const auto image = MakeImage(1, 1, {0x80FF0000});
    const std::string path = mDir.File("one.tga");
    ASSERT_TRUE(Tesk::ImageLib::WriteTGA(path, image.get()));
    // 18 header bytes and one pixel. The pixel is stored as blue, green, red, alpha, and
    // descriptor 0x28 means 8 alpha bits with the top row first.
    EXPECT_EQ(TeskTest::ReadFileBytes(path), WrittenBytes({0, 0, 2, 0, 0, 0,  0,    0,    0,    0,    0,
                                                           0, 1, 0, 1, 0, 32, 0x28, 0x00, 0x00, 0xFF, 0x80}));
}

TEST_F(WritersTest, BmpBytesOfOnePixel)
{
    const auto image = MakeImage(1, 1, {0x80FF0000});
    const std::string path = mDir.File("one.bmp");
    ASSERT_TRUE(Tesk::ImageLib::WriteBMP(path, image.get()));
    const std::string bytes = TeskTest::ReadFileBytes(path);
    // 14 bytes of file header, 40 of info header and 4 for the pixel. The file size of 58 and the
    // pixel offset of 54 appear again inside the first header.
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(0, 14), WrittenBytes({'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}));
    // The height is positive, which in BMP means that rows are stored from the bottom up.
    EXPECT_EQ(bytes.substr(14, 16), WrittenBytes({40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0}));
    EXPECT_EQ(bytes.substr(54), WrittenBytes({0x00, 0x00, 0xFF, 0x80}));
}

TEST_F(WritersTest, RoundTripsExactForTgaPngAndBmp)
{
    const std::vector<std::uint32_t> pattern = ImageFixtures::Pattern(31, 17);
    const auto image = MakeImage(31, 17, pattern);

    ASSERT_TRUE(Tesk::ImageLib::WriteTGA(mDir.File("r.tga"), image.get()));
    std::unique_ptr<Image> back(Tesk::ImageLib::ReadTGA(mDir.File("r.tga")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pixels(*back), pattern);

    ASSERT_TRUE(Tesk::ImageLib::WritePNG(mDir.File("r.png"), image.get()));
    back.reset(Tesk::ImageLib::ReadPNG(mDir.File("r.png")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pixels(*back), pattern);
    // Packed quickly: a file of its own, the same pixels.
    ASSERT_TRUE(Tesk::ImageLib::WritePNG(mDir.File("q.png"), image.get(), Tesk::ImageLib::PngPacking::Quick));
    // Equal bytes would mean that the packing argument had no effect.
    EXPECT_NE(TeskTest::ReadFileBytes(mDir.File("q.png")), TeskTest::ReadFileBytes(mDir.File("r.png")));
    back.reset(Tesk::ImageLib::ReadPNG(mDir.File("q.png")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pixels(*back), pattern);

    // BMP rows are stored bottom-up after the 54 header bytes.
    ASSERT_TRUE(Tesk::ImageLib::WriteBMP(mDir.File("r.bmp"), image.get()));
    const std::string bmp = TeskTest::ReadFileBytes(mDir.File("r.bmp"));
    ASSERT_EQ(bmp.size(), 54u + pattern.size() * 4);
    std::vector<std::uint32_t> rows(pattern.size());
    // Turns the rows over again: row 0 of the file goes to picture row 16, which starts at index
    // 496. Rows of 32-bit pixels need no padding, so each takes exactly 124 bytes.
    for (int y = 0; y < 17; ++y)
        std::memcpy(&rows[std::size_t(16 - y) * 31], bmp.data() + 54 + std::size_t(y) * 31 * 4, 31 * 4);
    EXPECT_EQ(rows, pattern);
}

TEST_F(WritersTest, JpegIsReadableAndOpaque)
{
    std::vector<std::uint32_t> smooth;
    // Gentle slopes without wrapping keep the JPEG loss small: red ends at 235 and green at 186.
    // Alpha varies too, so that its replacement by 255 can be seen.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            smooth.push_back(std::uint32_t(x * 3) << 24 | std::uint32_t(x * 5) << 16 |
                             std::uint32_t(y * 6) << 8 | 100);
    const auto image = MakeImage(48, 32, smooth);
    ASSERT_TRUE(Tesk::ImageLib::WriteJPEG(mDir.File("r.jpg"), image.get()));
    std::unique_ptr<Image> back(Tesk::ImageLib::ReadJPEG(mDir.File("r.jpg")));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetWidth(), 48);
    ASSERT_EQ(back->GetHeight(), 32);
    for (std::size_t i = 0; i < smooth.size(); ++i)
    {
        const std::uint32_t got = back->GetBits()[i];
        ASSERT_EQ(got >> 24, 0xFFu) << i;
        // The format is lossy, so a channel may be off by up to 12, whereas alpha must be exact.
        for (int shift : {16, 8, 0})
            ASSERT_NEAR(int((got >> shift) & 0xFF), int((smooth[i] >> shift) & 0xFF), 12)
                << i << " " << shift;
    }
}

// Every writer takes the data's path form: '\\' separators and a folder of another letter case.
TEST_F(WritersTest, OutputPathsAreMappedAsReadersMapThem)
{
    const auto image = MakeImage(2, 1, {0xFF102030, 0xFF405060});
    // The folder is made with a capital letter and addressed below in lower case.
    std::filesystem::create_directory(mDir.File("Shots"));
    using Writer = bool (*)(const std::string&, Image*);
    // The two-parameter pointer type selects the WritePNG overload without a packing argument,
    // since a default argument could not be left out through a function pointer.
    const std::pair<const char*, Writer> writers[] = {{"a.tga", Tesk::ImageLib::WriteTGA},
                                                      {"a.bmp", Tesk::ImageLib::WriteBMP},
                                                      {"a.png", Tesk::ImageLib::WritePNG},
                                                      {"a.jpg", Tesk::ImageLib::WriteJPEG}};
    for (const auto& [name, write] : writers)
    {
        ASSERT_TRUE(write(mDir.Path() + "\\shots\\" + name, image.get())) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(mDir.File(std::string("Shots/") + name))) << name;
    }
    // The top folder may hold nothing but Shots. An unmapped path would show up here as a second
    // folder or as a file with backslashes in its name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mDir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Shots"});
    // One file for each writer, so no temporary is left beside them either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir.File("Shots")),
                            std::filesystem::directory_iterator()),
              4);
}

TEST_F(WritersTest, PicturesGoThroughLinksAndNeverReplaceAPipeOrDevice)
{
    // As root, a shot written to a device once renamed a regular file over the device.
    ASSERT_TRUE(std::filesystem::is_character_file("/dev/full"));
    const auto image = MakeImage(2, 1, {0xFF102030, 0xFF405060});
    // The link points to a file that does not exist yet. The writer has to create that target and
    // leave the link itself in place.
    std::filesystem::create_symlink("real.png", mDir.File("link.png"));
    std::filesystem::create_symlink("/dev/full", mDir.File("full.png"));
    // Nobody reads from this pipe, so a writer that simply opened it for writing would block and
    // hang the test.
    ASSERT_EQ(mkfifo(mDir.File("pipe.png").c_str(), 0600), 0);
    ASSERT_TRUE(Tesk::ImageLib::WritePNG(mDir.File("link.png"), image.get()));
    EXPECT_TRUE(std::filesystem::is_symlink(mDir.File("link.png")));
    EXPECT_TRUE(std::filesystem::is_regular_file(mDir.File("real.png")));
    for (const char* name : {"full.png", "pipe.png"})
    {
        EXPECT_FALSE(Tesk::ImageLib::WritePNG(mDir.File(name), image.get())) << name;
        // symlink_status looks at the entry itself without following a link, so a regular file put
        // in place of the link or the pipe would be noticed.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(mDir.File(name))))
            << name;
    }
    // The two links, the pipe and real.png make four; a leftover temporary would be a fifth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir.Path()),
                            std::filesystem::directory_iterator()),
              4);
}

TEST_F(WritersTest, TgaRefusesSidesAbove65535)
{
    // TGA stores each side in 16 bits, where 65536 would turn into 0.
    const auto image = MakeImage(65536, 1, std::vector<std::uint32_t>(65536, 1));
    EXPECT_FALSE(Tesk::ImageLib::WriteTGA(mDir.File("wide.tga"), image.get()));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("wide.tga")));
}

TEST_F(WritersTest, UncreatableFileGivesFalse)
{
    const auto image = MakeImage(1, 1, {1});
    // The parent folders do not exist, and the writers are expected to report that instead of
    // creating them.
    const std::string path = mDir.File("no/such/folder/x");
    EXPECT_FALSE(Tesk::ImageLib::WriteTGA(path + ".tga", image.get()));
    EXPECT_FALSE(Tesk::ImageLib::WriteBMP(path + ".bmp", image.get()));
    EXPECT_FALSE(Tesk::ImageLib::WritePNG(path + ".png", image.get()));
    EXPECT_FALSE(Tesk::ImageLib::WriteJPEG(path + ".jpg", image.get()));
}

// Writes that fail part-way (the process may not grow files beyond a few bytes) give false and leave
// neither the file nor its temporary behind; an existing file keeps its content.
TEST_F(WritersTest, FailedWritesLeaveNothingBehind)
{
    using Writer = bool (*)(const std::string&, Image*);
    const std::pair<const char*, Writer> writers[] = {{"tga", Tesk::ImageLib::WriteTGA},
                                                      {"bmp", Tesk::ImageLib::WriteBMP},
                                                      {"png", Tesk::ImageLib::WritePNG},
                                                      {"jpg", Tesk::ImageLib::WriteJPEG}};
    const std::vector<std::uint32_t> noise = ImageFixtures::Pattern(300, 300);
    const auto image = MakeImage(300, 300, noise);
    const std::string kept = mDir.Write("kept.tga", "old");

    // Going past the file size limit raises SIGXFSZ, which by default ends the process. While it
    // is ignored, the write call fails with an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Results are kept and checked only after the limit is lifted: an assertion that returned
    // early would leave it in force, and test output going to a file would be subject to it as
    // well.
    bool results[4];
    for (int i = 0; i < 4; ++i)
        results[i] = writers[i].second(mDir.File(std::string("big.") + writers[i].first), image.get());
    const bool keptResult = Tesk::ImageLib::WriteTGA(kept, image.get());
    // The limit is lifted before the old handler returns, so no write can meet the limit with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    for (int i = 0; i < 4; ++i)
    {
        const std::string path = mDir.File(std::string("big.") + writers[i].first);
        EXPECT_FALSE(results[i]) << writers[i].first;
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << path;
    }
    EXPECT_FALSE(keptResult);
    EXPECT_EQ(TeskTest::ReadFileBytes(kept), "old");
}

TEST_F(WritersTest, TargetThatIsAFolderGivesFalse)
{
    const auto image = MakeImage(1, 1, {1});
    // A file cannot be renamed over a folder, so the failure may come as late as the last step,
    // when the temporary has already been written and still has to be removed.
    std::filesystem::create_directories(mDir.File("taken.png/inside"));
    EXPECT_FALSE(Tesk::ImageLib::WritePNG(mDir.File("taken.png"), image.get()));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("taken.png.tmp")));
}

} // namespace
