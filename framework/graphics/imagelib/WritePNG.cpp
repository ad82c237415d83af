/*
 * Encodes an image as an 8-bit RGBA PNG through libpng and an ImageFileWriter. WritePNG checks the
 * image, opens the writer and owns the libpng structures, while EncodePng fills them and writes
 * the rows. A failed encode marks the writer with Fail, and the structures are destroyed before
 * Commit gives the result.
 */
#include "ImageFileWriter.h"
#include "ImageLib.h"

#include <png.h>
#include <zlib.h>

namespace Tesk::ImageLib
{

namespace
{

// Kept outside the frame that calls setjmp, so that a jump out of the library leaves nothing to
// unwind; the caller frees it.
struct PngWriteState
{
    png_structp png;
    png_infop info;
};

bool EncodePng(PngWriteState& state, std::FILE* file, const Image& image, PngPacking packing)
{
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
        return false;
    // libpng reports an error by jumping back here, so this must come before the calls below that
    // can fail. A side of 0 passes the check in WritePNG but is refused by png_set_IHDR and ends
    // here.
    if (setjmp(png_jmpbuf(state.png)) != 0)
        return false;
    png_init_io(state.png, file);
    png_color_8 significant{};
    significant.red = 8;
    significant.green = 8;
    significant.blue = 8;
    significant.alpha = 8;
    png_set_sBIT(state.png, state.info, &significant);
    // Pixels lie in memory as blue, green, red, alpha; libpng swaps them to the order the file
    // needs.
    png_set_bgr(state.png);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(image.mWidth),
                 static_cast<png_uint_32>(image.mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (packing == PngPacking::Quick)
    {
        // Trying every row filter and searching hard for matches is most of a write.
        png_set_filter(state.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(state.png, Z_BEST_SPEED);
    }
    png_write_info(state.png, state.info);
    for (int y = 0; y < image.mHeight; ++y)
    {
        // The product is taken in size_t because an int would overflow for a large image, such as
        // 50000 by 50000.
        png_bytep row = reinterpret_cast<png_bytep>(image.mBits + std::size_t(y) * std::size_t(image.mWidth));
        png_write_rows(state.png, &row, 1);
    }
    png_write_end(state.png, state.info);
    return true;
}

} // namespace

bool WritePNG(const std::string& path, Image* image)
{
    return WritePNG(path, image, PngPacking::Smallest);
}

bool WritePNG(const std::string& path, Image* image, PngPacking packing)
{
    if (image == nullptr || image->mWidth < 0 || image->mHeight < 0)
        return false;
    ImageFileWriter writer(path);
    if (writer.File() == nullptr)
        return false;
    PngWriteState state{};
    if (!EncodePng(state, writer.File(), *image, packing))
        writer.Fail();
    if (state.png != nullptr)
        png_destroy_write_struct(&state.png, state.info != nullptr ? &state.info : nullptr);
    return writer.Commit();
}

} // namespace Tesk::ImageLib
