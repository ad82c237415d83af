/*
 * Builds picture files in memory for the tests, so that decoders can be compared with known
 * pixels. PNG, JPEG and JPEG 2000 go through their codec libraries, each writing to a growing
 * memory buffer instead of a file; GIF picture data is made by hand, LzwEncode giving the code
 * stream and SubBlocks the framing around it. The PNG and JPEG 2000 encoders throw when their
 * library reports a failure. Sample vectors are read without a length check, so they must hold
 * every sample their width, height and channels call for.
 */
#include "ImageFixtures.h"

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace ImageFixtures
{

// Each channel follows its own formula and wraps at 256, so swapped channels, rows or columns show
// up. Pixel (1, 2) has alpha 37 + 22 = 59, red 5, green 14 and blue 5, which makes 0x3B050E05.
std::vector<std::uint32_t> Pattern(int width, int height)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t a = (x * 37 + y * 11) & 0xFF;
            const std::uint32_t r = (x * 5) & 0xFF;
            const std::uint32_t g = (y * 7) & 0xFF;
            const std::uint32_t b = (x * y + 3) & 0xFF;
            pixels[std::size_t(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return pixels;
}

namespace
{

// libpng hands over the file in many pieces; the io pointer is the output string set in EncodePng,
// and each piece goes on its end.
void AppendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string has nothing to flush, but the function is still needed: given a null one, libpng falls
// back to its own, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

} // namespace

std::string EncodePng(const PngSpec& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("libpng failed to encode a fixture");
    png_set_write_fn(png, &out, AppendToString, NoFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (std::uint32_t entry : spec.palette)
        palette.push_back(png_color{png_byte(entry >> 16), png_byte(entry >> 8), png_byte(entry)});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // The list may be shorter than the palette; PNG takes the entries left over as opaque.
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                     nullptr);
    // This writes the chunks that come before the picture data, so the palette and its alpha must
    // be set by now.
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first, while the rows below are built low byte first.
    // The swap turns 0x1234, laid down as 34 12, into 12 34 in the file.
    if (spec.bitDepth == 16)
        png_set_swap(png);
    const int channels = png_get_channels(png, info);
    const std::size_t rowSamples = std::size_t(spec.width) * channels;
    // The row buffers must live until png_write_image is done, because rowPointers only points
    // into them.
    std::vector<std::vector<png_byte>> rows(spec.height);
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < spec.height; ++y)
    {
        const std::uint16_t* samples = spec.samples.data() + y * rowSamples;
        std::vector<png_byte>& row = rows[y];
        if (spec.bitDepth == 16)
        {
            for (std::size_t i = 0; i < rowSamples; ++i)
            {
                row.push_back(png_byte(samples[i]));
                row.push_back(png_byte(samples[i] >> 8));
            }
        }
        else if (spec.bitDepth == 8)
        {
            row.assign(samples, samples + rowSamples);
        }
        else
        {
            // Packed low-bit samples, most significant first.
            row.assign((rowSamples * spec.bitDepth + 7) / 8, 0);
            for (std::size_t i = 0; i < rowSamples; ++i)
            {
                const std::size_t bit = i * spec.bitDepth;
                // At depth 2, sample 1 starts at bit 2 and is shifted by 8 - 2 - 2 = 4, landing
                // just below sample 0. A sample too large for the depth would spill into its
                // neighbour's bits.
                row[bit / 8] |= png_byte(samples[i] << (8 - spec.bitDepth - bit % 8));
            }
        }
        rowPointers.push_back(row.data());
    }
    // Takes the whole picture at once because an interlaced file needs several passes over the
    // rows, which libpng makes itself here.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                       int quality, bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal error, so no call below is checked for
    // failure.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null buffer libjpeg allocates one itself and enlarges it as needed.
    // jpeg_destroy_compress does not release it, so it is freed by hand after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    // Must be set before jpeg_set_defaults, which chooses the colour space of the file from it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 4 ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Comes after jpeg_set_defaults, which would reset the scan script to a sequential one.
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + std::size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // The buffer and its size are final only after this call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::vector<std::uint32_t> DecodeJpegPlain(const std::string& bytes, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    *width = cinfo.output_width;
    *height = cinfo.output_height;
    // Known only once decompression has started. With one component the grey value fills red,
    // green and blue; otherwise the first three samples are taken.
    const int components = cinfo.output_components;
    std::vector<std::uint32_t> pixels;
    std::vector<JSAMPLE> row(std::size_t(*width) * components);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW rowPointer = row.data();
        jpeg_read_scanlines(&cinfo, &rowPointer, 1);
        for (int x = 0; x < *width; ++x)
        {
            const JSAMPLE* p = row.data() + x * components;
            const std::uint32_t r = p[0];
            const std::uint32_t g = components == 1 ? p[0] : p[1];
            const std::uint32_t b = components == 1 ? p[0] : p[2];
            pixels.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

namespace
{

// The sink is the bytes so far and the current position. Writing goes to the position, not the
// end, so the encoder can go back and fill in a length: 4 bytes at position 10 grow a shorter
// string to 14 and overwrite a longer one.
OPJ_SIZE_T WriteToString(void* buffer, OPJ_SIZE_T size, void* data)
{
    auto* sink = static_cast<std::pair<std::string, std::size_t>*>(data);
    std::string& out = sink->first;
    if (out.size() < sink->second + size)
        out.resize(sink->second + size);
    std::memcpy(out.data() + sink->second, buffer, size);
    sink->second += size;
    return size;
}

// Moves the position on by count; bytes skipped past the end become zeros.
OPJ_OFF_T SkipInString(OPJ_OFF_T count, void* data)
{
    auto* sink = static_cast<std::pair<std::string, std::size_t>*>(data);
    sink->second += count;
    if (sink->first.size() < sink->second)
        sink->first.resize(sink->second);
    return count;
}

// The offset counts from the start. The string never shrinks, so going back keeps what was written
// further on.
OPJ_BOOL SeekInString(OPJ_OFF_T offset, void* data)
{
    auto* sink = static_cast<std::pair<std::string, std::size_t>*>(data);
    sink->second = offset;
    if (sink->first.size() < sink->second)
        sink->first.resize(sink->second);
    return OPJ_TRUE;
}

} // namespace

std::string EncodeJ2K(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                      bool jp2)
{
    std::vector<opj_image_cmptparm_t> parameters(components);
    for (opj_image_cmptparm_t& p : parameters)
    {
        std::memset(&p, 0, sizeof p);
        p.dx = 1;
        p.dy = 1;
        p.w = width;
        p.h = height;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* image =
        opj_image_create(components, parameters.data(), components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    // The extent of the whole image is separate from the component sizes set above and must be
    // filled in too.
    image->x1 = width;
    image->y1 = height;
    for (int c = 0; c < components; ++c)
    {
        // Samples come interleaved and OpenJPEG wants one plane per component: with 3 components,
        // pixel 2 of component 1 is samples[7].
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
            image->comps[c].data[i] = samples[i * components + c];
    }
    if (components == 4)
        image->comps[3].alpha = 1;
    opj_cparameters_t encode;
    opj_set_default_encoder_parameters(&encode);
    encode.tcp_numlayers = 1;
    // With a single layer, a rate of 0 means no compression target, so nothing is cut away.
    encode.tcp_rates[0] = 0;
    encode.cp_disto_alloc = 1;
    encode.numresolution = 1;
    // Small pictures get fewer resolution levels. A shorter side of 8 gives 3 levels, since 4 and
    // then 8 fit; a side of 4 gives 2, and a side of 3 stays at 1.
    while (encode.numresolution < 3 && (2 << encode.numresolution) <= std::min(width, height))
        ++encode.numresolution;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &encode, image);
    std::pair<std::string, std::size_t> sink;
    opj_stream_t* stream = opj_stream_create(65536, OPJ_FALSE);
    // The null release function leaves the sink with this function, which must keep it until the
    // stream is destroyed.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, WriteToString);
    opj_stream_set_skip_function(stream, SkipInString);
    opj_stream_set_seek_function(stream, SeekInString);
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    // Everything is released before the result is looked at, so the throw leaves nothing behind.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok)
        throw std::runtime_error("OpenJPEG failed to encode a fixture");
    return sink.first;
}

// Greedy LZW: the longest string already in the table goes out as one code, then that string plus
// the next index becomes a new entry. With minCodeSize 2, clear is 4, end is 5 and entries start
// at 6, so indices 1, 1, 1 give codes 4, 1, 6, 5, packed as the bytes 0x8C 0x0B. Indices must be
// below the clear code.
std::vector<std::uint8_t> LzwEncode(const std::vector<std::uint8_t>& indices, int minCodeSize,
                                    bool clearWhenFull)
{
    const int clear = 1 << minCodeSize;
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int width = minCodeSize + 1;
    // The decoder's count of entries: it adds one per code after the first following a clear.
    int decoderNext = clear + 2;
    bool firstAfterClear = true;
    // Codes fill bytes from the lowest bit up. At most 7 bits wait between calls and a code has at
    // most 12, so 32 bits are enough.
    auto emit = [&](int code) {
        bits |= std::uint32_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8)
        {
            out.push_back(std::uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    auto afterCode = [&]() {
        if (firstAfterClear)
        {
            firstAfterClear = false;
            return;
        }
        if (decoderNext < 4096)
        {
            ++decoderNext;
            // Codes widen when the decoder's count, not the encoder's, reaches the limit: from 3
            // to 4 bits at 8. The encoder's table is one entry ahead, so going by next would widen
            // one code too soon. At 4096 the width stays at 12.
            if (decoderNext == (1 << width) && decoderNext < 4096)
                ++width;
        }
    };
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    auto reset = [&]() {
        // The clear code must go out first, in the old width, as the decoder still reads at that
        // width.
        emit(clear);
        table.clear();
        next = clear + 2;
        width = minCodeSize + 1;
        decoderNext = clear + 2;
        firstAfterClear = true;
    };
    reset();
    // With no indices, -1 keeps a data code from being written, and the stream is just clear and
    // end.
    int prefix = indices.empty() ? -1 : indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i)
    {
        const int c = indices[i];
        const auto found = table.find({prefix, c});
        if (found != table.end())
        {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        afterCode();
        // Codes stop at 4095. When the table is full it is either cleared or kept in use
        // unchanged, and the new string is not entered in either case.
        if (next < 4096)
        {
            table[{prefix, c}] = next++;
        }
        else if (clearWhenFull)
        {
            reset();
        }
        prefix = c;
    }
    if (prefix >= 0)
    {
        emit(prefix);
        // The last data code can still widen the codes, and the end code must then use the new
        // width.
        afterCode();
    }
    emit(clear + 1);
    if (bitCount > 0)
        out.push_back(std::uint8_t(bits));
    return out;
}

// 600 bytes become blocks of 255, 255 and 90, each after its length byte, then a 0. Empty data
// gives the 0 alone.
std::string SubBlocks(const std::vector<std::uint8_t>& data)
{
    std::string out;
    for (std::size_t pos = 0; pos < data.size(); pos += 255)
    {
        const std::size_t length = std::min<std::size_t>(255, data.size() - pos);
        out += char(length);
        out.append(reinterpret_cast<const char*>(data.data() + pos), length);
    }
    out += '\0';
    return out;
}

} // namespace ImageFixtures
