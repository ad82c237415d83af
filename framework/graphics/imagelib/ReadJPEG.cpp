#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "PakFile.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

namespace Tesk::ImageLib
{

namespace
{

constexpr int kSourceBlockSize = 4096;
// The decoder's own buffers (whole-picture coefficients of progressive files) stay below this; the
// largest pictures with them are refused rather than paged in.
constexpr long kMaxDecoderMemory = 160L << 20;

// Everything one decode touches, kept outside the frame that calls setjmp so that a jump out of the
// library leaves nothing to unwind; the caller frees it.
struct JpegReadState
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errorManager;
    std::jmp_buf jump;
    jpeg_source_mgr source;
    PakFileHandle* file;
    bool startOfFile;
    JOCTET block[kSourceBlockSize];
    std::uint32_t* pixels;
    int width;
    int height;
};

JpegReadState& StateOf(j_common_ptr cinfo)
{
    return *static_cast<JpegReadState*>(cinfo->client_data);
}

[[noreturn]] void JumpOnError(j_common_ptr cinfo)
{
    std::longjmp(StateOf(cinfo).jump, 1);
}

void DiscardMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr cinfo)
{
    StateOf(reinterpret_cast<j_common_ptr>(cinfo)).startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegReadState& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    int count = PakFileRead(state.block, 1, kSourceBlockSize, state.file);
    // A file cut before its end marker is refused rather than padded: its picture is incomplete.
    if (count <= 0)
        ERREXIT(cinfo, state.startOfFile ? JERR_INPUT_EMPTY : JERR_INPUT_EOF);
    state.source.next_input_byte = state.block;
    state.source.bytes_in_buffer = static_cast<std::size_t>(count);
    state.startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0)
        return;
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        source->fill_input_buffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

bool DecodeJpeg(JpegReadState& state)
{
    state.cinfo.err = jpeg_std_error(&state.errorManager);
    state.errorManager.error_exit = JumpOnError;
    state.errorManager.output_message = DiscardMessage;
    state.cinfo.client_data = &state;
    if (setjmp(state.jump) != 0)
        return false;
    jpeg_create_decompress(&state.cinfo);
    state.source.init_source = InitSource;
    state.source.fill_input_buffer = FillInputBuffer;
    state.source.skip_input_data = SkipInputData;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = TermSource;
    state.source.bytes_in_buffer = 0;
    state.source.next_input_byte = nullptr;
    state.cinfo.src = &state.source;
    state.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;

    jpeg_read_header(&state.cinfo, TRUE);
    const int components = state.cinfo.num_components;
    if ((components != 1 && components != 3) ||
        !IsAcceptableSize(state.cinfo.image_width, state.cinfo.image_height))
        return false;
    // The library writes B, G, R, 0xFF itself: the same values as expanding grey or RGB by hand.
    state.cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&state.cinfo);
    state.width = static_cast<int>(state.cinfo.output_width);
    state.height = static_cast<int>(state.cinfo.output_height);
    state.pixels = AllocatePixels(state.width, state.height, false);
    if (state.pixels == nullptr)
        return false;
    while (state.cinfo.output_scanline < state.cinfo.output_height)
    {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(state.pixels + std::size_t(state.cinfo.output_scanline) *
                                                                     std::size_t(state.width));
        jpeg_read_scanlines(&state.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&state.cinfo);
    return true;
}

} // namespace

Image* ReadJPEG(const std::string& path)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    auto* state = new JpegReadState{};
    state->file = file;
    const bool decoded = DecodeJpeg(*state);
    jpeg_destroy_decompress(&state->cinfo);
    PakFileClose(file);
    Image* image = decoded ? NewDecodedImage(state->width, state->height, state->pixels) : nullptr;
    if (!decoded)
        delete[] state->pixels;
    delete state;
    return image;
}

} // namespace Tesk::ImageLib
