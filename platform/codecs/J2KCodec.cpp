/*
 * Decodes JPEG 2000 images with OpenJPEG behind a table of functions found by decorated name. An
 * open reads the whole stream into a Decoder, tells the format from the first bytes, checks the
 * size limits and reads the main header; the Decoder's address is then the handle the other calls
 * take. The first successful Decode keeps its components in the Decoder, so later ones only
 * convert them to pixels again. Failures are kept in one error number shared by all handles, and
 * Close frees everything a handle owns.
 */
#include "J2KCodec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

constexpr int kVersion = 0x200000;
constexpr std::size_t kReadChunk = 65536;
// 256 MiB; a stream that reaches this size is refused as unreadable, not cut short.
constexpr std::size_t kMaxStreamBytes = 256u << 20;
// Keeps byte counts within int: 16384 x 16384 pixels of 4 bytes are 1073741824 bytes, below 2^31.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uint64_t kMaxTiles = 16384;

// The values index kErrorTexts, so a new error needs its text at the same place in that list.
enum J2KError
{
    kOk = 0,
    kBadHandle,
    kReadFailed,
    kUnknownFormat,
    kBadHeader,
    kTooLarge,
    kBadOptions,
    kBufferTooSmall,
    kDecodeFailed,
    kBadComponents,
};

const char* const kErrorTexts[] = {
    "no error",
    "invalid handle",
    "the stream could not be read",
    "not a JPEG 2000 stream",
    "invalid header",
    "image too large",
    "unsupported decode options",
    "output buffer too small",
    "decoding failed",
    "unsupported image components",
};

// Written by Fail, and set back to kOk by a successful open or Decode; GetInfo and
// GetResolutionDimensions leave it alone when they succeed.
int gLastError = kOk;
// Only the address matters: it is the module handle that the load, free and lookup functions
// compare.
int gModuleToken = 0;

// Returns its argument, so an int function can record an error and return it in one statement.
int Fail(int error)
{
    gLastError = error;
    return error;
}

// What a handle points to. It owns the stream's bytes and the three OpenJPEG objects, and the
// stream callbacks get its address as user data, so it must not move while the stream lives.
struct Decoder
{
    std::vector<std::uint8_t> bytes;
    // Next byte to hand to OpenJPEG; the callbacks keep it between 0 and bytes.size().
    std::size_t position = 0;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    // Set once the picture is fully decoded, as the codec and stream cannot be run through a
    // second time.
    bool decoded = false;

    // Any of the three may still be null, since OpenBytes deletes a half-built decoder when it
    // fails. The bytes go last, after the stream that reads them.
    ~Decoder()
    {
        if (image != nullptr)
            opj_image_destroy(image);
        if (stream != nullptr)
            opj_stream_destroy(stream);
        if (codec != nullptr)
            opj_destroy_codec(codec);
    }
};

// OpenJPEG takes -1, not 0, as the end of the stream. Short reads are fine: with 100 bytes left, a
// request for 65536 gives 100 and the next one gives -1.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T size, void* data)
{
    auto* decoder = static_cast<Decoder*>(data);
    const std::size_t left = decoder->bytes.size() - decoder->position;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t count = std::min<std::size_t>(left, size);
    std::memcpy(buffer, decoder->bytes.data() + decoder->position, count);
    decoder->position += count;
    return count;
}

// Moves within the bytes held and returns the distance really moved: from 90 in a stream of 100, a
// skip of 50 returns 10.
OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* data)
{
    auto* decoder = static_cast<Decoder*>(data);
    const auto size = static_cast<OPJ_OFF_T>(decoder->bytes.size());
    const auto from = static_cast<OPJ_OFF_T>(decoder->position);
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + count, 0, size);
    decoder->position = static_cast<std::size_t>(to);
    return to - from;
}

// The offset counts from the start of the bytes. One equal to the size is accepted, and the next
// read then reports the end; a refused seek leaves the position as it was.
OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* data)
{
    auto* decoder = static_cast<Decoder*>(data);
    if (offset < 0 || offset > static_cast<OPJ_OFF_T>(decoder->bytes.size()))
        return OPJ_FALSE;
    decoder->position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

// Swallows OpenJPEG's messages; callers learn of a failure through the error number.
void Quiet(const char*, void*) {}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The codestream inside a boxed file: the contents of the first top-level "jp2c" box, or npos.
std::size_t CodestreamOffset(const std::vector<std::uint8_t>& bytes)
{
    std::size_t pos = 0;
    // pos never passes the end, because a box longer than what is left stops the walk, so the
    // subtraction cannot wrap.
    while (bytes.size() - pos >= 8)
    {
        std::uint64_t length = BigEndian32(&bytes[pos]);
        std::size_t header = 8;
        // A length of 1 means the real length is a 64-bit number after the type, which makes the
        // box header 16 bytes long.
        if (length == 1)
        {
            if (bytes.size() - pos < 16)
                break;
            length = (std::uint64_t(BigEndian32(&bytes[pos + 8])) << 32) | BigEndian32(&bytes[pos + 12]);
            header = 16;
        }
        // Tested before the length, because a last box may give length 0, meaning "to the end of
        // the file". For a box of another type, 0 fails the next test and ends the walk.
        if (std::memcmp(&bytes[pos + 4], "jp2c", 4) == 0)
            return pos + header;
        if (length < header || length > bytes.size() - pos)
            break;
        pos += static_cast<std::size_t>(length);
    }
    return std::string::npos;
}

// Checks the size marker before the library sets up its tiles, so that a few header bytes cannot make
// it build millions of tile records. True when there is no marker to check (the library then refuses).
bool SizeMarkerWithinLimits(const std::vector<std::uint8_t>& bytes, std::size_t start)
{
    // SOC, then SIZ: marker, Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz, XTOsiz, YTOsiz.
    if (start == std::string::npos || start > bytes.size() || bytes.size() - start < 40 ||
        bytes[start + 2] != 0xFF || bytes[start + 3] != 0x51)
        return true;
    // SOC, the SIZ marker, Lsiz and Rsiz take 2 bytes each, so Xsiz is at 8; eight 32-bit fields
    // from there end at 40, the size required above.
    const std::uint8_t* siz = &bytes[start + 8];
    const std::uint64_t x1 = BigEndian32(siz);
    const std::uint64_t y1 = BigEndian32(siz + 4);
    const std::uint64_t x0 = BigEndian32(siz + 8);
    const std::uint64_t y0 = BigEndian32(siz + 12);
    const std::uint64_t tileWidth = BigEndian32(siz + 16);
    const std::uint64_t tileHeight = BigEndian32(siz + 20);
    const std::uint64_t tileX0 = BigEndian32(siz + 24);
    const std::uint64_t tileY0 = BigEndian32(siz + 28);
    // The order tests come before the subtractions, which would otherwise wrap to huge values. A
    // tile grid starting at or before the image also keeps the differences below positive.
    if (x1 <= x0 || y1 <= y0 || x1 - x0 > kMaxSide || y1 - y0 > kMaxSide || tileWidth == 0 ||
        tileHeight == 0 || tileX0 > x0 || tileY0 > y0)
        return false;
    // Rounds up, so a partly filled last tile counts: width 1000 with tiles of 256 from 0 gives
    // (1000 + 255) / 256 = 4. Each count fits 32 bits, so their product cannot overflow 64.
    const std::uint64_t tilesAcross = (x1 - tileX0 + tileWidth - 1) / tileWidth;
    const std::uint64_t tilesDown = (y1 - tileY0 + tileHeight - 1) / tileHeight;
    return tilesAcross * tilesDown <= kMaxTiles;
}

// Sets up the codec for the bytes held and reads the main header.
Decoder* OpenBytes(Decoder* decoder)
{
    static constexpr std::uint8_t kCodestreamMagic[4] = {0xFF, 0x4F, 0xFF, 0x51};
    static constexpr std::uint8_t kBoxMagic[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    const std::vector<std::uint8_t>& bytes = decoder->bytes;
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kCodestreamMagic, 4) == 0)
        format = OPJ_CODEC_J2K;
    else if (bytes.size() >= 12 && std::memcmp(bytes.data(), kBoxMagic, 12) == 0)
        format = OPJ_CODEC_JP2;
    if (format == OPJ_CODEC_UNKNOWN)
    {
        Fail(kUnknownFormat);
        delete decoder;
        return nullptr;
    }
    if (!SizeMarkerWithinLimits(bytes, format == OPJ_CODEC_J2K ? 0 : CodestreamOffset(bytes)))
    {
        Fail(kTooLarge);
        delete decoder;
        return nullptr;
    }
    decoder->codec = opj_create_decompress(format);
    opj_set_info_handler(decoder->codec, Quiet, nullptr);
    opj_set_warning_handler(decoder->codec, Quiet, nullptr);
    opj_set_error_handler(decoder->codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // OPJ_TRUE makes it an input stream; kReadChunk is the size of its internal buffer.
    decoder->stream = opj_stream_create(kReadChunk, OPJ_TRUE);
    if (decoder->stream == nullptr || !opj_setup_decoder(decoder->codec, &parameters))
    {
        Fail(kBadHeader);
        delete decoder;
        return nullptr;
    }
    // No free function is given, because the decoder destroys the stream and the stream must not
    // delete the decoder in turn.
    opj_stream_set_user_data(decoder->stream, decoder, nullptr);
    // The library works out from this how many bytes are left, so it must match the bytes the
    // callbacks serve.
    opj_stream_set_user_data_length(decoder->stream, bytes.size());
    opj_stream_set_read_function(decoder->stream, StreamRead);
    opj_stream_set_skip_function(decoder->stream, StreamSkip);
    opj_stream_set_seek_function(decoder->stream, StreamSeek);
    if (!opj_read_header(decoder->stream, decoder->codec, &decoder->image) || decoder->image == nullptr ||
        decoder->image->x1 <= decoder->image->x0 || decoder->image->y1 <= decoder->image->y0 ||
        decoder->image->numcomps == 0)
    {
        Fail(kBadHeader);
        delete decoder;
        return nullptr;
    }
    // Checked again on the library's own figures, because SizeMarkerWithinLimits lets through
    // streams in which it finds no marker. The other functions rely on sides of 1 to 16384.
    if (decoder->image->x1 - decoder->image->x0 > kMaxSide ||
        decoder->image->y1 - decoder->image->y0 > kMaxSide)
    {
        Fail(kTooLarge);
        delete decoder;
        return nullptr;
    }
    gLastError = kOk;
    return decoder;
}

int GetVersion()
{
    return kVersion;
}

// Reads everything up front, so file is not used after the open. Once seek and read are known to
// be present, close is called whether or not the reading works; without them it is not called.
void* OpenCustom(const J2KCallbacks* callbacks, void* file)
{
    if (callbacks == nullptr || callbacks->seek == nullptr || callbacks->read == nullptr)
    {
        Fail(kReadFailed);
        return nullptr;
    }
    auto* decoder = new Decoder;
    // A seek result other than 0 fails the open, but only after close has been called.
    bool readable = callbacks->seek(file, 0) == 0;
    while (readable)
    {
        const std::size_t used = decoder->bytes.size();
        if (used >= kMaxStreamBytes)
        {
            readable = false;
            break;
        }
        // Grows by a whole chunk for read to fill, then shrinks to what came: 65536 bytes and then
        // 100 leave 65636. A count of 0 or less adds nothing and ends the loop.
        decoder->bytes.resize(used + kReadChunk);
        const int count = callbacks->read(decoder->bytes.data() + used, static_cast<int>(kReadChunk), file);
        decoder->bytes.resize(used + static_cast<std::size_t>(std::max(count, 0)));
        if (count <= 0)
            break;
    }
    if (callbacks->close != nullptr)
        callbacks->close(file);
    if (!readable)
    {
        Fail(kReadFailed);
        delete decoder;
        return nullptr;
    }
    return OpenBytes(decoder);
}

void* OpenFile(const char* path)
{
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
    {
        Fail(kReadFailed);
        return nullptr;
    }
    auto* decoder = new Decoder;
    std::uint8_t chunk[kReadChunk];
    std::size_t count = 0;
    // Stops at the size limit as well as at the end of the file; the test below then tells a
    // stream that is too long from a complete one.
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0 && decoder->bytes.size() < kMaxStreamBytes)
        decoder->bytes.insert(decoder->bytes.end(), chunk, chunk + count);
    const bool failed = std::ferror(file) != 0 || decoder->bytes.size() >= kMaxStreamBytes;
    std::fclose(file);
    if (failed)
    {
        Fail(kReadFailed);
        delete decoder;
        return nullptr;
    }
    return OpenBytes(decoder);
}

// Deleting a null handle does nothing. After this the handle must not be used again.
void Close(void* handle)
{
    delete static_cast<Decoder*>(handle);
}

// Answers from the header read at open, so it works before Decode. Each output pointer may be null
// when that value is not wanted.
int GetInfo(void* handle, int* width, int* height, int* components)
{
    if (handle == nullptr)
        return Fail(kBadHandle);
    const opj_image_t* image = static_cast<Decoder*>(handle)->image;
    if (width != nullptr)
        *width = static_cast<int>(image->x1 - image->x0);
    if (height != nullptr)
        *height = static_cast<int>(image->y1 - image->y0);
    if (components != nullptr)
        *components = static_cast<int>(image->numcomps);
    return kOk;
}

// Divides by 2^level, rounding up: 5 at level 1 gives (5 + 1) >> 1 = 3. The sum is made in 64
// bits, as it could wrap in 32.
std::uint32_t CeilDivPow2(std::uint32_t value, int level)
{
    return static_cast<std::uint32_t>((std::uint64_t(value) + (std::uint64_t(1) << level) - 1) >> level);
}

// Level 0 is full size and each further level halves it. Both edges are rounded before
// subtracting, as JPEG 2000 does: edges 1 and 6 at level 1 give 3 - 1 = 2, not the 3 that halving
// the width of 5 would give.
int GetResolutionDimensions(void* handle, int level, int* width, int* height)
{
    if (handle == nullptr)
        return Fail(kBadHandle);
    if (level < 0 || level > 31)
        return Fail(kBadOptions);
    const opj_image_t* image = static_cast<Decoder*>(handle)->image;
    if (width != nullptr)
        *width = static_cast<int>(CeilDivPow2(image->x1, level) - CeilDivPow2(image->x0, level));
    if (height != nullptr)
        *height = static_cast<int>(CeilDivPow2(image->y1, level) - CeilDivPow2(image->y0, level));
    return kOk;
}

// The accepted options name what Decode does anyway, so nothing is stored. Null, empty text and
// empty items pass. For "bpp=4,rl=0" the items start at 0 and 6, and start then becomes 11, past
// the size of 10, which ends the loop.
bool ParseOptions(const char* options)
{
    if (options == nullptr)
        return true;
    std::string text(options);
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string option = text.substr(start, end - start);
        if (!option.empty() && option != "bpp=4" && option != "rl=0")
            return false;
        start = end + 1;
    }
    return true;
}

// A component's value at full-resolution pixel (x, y), scaled to 8 bits.
struct ComponentView
{
    const OPJ_INT32* data;
    std::uint32_t width;
    std::uint32_t height;
    // Pixels per sample across, and dy down: 2 for a component stored at half width.
    std::uint32_t dx;
    std::uint32_t dy;
    // Added to signed samples to bring their lowest value to 0.
    int offset;
    int shiftDown;
    int shiftUp;

    // With dx 2, pixels 6 and 7 both read sample 3; the min keeps the last pixels inside a
    // component with fewer samples than that. A 12-bit 4095 is shifted down by 4 to 255.
    int At(std::uint32_t x, std::uint32_t y) const
    {
        const std::uint32_t cx = std::min(x / dx, width - 1);
        const std::uint32_t cy = std::min(y / dy, height - 1);
        const std::int64_t value = ((std::int64_t(data[std::size_t(cy) * width + cx]) + offset) >> shiftDown)
                                   << shiftUp;
        return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
    }
};

// Refuses what At could not handle: a step of 0 would divide by zero, a side of 0 would make width
// - 1 wrap, and a precision above 31 would overflow the shift for the offset. A signed 8-bit
// component gets offset 128, so -128 becomes 0 and 127 becomes 255.
bool MakeView(const opj_image_comp_t& component, ComponentView* view)
{
    if (component.data == nullptr || component.w == 0 || component.h == 0 || component.dx == 0 ||
        component.dy == 0 || component.prec == 0 || component.prec > 31)
        return false;
    const int precision = static_cast<int>(component.prec);
    *view = {component.data,
             component.w,
             component.h,
             component.dx,
             component.dy,
             component.sgnd ? (1 << (precision - 1)) : 0,
             precision > 8 ? precision - 8 : 0,
             precision < 8 ? 8 - precision : 0};
    return true;
}

// The word is 0xAARRGGBB, which lies in memory as B, G, R, A on a little-endian machine.
inline std::uint32_t Pack(int r, int g, int b, int a)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Fixed-point arithmetic with 16 fraction bits: 91881 / 65536 is about 1.402. For y 100, cb 128,
// cr 228 the centred cr is 100, which gives r 100 + 140 = 240, g 100 - 71 = 29 and b 100.
void YccToRgb(int y, int cb, int cr, int* r, int* g, int* b)
{
    cb -= 128;
    cr -= 128;
    *r = std::clamp(y + ((91881 * cr) >> 16), 0, 255);
    *g = std::clamp(y - ((22554 * cb + 46802 * cr) >> 16), 0, 255);
    *b = std::clamp(y + ((116130 * cb) >> 16), 0, 255);
}

int Decode(void* handle, unsigned char* buffer, int size, const char* options, int pitch)
{
    if (handle == nullptr)
        return Fail(kBadHandle);
    auto* decoder = static_cast<Decoder*>(handle);
    if (!ParseOptions(options))
        return Fail(kBadOptions);
    opj_image_t* image = decoder->image;
    const std::uint32_t width = image->x1 - image->x0;
    const std::uint32_t height = image->y1 - image->y0;
    // The last row need not fill the pitch: 100 x 50 pixels at pitch 416 need 416 * 49 + 400 =
    // 20784 bytes. height - 1 cannot wrap, as an open image has at least one row.
    if (buffer == nullptr || pitch < 0 || std::uint64_t(pitch) < std::uint64_t(width) * 4 ||
        std::uint64_t(size) < std::uint64_t(pitch) * (height - 1) + std::uint64_t(width) * 4)
        return Fail(kBufferTooSmall);
    // Runs once per handle; the samples stay in image, so a later call with another buffer or
    // pitch goes straight to the conversion.
    if (!decoder->decoded)
    {
        if (!opj_decode(decoder->codec, decoder->stream, image) ||
            !opj_end_decompress(decoder->codec, decoder->stream))
            return Fail(kDecodeFailed);
        decoder->decoded = true;
    }
    // Components after the fourth are ignored.
    const std::uint32_t count = std::min<std::uint32_t>(image->numcomps, 4);
    ComponentView views[4];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!MakeView(image->comps[i], &views[i]))
            return Fail(kBadComponents);
    }
    // One component is grey, two are grey and alpha, three are colour, four are colour and alpha;
    // alpha is the last one in both cases.
    const bool color = count >= 3;
    const bool hasAlpha = count == 2 || count == 4;
    // Only images marked as sYCC are converted; other colour images are taken as R, G, B in that
    // order.
    const bool ycc = color && image->color_space == OPJ_CLRSPC_SYCC;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(buffer + std::size_t(y) * std::size_t(pitch));
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const int alpha = hasAlpha ? views[count - 1].At(x, y) : 255;
            int r = views[0].At(x, y);
            int g = r;
            int b = r;
            if (color)
            {
                g = views[1].At(x, y);
                b = views[2].At(x, y);
                // The inputs are passed by value, so writing the results over the same variables
                // is fine.
                if (ycc)
                    YccToRgb(r, g, b, &r, &g, &b);
            }
            row[x] = Pack(r, g, b, alpha);
        }
    }
    gLastError = kOk;
    return kOk;
}

int GetLastError()
{
    return gLastError;
}

// Returns static text that the caller must not free; numbers outside the table get a text too.
const char* GetErrorStr(int error)
{
    if (error < 0 || error >= static_cast<int>(std::size(kErrorTexts)))
        return "unknown error";
    return kErrorTexts[error];
}

struct NamedFunction
{
    const char* name;
    void* function;
};

} // namespace

// Nothing is loaded or counted: each successful call gives the same handle. The name must match
// exactly, including case.
void* LoadJ2KCodecLibrary(const char* name)
{
    if (name == nullptr || std::strcmp(name, "j2k-codec.dll") != 0)
        return nullptr;
    return &gModuleToken;
}

// Releases nothing, so functions already looked up stay usable.
bool FreeJ2KCodecLibrary(void* handle)
{
    return handle == &gModuleToken;
}

// Matches the whole decorated name. The result is untyped, so the caller must cast it to the
// function type in J2KCodec.h that belongs to that name.
void* GetJ2KCodecFunction(void* handle, const char* decoratedName)
{
    static const NamedFunction kFunctions[] = {
        {"_J2K_getVersion@0", reinterpret_cast<void*>(&GetVersion)},
        {"_J2K_OpenCustom@8", reinterpret_cast<void*>(&OpenCustom)},
        {"_J2K_OpenFile@4", reinterpret_cast<void*>(&OpenFile)},
        {"_J2K_Close@4", reinterpret_cast<void*>(&Close)},
        {"_J2K_GetInfo@16", reinterpret_cast<void*>(&GetInfo)},
        {"_J2K_GetResolutionDimensions@16", reinterpret_cast<void*>(&GetResolutionDimensions)},
        {"_J2K_Decode@20", reinterpret_cast<void*>(&Decode)},
        {"_J2K_getLastError@0", reinterpret_cast<void*>(&GetLastError)},
        {"_J2K_getErrorStr@4", reinterpret_cast<void*>(&GetErrorStr)},
    };
    if (handle != &gModuleToken || decoratedName == nullptr)
        return nullptr;
    for (const NamedFunction& entry : kFunctions)
    {
        if (std::strcmp(entry.name, decoratedName) == 0)
            return entry.function;
    }
    return nullptr;
}

} // namespace Platform
