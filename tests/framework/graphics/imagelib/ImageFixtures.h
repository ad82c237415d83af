#pragma once
// Test pictures encoded at test time by the codec libraries themselves, or built byte by byte.

#include <cstdint>
#include <string>
#include <vector>

namespace ImageFixtures
{

// A deterministic picture, 0xAARRGGBB, with varied alpha.
std::vector<std::uint32_t> Pattern(int width, int height);

// PNG through libpng. samples holds width * channels samples per row (16-bit samples for depth 16),
// channels following colorType; palette entries are 0xRRGGBB.
struct PngSpec
{
    int width = 0;
    int height = 0;
    int colorType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> paletteAlpha;
};
std::string EncodePng(const PngSpec& spec);

// JPEG through libjpeg; samples are width * components bytes per row (1 grey, 3 RGB, 4 CMYK).
std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                       int quality, bool progressive = false);
// Decodes JPEG bytes with libjpeg's own memory source into 0xAARRGGBB (alpha 255).
std::vector<std::uint32_t> DecodeJpegPlain(const std::string& bytes, int* width, int* height);

// JPEG 2000 through OpenJPEG, lossless; jp2 selects the boxed file form, else a bare codestream.
// components 1, 3 or 4 (R, G, B, A); samples are width * components bytes per row.
std::string EncodeJ2K(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                      bool jp2);

// GIF LZW data (without the sub-block framing) for the indices; clearWhenFull false keeps using the
// full table without a clear code, as some encoders do.
std::vector<std::uint8_t> LzwEncode(const std::vector<std::uint8_t>& indices, int minCodeSize,
                                    bool clearWhenFull);
// The data cut into sub-blocks of at most 255 bytes, ended by an empty one.
std::string SubBlocks(const std::vector<std::uint8_t>& data);

} // namespace ImageFixtures
