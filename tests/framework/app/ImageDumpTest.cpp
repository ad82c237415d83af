// The image dump's page and files, and the video statistics, over pictures the test registers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "HeadlessApp.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "Paths.h"
#include "TempDir.h"

using namespace Tesk;

namespace
{

class ImageDumpTest : public ::testing::Test
{
protected:
    // The dump goes into a _dump folder below the application data folder, so this sends it to
    // mDir, where Page and Exists look.
    ImageDumpTest() { SetAppDataFolder(mDir.Path()); }
    ~ImageDumpTest() override { SetAppDataFolder(""); }

    // Makes a picture filled with one colour and registers it with the application through its
    // constructor. The fixture owns it; the returned pointer is valid until the fixture goes.
    MemoryImage* Add(int width, int height, uint32_t color)
    {
        auto* image = new MemoryImage(&app);
        image->Create(width, height);
        // A picture without pixels, such as 0 x 5, may have no bits to fill.
        if (uint32_t* bits = image->GetBits())
            for (int i = 0; i < width * height; ++i)
                bits[i] = color;
        image->NotifyBitsChanged();
        mImages.emplace_back(image);
        return image;
    }

    std::string Page() const { return TeskTest::ReadFileBytes(mDir.File("_dump/imagelist.html")); }
    bool Exists(const std::string& name) const
    {
        return access(mDir.File("_dump/" + name).c_str(), F_OK) == 0;
    }

    TeskTest::TempDir mDir;
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
    // Declared after app, so the pictures are destroyed first, while the application they are
    // registered with still exists.
    std::vector<std::unique_ptr<MemoryImage>> mImages;
};

// The lines of the page's rows, in order.
std::vector<std::string> SizeCells(const std::string& page)
{
    std::vector<std::string> cells;
    size_t at = 0;
    while ((at = page.find("<TD ALIGN=RIGHT>", at)) != std::string::npos)
    {
        size_t end = page.find("</TD>", at);
        // The opening tag is 16 characters long, so the cell's text starts at at + 16. Without a
        // closing tag the rest of the page would be taken and the search would end.
        cells.push_back(page.substr(at + 16, end - at - 16));
        at = end;
    }
    return cells;
}

} // namespace

// The smallest picture is added first, so the order of the rows can only come from sorting. At
// four bytes a pixel the sizes are 100 * 100 * 4 = 40,000 twice and 10 * 10 * 4 = 400, together
// 80,400.
TEST_F(ImageDumpTest, RowsGoLargestFirstWithTheirFiles)
{
    Add(10, 10, 0xFF00FF00);
    Add(100, 100, 0xFFFF0000);
    Add(100, 100, 0xFF0000FF);
    app.DumpImages();

    std::string page = Page();
    ASSERT_EQ(page.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u) << page;
    EXPECT_NE(
        page.find("\n</B></FONT><BR>\nTotal Image Allocation: 80,400 bytes<BR><TABLE BORDER=1 CELLSPACING=0 "
                  "CELLPADDING=4><TR>\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 "
                  "HEIGHT=64></A></TD>\n"),
        std::string::npos)
        << page;
    std::vector<std::string> expected = {"100 x 100<BR>40,000 bytes", "100 x 100<BR>40,000 bytes",
                                         "10 x 10<BR>400 bytes"};
    EXPECT_EQ(SizeCells(page), expected);
    EXPECT_NE(page.find("<TD>mBits<BR>400</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"),
              std::string::npos);
    EXPECT_NE(
        page.find(
            "<TD>Totals</TD>\n<TD>80,400</TD>\n<TD>80,400</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n"
            "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>0</TD>\n<TD>0</TD>\n"
            "<TD>0</TD>\n<TD>&nbsp;</TD>\n</TABLE></CENTER></BODY></HTML>"),
        std::string::npos)
        << page;

    for (int i = 0; i < 3; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "img%04d.png", i);
        EXPECT_TRUE(Exists(name)) << name;
        std::snprintf(name, sizeof(name), "thumb%04d.jpg", i);
        EXPECT_TRUE(Exists(name)) << name;
    }
    // Files are numbered by row and not by registration: the 10 x 10 picture was added first but
    // is sorted last, so it gets number 2.
    ImageLib::Image* small = ImageLib::ReadPNG(mDir.File("_dump/img0002.png"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 10);
    // Index 55 is row 5, column 5. PNG loses nothing, so the colour must match exactly, alpha
    // included.
    EXPECT_EQ(small->GetBits()[55], 0xFF00FF00u);
    delete small;
}

TEST_F(ImageDumpTest, APalettisedPictureCountsItsIndicesAndTable)
{
    MemoryImage* image = Add(256, 256, 0xFF336699);
    ASSERT_TRUE(image->ConvertToPalette());
    app.DumpImages();
    std::string page = Page();
    // One byte for each index and four for each table entry: 256 * 256 + 256 * 4 = 65,536 + 1,024
    // = 66,560.
    EXPECT_NE(page.find("256 x 256<BR>66,560 bytes"), std::string::npos) << page;
    EXPECT_NE(page.find("<TD>&nbsp;</TD>\n<TD>Palletized<BR>66,560</TD>\n"), std::string::npos) << page;
}

TEST_F(ImageDumpTest, TheThumbnailSamplesCellCentres)
{
    // Red tells the band of four source columns, green the band of four source rows; a thumbnail
    // pixel is half a source column wide and a quarter of a source row high.
    MemoryImage* image = Add(32, 16, 0);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            bits[y * 32 + x] = 0xFF000000u | static_cast<uint32_t>(x / 4 * 32) << 16 |
                               static_cast<uint32_t>(y / 4 * 64) << 8;
    image->NotifyBitsChanged();
    app.DumpImages();

    ImageLib::Image* thumb = ImageLib::ReadJPEG(mDir.File("_dump/thumb0000.jpg"));
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->GetWidth(), 64);
    ASSERT_EQ(thumb->GetHeight(), 64);
    // The middle of each band, away from the blur at its edges; a band is told from its
    // neighbours within half the step, as the compression shifts colours a little.
    for (int band = 0; band < 8; ++band)
        for (int y = 0; y < 64; ++y)
        {
            // Eight bands share 64 columns, 8 pixels each. For band 3 this reads column 28, which
            // falls on source column 14; 14 / 4 = 3, so red should be near 96.
            uint32_t pixel = thumb->GetBits()[y * 64 + band * 8 + 4];
            EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), band * 32, 15) << "column band " << band;
        }
    for (int band = 0; band < 4; ++band)
        for (int x = 0; x < 64; ++x)
        {
            // Four bands share 64 rows, 16 pixels each. For band 2 this reads row 40, which falls
            // on source row 10; 10 / 4 = 2, so green should be near 128.
            uint32_t pixel = thumb->GetBits()[(band * 16 + 8) * 64 + x];
            EXPECT_NEAR(static_cast<int>(pixel >> 8 & 0xFF), band * 64, 31) << "row band " << band;
        }
    delete thumb;
}

// The empty picture is added first but sorts last with 0 bytes. Its row is still listed as the
// second, while no files with number 1 are written for it.
TEST_F(ImageDumpTest, APictureWithoutPixelsIsListedWithoutFiles)
{
    Add(0, 5, 0);
    Add(2, 2, 0xFFFFFFFF);
    app.DumpImages();
    std::vector<std::string> expected = {"2 x 2<BR>16 bytes", "0 x 5<BR>0 bytes"};
    EXPECT_EQ(SizeCells(Page()), expected);
    EXPECT_TRUE(Exists("img0000.png"));
    EXPECT_FALSE(Exists("img0001.png"));
    EXPECT_FALSE(Exists("thumb0001.jpg"));
}

TEST_F(ImageDumpTest, AnOldDumpIsReplacedWhole)
{
    // A dump of one picture writes only number 0 and would not overwrite this file, so its absence
    // shows that the old contents were removed.
    mDir.Write("_dump/img0007.png", "old");
    Add(4, 4, 0xFF000000);
    app.DumpImages();
    EXPECT_FALSE(Exists("img0007.png"));
    EXPECT_TRUE(Exists("img0000.png"));
}

// The fixture makes no display object, so the memory and format figures are all 0, while both
// registered pictures are still counted.
TEST_F(ImageDumpTest, VideoStatisticsWithoutADisplay)
{
    Add(4, 4, 0xFF000000);
    Add(4, 4, 0xFF000000);
    EXPECT_EQ(app.GetVideoStatsText(), "3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
                                       "Num Images: 2\r\nNum Sounds: 0\r\nVideo Memory: 0/0 KB\r\n"
                                       "Texture Memory: 0 KB\r\nA8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\n"
                                       "R5G6B5: 0 - 0 KB\r\nPalette8: 0 - 0 KB\r\n");
    app.ShowVideoStats();
    ASSERT_EQ(backend.windows.MessageBoxes().size(), 1u);
    EXPECT_EQ(backend.windows.MessageBoxes()[0].caption, L"Video Stats");
}
