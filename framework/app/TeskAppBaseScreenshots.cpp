// Screenshots, the image dump and the video statistics of the developer keys. Where the working
// (program) folder cannot be written, screenshots go to the per-user folder instead.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

#include "DDImage.h"
#include "DDInterface.h"
#include "FolderSearch.h"
#include "Folders.h"
#include "ImageLib.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "PlatformSystem.h"
#include "SoundManager.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "TextureStats.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{

// The highest N of the "imageN.tga" files in folder; 0 when there are none.
int LastScreenshotNumber(const std::string& folder)
{
    int highest = 0;
    Platform::FolderSearch search;
    WIN32_FIND_DATAA data;
    if (!search.First(folder + "*.tga", &data))
        return 0;
    do
    {
        int number = 0;
        // sscanf reports 1 as soon as the number is read, whatever follows it, so "image7_old.tga"
        // counts as 7 too. That can only push the next number higher, never onto a file already
        // there.
        if (std::sscanf(data.cFileName, "image%d.tga", &number) == 1)
            highest = std::max(highest, number);
    } while (search.Next(&data));
    return highest;
}

// Writes pixels the caller keeps, without copying them.
bool WritePixels(bool (*writer)(const std::string&, ImageLib::Image*), const std::string& path, int width,
                 int height, uint32_t* bits)
{
    ImageLib::Image image(width, height, bits);
    bool written = writer(path, &image);
    // The pointer is taken out before image is destroyed, so its destructor finds no pixels to
    // free and the caller's buffer stays valid, whether or not the writing worked.
    image.mBits = nullptr;
    return written;
}

std::string Thousands(int64_t value)
{
    // The page and the box show sums of image sizes, which stay far below this bound.
    return FormatThousands(static_cast<int>(std::min<int64_t>(value, INT_MAX)));
}

// What one picture takes in memory, by part.
struct ImageBytes
{
    MemoryImage* mImage = nullptr;
    int64_t mBits = 0;
    int64_t mSurface = 0;
    int64_t mPalette = 0;
    int64_t mNativeAlpha = 0;
    int64_t mRLAlpha = 0;
    int64_t mRLAdditive = 0;
    int64_t mTexture = 0;
    int mTextureFormat = 0;
    bool mHasSurface = false;
    bool mHasTexture = false;

    int64_t Total() const
    {
        return mBits + mSurface + mPalette + mNativeAlpha + mRLAlpha + mRLAdditive + mTexture;
    }
};

ImageBytes MeasureImage(MemoryImage* image)
{
    ImageBytes bytes;
    bytes.mImage = image;
    // Sizes are worked out from the dimensions, not measured. Pixels and surfaces count 4 bytes
    // per pixel; a palettised picture counts one index byte per pixel plus 256 colours of 4 bytes,
    // so 100 x 50 gives 5000 + 1024 = 6024. The cast widens the product before it can overflow an
    // int.
    int64_t area = static_cast<int64_t>(image->GetWidth()) * image->GetHeight();
    bool palettised = image->mColorTable != nullptr;
    if (image->mBits != nullptr)
        bytes.mBits = area * 4;
    auto* display = dynamic_cast<DDImage*>(image);
    bytes.mHasSurface = display != nullptr && display->mSurface != nullptr;
    if (bytes.mHasSurface)
        bytes.mSurface = area * 4;
    if (palettised)
        bytes.mPalette = area + 1024;
    // With a palette the native alpha needs one 4-byte entry per colour, 256 * 4 = 1024, whatever
    // the size of the picture.
    if (image->mNativeAlpha != nullptr)
        bytes.mNativeAlpha = palettised ? 1024 : area * 4;
    if (image->mRLAlpha != nullptr)
        bytes.mRLAlpha = area;
    if (image->mRLAdditive != nullptr)
        bytes.mRLAdditive = area;
    TextureStats texture;
    bytes.mHasTexture = ReadTextureStats(image, &texture);
    if (bytes.mHasTexture)
    {
        bytes.mTexture = texture.mBytes;
        bytes.mTextureFormat = texture.mPixelFormat;
    }
    return bytes;
}

const char* PixelFormatName(int id)
{
    switch (id)
    {
    case 1:
        return "A8R8G8B8";
    case 2:
        return "A4R4G4B4";
    case 4:
        return "R5G6B5";
    case 8:
        return "Palette8";
    default:
        return "";
    }
}

std::string Cell(bool present, const std::string& text)
{
    // A cell that does not apply is still written, with a blank in it, so that later cells stay in
    // their columns.
    return "<TD>" + (present ? text : std::string("&nbsp;")) + "</TD>\n";
}

std::string SizeCell(const char* name, bool present, int64_t bytes)
{
    return Cell(present, std::string(name) + "<BR>" + Thousands(bytes));
}

// Builds one table row of 14 cells. DumpImages writes its totals row in the same column order, so
// a cell added or moved here needs the same change there.
std::string ImageRow(int index, const ImageBytes& bytes)
{
    MemoryImage* image = bytes.mImage;
    std::string row = "<TR>\n";
    row += FormatString("<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=64 HEIGHT=64></A></TD>\n",
                        index, index);
    row += "<TD ALIGN=RIGHT>" +
           FormatString("%d x %d<BR>%s bytes", image->GetWidth(), image->GetHeight(),
                        Thousands(bytes.Total()).c_str()) +
           "</TD>\n";
    row += SizeCell("mBits", image->mBits != nullptr, bytes.mBits);
    row += SizeCell("Palletized", image->mColorTable != nullptr, bytes.mPalette);
    row += SizeCell("DDSurface", bytes.mHasSurface, bytes.mSurface);
    row += Cell(bytes.mHasTexture, std::string("Texture<BR>") + PixelFormatName(bytes.mTextureFormat) +
                                       "<BR>" + Thousands(bytes.mTexture));
    row += Cell(image->mVolatile, "Volatile");
    row += Cell(image->mForced, "Forced");
    row += Cell(image->mHasAlpha, "HasAlpha");
    row += Cell(image->mHasTrans, "HasTrans");
    row += SizeCell("NativeAlpha", image->mNativeAlpha != nullptr, bytes.mNativeAlpha);
    row += SizeCell("RLAlpha", image->mRLAlpha != nullptr, bytes.mRLAlpha);
    row += SizeCell("RLAdditive", image->mRLAdditive != nullptr, bytes.mRLAdditive);
    row += Cell(!image->mFilePath.empty(), image->mFilePath);
    row += "</TR>\n";
    return row;
}

// The full picture as img%04d.png and a 64 x 64 sample of it as thumb%04d.jpg. A picture without
// pixels (a side of 0) has neither.
void WriteImageFiles(const std::string& folder, int index, MemoryImage* image)
{
    int width = image->GetWidth();
    int height = image->GetHeight();
    if (width <= 0 || height <= 0)
        return;
    // GetBits is called on a copy, so whatever it builds or converts does not touch the listed
    // picture. The pixels belong to that copy and must be written before it goes out of scope.
    MemoryImage copy(*image);
    uint32_t* bits = copy.GetBits();
    if (bits == nullptr)
        return;
    std::vector<uint32_t> thumb(64 * 64);
    for (int y = 0; y < 64; ++y)
    {
        // Samples the middle of each of 64 equal bands, stretching the picture to a square. For a
        // height of 128, y = 0 reads row 64 / 64 = 1 and y = 63 reads row 8128 / 64 = 127; since
        // 63.5 / 64 is below 1, the row stays inside the picture, also for heights under 64.
        int row = static_cast<int>((y + 0.5) * height) / 64;
        for (int x = 0; x < 64; ++x)
            thumb[y * 64 + x] =
                bits[static_cast<int64_t>(row) * width + static_cast<int>((x + 0.5) * width) / 64];
    }
    WritePixels(ImageLib::WriteJPEG, folder + FormatString("thumb%04d.jpg", index), 64, 64, thumb.data());
    WritePixels(ImageLib::WritePNG, folder + FormatString("img%04d.png", index), width, height, bits);
}

} // namespace

void TeskAppBase::TakeScreenshot()
{
    if (mDDInterface == nullptr || mDDInterface->mDrawSurface == nullptr)
        return;

    Platform::DDSurface* surface = mDDInterface->mDrawSurface;
    // The draw surface is detached from the display while shot wraps it, and put back before any
    // file is written. An early return between these lines would leave the application without its
    // draw surface.
    mDDInterface->mDrawSurface = nullptr;
    DDImage* shot = new DDImage(mDDInterface);
    shot->SetSurface(surface);
    uint32_t* bits = shot->GetBits();
    // The pixels must be fetched before this call, as shot has no surface to read afterwards. They
    // are used until the file is written, so shot itself is deleted last.
    shot->DeleteSurface();
    mDDInterface->mDrawSurface = surface;

    if (bits != nullptr)
    {
        // The folders are tried in order until one write succeeds. Numbers are counted per folder:
        // with image1.tga and image4.tga present, the next file is image5.tga, and gaps are not
        // filled.
        std::string folders[] = {"_screenshots/", GetAppDataFolder() + "_screenshots/"};
        for (const std::string& folder : folders)
        {
            MakeDirectories(folder);
            std::string path = folder + "image" + FormatString("%d.tga", LastScreenshotNumber(folder) + 1);
            if (WritePixels(ImageLib::WriteTGA, path, shot->GetWidth(), shot->GetHeight(), bits))
            {
                Platform::DebugOutput(path + "\n");
                break;
            }
            // With an empty data folder the second path would equal the first, so a retry would
            // bring nothing.
            if (GetAppDataFolder().empty())
                break;
        }
        // The time spent reading and writing the picture is dropped, so the loop does not try to
        // catch it up with extra updates.
        ClearUpdateBacklog(false);
    }
    delete shot;
}

void TeskAppBase::DumpImages()
{
    std::string folder = GetAppDataFolder() + "_dump";
    // The previous dump is removed first; otherwise files of pictures that no longer exist would
    // remain beside the new page.
    RemoveDirectoryTree(folder);
    if (Platform::MakeFolder(folder))
        Platform::GetWindowSystem().Clock().Sleep(100);
    folder += "/";

    std::time_t now = std::time(nullptr);
    std::string page = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
    page += std::asctime(std::localtime(&now));
    page += "</B></FONT><BR>\n";

    // All pictures are measured before any is written out, so the work of saving them cannot
    // change the figures on the page.
    std::vector<ImageBytes> images;
    for (MemoryImage* image : MemoryImageSnapshot())
        images.push_back(MeasureImage(image));
    // Largest first; pictures of equal size keep their order from the snapshot because the sort is
    // stable.
    std::stable_sort(images.begin(), images.end(),
                     [](const ImageBytes& a, const ImageBytes& b) { return a.Total() > b.Total(); });

    ImageBytes totals;
    int64_t all = 0;
    for (const ImageBytes& bytes : images)
    {
        all += bytes.Total();
        totals.mBits += bytes.mBits;
        totals.mPalette += bytes.mPalette;
        totals.mSurface += bytes.mSurface;
        totals.mTexture += bytes.mTexture;
        totals.mNativeAlpha += bytes.mNativeAlpha;
        totals.mRLAlpha += bytes.mRLAlpha;
        totals.mRLAdditive += bytes.mRLAdditive;
    }
    page += "Total Image Allocation: " + Thousands(all) + " bytes<BR>";
    page += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";

    for (size_t i = 0; i < images.size(); ++i)
    {
        // The index ties a row to its files: the largest picture is row 0 and links to img0000.png
        // and thumb0000.jpg, which the next line writes.
        page += ImageRow(static_cast<int>(i), images[i]);
        WriteImageFiles(folder, static_cast<int>(i), images[i].mImage);
    }

    page += "<TD>Totals</TD>\n";
    for (int64_t value : {all, totals.mBits, totals.mPalette, totals.mSurface, totals.mTexture})
        page += "<TD>" + Thousands(value) + "</TD>\n";
    // The four blanks stand under the flag columns Volatile, Forced, HasAlpha and HasTrans, which
    // have nothing to add up; the last blank below stands under the file path.
    for (int i = 0; i < 4; ++i)
        page += "<TD>&nbsp;</TD>\n";
    for (int64_t value : {totals.mNativeAlpha, totals.mRLAlpha, totals.mRLAdditive})
        page += "<TD>" + Thousands(value) + "</TD>\n";
    page += "<TD>&nbsp;</TD>\n";
    page += "</TABLE></CENTER></BODY></HTML>";
    Platform::WriteWholeFile(folder + "imagelist.html", page);
}

std::string TeskAppBase::GetVideoStatsText()
{
    DWORD total = 0;
    DWORD free = 0;
    if (mDDInterface != nullptr && mDDInterface->mDD7 != nullptr)
    {
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        // If the query fails both figures are set to 0, so the text shows 0/0 KB instead of a
        // half-filled result.
        if (mDDInterface->mDD7->GetAvailableVidMem(&caps, &total, &free) != DD_OK)
            total = free = 0;
    }

    // counts and formatBytes run parallel to this array, and PixelFormatName must know the same
    // ids, or a line appears without a name.
    static const int kFormats[] = {1, 2, 4, 8};
    int counts[4] = {};
    int64_t formatBytes[4] = {};
    int64_t textureBytes = 0;
    std::vector<MemoryImage*> images = MemoryImageSnapshot();
    for (MemoryImage* image : images)
    {
        TextureStats texture;
        if (!ReadTextureStats(image, &texture))
            continue;
        // This sum takes in textures of any format, so it can exceed the four lines below, which
        // cover just the listed ones.
        textureBytes += texture.mBytes;
        for (int i = 0; i < 4; ++i)
            if (texture.mPixelFormat == kFormats[i])
            {
                ++counts[i];
                formatBytes[i] += texture.mBytes;
            }
    }

    const char* verdict = Is3DRecommended() ? "Recommended" : Is3DSupported() ? "Supported" : "Unsupported";
    std::string text =
        FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", Is3D() ? "On" : "Off", verdict);
    text += FormatString("Num Images: %d\r\n", static_cast<int>(images.size()));
    text += FormatString("Num Sounds: %d\r\n", mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0);
    // The first figure is memory in use, total minus free. Division cuts to whole KB, so 1536
    // bytes show as 1.
    text += FormatString("Video Memory: %s/%s KB\r\n", Thousands((total - free) / 1024).c_str(),
                         Thousands(total / 1024).c_str());
    text += FormatString("Texture Memory: %s KB\r\n", Thousands(textureBytes / 1024).c_str());
    for (int i = 0; i < 4; ++i)
        text += FormatString("%s: %d - %s KB\r\n", PixelFormatName(kFormats[i]), counts[i],
                             Thousands(formatBytes[i] / 1024).c_str());
    return text;
}

void TeskAppBase::ShowVideoStats()
{
    MsgBoxA(GetVideoStatsText(), "Video Stats", 0);
    // The time the box stood open must not count as elapsed time, so the clock restarts here.
    // Unlike ClearUpdateBacklog, this leaves the time already collected in mElapsedAcc as it is.
    mLastTimeStamp = Platform::GetWindowSystem().Clock().NowMs();
}

} // namespace Tesk
