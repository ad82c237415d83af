/*
 * Decodes a PNG from the pak file into 32-bit pixels with libpng, which converts every colour type
 * to four bytes per pixel. ReadPNG owns the file, the state and the cleanup, while DecodePng does
 * all the work that libpng may abort. Errors jump back to the setjmp in DecodePng, which returns
 * false, and ReadPNG then frees whatever the state holds.
 */
#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "PakFile.h"

#include <climits>

#include <png.h>

namespace Tesk::ImageLib
{

namespace
{

// Everything one decode touches, kept outside the frame that calls setjmp so that a jump out of the
// library leaves nothing to unwind; the caller frees it.
struct PngReadState
{
    png_structp png;
    png_infop info;
    PakFileHandle* file;
    // Stored here as soon as it is allocated, so that ReadPNG can free it after a jump.
    std::uint32_t* pixels;
    int width;
    int height;
};

// libpng does not expect its error handler to return, so this has to jump.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void ReadFromPak(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<PakFileHandle*>(png_get_io_ptr(png));
    // A short read is an error, so a cut file is refused and not shown in part.
    if (length > INT_MAX || PakFileRead(data, 1, static_cast<int>(length), file) != static_cast<int>(length))
        png_error(png, "Read Error");
}

bool DecodePng(PngReadState& state)
{
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, JumpOnError, IgnoreWarning);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
        return false;
    // Must precede the calls below, since any of them may raise an error and jump here.
    if (setjmp(png_jmpbuf(state.png)) != 0)
        return false;
    png_set_read_fn(state.png, state.file, ReadFromPak);
    png_set_user_limits(state.png, kMaxImageSide, kMaxImageSide);
    png_read_info(state.png, state.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!IsAcceptableSize(width, height))
        return false;
    // Palette, low-depth grey and transparency entries become full 8-bit channels, and 16-bit
    // samples lose their low byte. Images without alpha get 0xFF, grey is spread over three
    // channels, and the order becomes B, G, R, A.
    png_set_expand(state.png);
    png_set_strip_16(state.png);
    png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(state.png);
    png_set_bgr(state.png);
    const int passes = png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    // Rows are written width * 4 bytes apart, so any other row size would overrun them.
    if (png_get_rowbytes(state.png, state.info) != std::size_t(width) * 4)
        return false;
    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
    state.pixels = AllocatePixels(state.width, state.height, false);
    if (state.pixels == nullptr)
        return false;
    // Interlaced files take several passes over the same rows, each adding pixels to those already
    // there, so the buffer must be kept between passes.
    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < state.height; ++y)
            png_read_row(state.png, reinterpret_cast<png_bytep>(state.pixels + std::size_t(y) * width),
                         nullptr);
    }
    // Reads the chunks after the pixels too, so a file that breaks off there also fails.
    png_read_end(state.png, nullptr);
    return true;
}

} // namespace

Image* ReadPNG(const std::string& path)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    PngReadState state{};
    state.file = file;
    const bool decoded = DecodePng(state);
    // Runs after success and failure alike; png is null only if the first create call failed.
    if (state.png != nullptr)
        png_destroy_read_struct(&state.png, state.info != nullptr ? &state.info : nullptr, nullptr);
    PakFileClose(file);
    if (!decoded)
    {
        delete[] state.pixels;
        return nullptr;
    }
    return NewDecodedImage(state.width, state.height, state.pixels);
}

} // namespace Tesk::ImageLib
