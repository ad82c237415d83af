/*
 * Compresses an image to JPEG with libjpeg, dropping its alpha. WriteJPEG provides the row buffer
 * and the library state, and EncodeJpeg converts and writes one row at a time. A library error
 * jumps back into EncodeJpeg, which returns false, and WriteJPEG cleans up on both paths.
 */
#include "ImageFileWriter.h"
#include "ImageLib.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace Tesk::ImageLib
{

namespace
{

constexpr int kQuality = 80;

// Kept outside the frame that calls setjmp, so that a jump out of the library leaves nothing to
// unwind; the caller frees it.
struct JpegWriteState
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errorManager;
    std::jmp_buf jump;
    // Borrowed from WriteJPEG's vector, so freeing the state does not free it.
    JSAMPLE* row;
};

// The library requires that error_exit does not return. The message is printed first, while the
// error details are still in place.
[[noreturn]] void ReportAndJump(j_common_ptr cinfo)
{
    cinfo->err->output_message(cinfo);
    std::longjmp(static_cast<JpegWriteState*>(cinfo->client_data)->jump, 1);
}

bool EncodeJpeg(JpegWriteState& state, std::FILE* file, const Image& image)
{
    // The error manager must be in place before jpeg_create_compress, which can already fail.
    state.cinfo.err = jpeg_std_error(&state.errorManager);
    state.errorManager.error_exit = ReportAndJump;
    state.cinfo.client_data = &state;
    if (setjmp(state.jump) != 0)
        return false;
    jpeg_create_compress(&state.cinfo);
    jpeg_stdio_dest(&state.cinfo, file);
    state.cinfo.image_width = static_cast<JDIMENSION>(image.mWidth);
    state.cinfo.image_height = static_cast<JDIMENSION>(image.mHeight);
    // The input colour space has to be set before jpeg_set_defaults, which derives the file's
    // colour space from it. The quality comes after, or the defaults would replace it.
    state.cinfo.input_components = 3;
    state.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&state.cinfo);
    jpeg_set_quality(&state.cinfo, kQuality, TRUE);
    jpeg_start_compress(&state.cinfo, TRUE);
    // The library advances next_scanline itself with each row written.
    while (state.cinfo.next_scanline < state.cinfo.image_height)
    {
        const std::uint32_t* pixels = image.mBits + std::size_t(state.cinfo.next_scanline) * image.mWidth;
        JSAMPLE* out = state.row;
        for (int x = 0; x < image.mWidth; ++x, out += 3)
        {
            // A pixel of 0x80FF4010 becomes the bytes FF, 40, 10.
            out[0] = static_cast<JSAMPLE>(pixels[x] >> 16);
            out[1] = static_cast<JSAMPLE>(pixels[x] >> 8);
            out[2] = static_cast<JSAMPLE>(pixels[x]);
        }
        jpeg_write_scanlines(&state.cinfo, &state.row, 1);
    }
    jpeg_finish_compress(&state.cinfo);
    return true;
}

} // namespace

bool WriteJPEG(const std::string& path, Image* image)
{
    if (image == nullptr || image->mWidth < 0 || image->mHeight < 0)
        return false;
    ImageFileWriter writer(path);
    if (writer.File() == nullptr)
        return false;
    // The extra element keeps the buffer non-empty for width 0. An empty image gets past the test
    // above but is refused by the library.
    std::vector<JSAMPLE> row(std::size_t(image->mWidth) * 3 + 1);
    auto* state = new JpegWriteState{};
    state->row = row.data();
    if (!EncodeJpeg(*state, writer.File(), *image))
        writer.Fail();
    // Works after a failure at any stage, because the state started zeroed.
    jpeg_destroy_compress(&state->cinfo);
    delete state;
    return writer.Commit();
}

} // namespace Tesk::ImageLib
