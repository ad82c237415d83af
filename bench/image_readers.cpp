// The PNG and JPEG readers against plain libpng and libjpeg decoding of the same 1280 x 800 files.
// Ratio = reader time / plain library time (goal: at most 1.1).
#include "ImageLib.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Compares the decoding time of Tesk's image readers with bare libpng and libjpeg loops. MakeRgba
// computes one repeatable picture, which PngPath and JpegPath encode into temporary files on their
// first call and afterwards know by path. The four benchmarks open and decode those files anew in
// each iteration, so file access and buffer allocation are part of the timing on both sides. main
// creates the files first, runs the benchmarks, prints the time ratios and finally deletes the
// files.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A picture with smooth areas, edges and some noise, so that both codecs work as on real art.
std::vector<std::uint8_t> MakeRgba()
{
    std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
    // The fixed seed makes both calls of MakeRgba yield the same picture. The unsigned arithmetic
    // wraps at 32 bits; the first step gives 1103527590, whose bits 16 to 18 make a noise value of
    // 6.
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            seed = seed * 1103515245 + 12345;
            const int noise = (seed >> 16) & 7;
            std::uint8_t* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
            // The sum stays between 28 and 235, so the conversion to a byte never overflows.
            p[0] = std::uint8_t(128 + 100 * std::sin(x * 0.01) + noise);
            // Squares of 40 pixels alternate: at (40, 0) the sum is 1, so green is 200, while at
            // (40, 40) it is 2 and green is 40 plus noise.
            p[1] = std::uint8_t((x / 40 + y / 40) % 2 ? 200 - y / 8 : 40 + noise);
            p[2] = std::uint8_t((x * y / 64) & 0xFF);
            // The left 64 columns ramp from transparent, 0, 4, 8 up to 252, and the rest is
            // opaque.
            p[3] = std::uint8_t(x < 64 ? x * 4 : 255);
        }
    }
    return rgba;
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

const std::string& PngPath()
{
    // The static initialiser runs once, so the first call writes the file and later calls return
    // the stored path without touching the disk.
    static const std::string path = [] {
        const std::string p = TempPath("tesk_bench_image.png");
        std::vector<std::uint8_t> rgba = MakeRgba();
        std::FILE* file = std::fopen(p.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        // Without interlacing a single pass of rows from top to bottom completes the picture.
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, &rgba[std::size_t(y) * kWidth * 4]);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return p;
    }();
    return path;
}

const std::string& JpegPath()
{
    static const std::string path = [] {
        const std::string p = TempPath("tesk_bench_image.jpg");
        std::vector<std::uint8_t> rgba = MakeRgba();
        std::vector<std::uint8_t> row(kWidth * 3);
        std::FILE* file = std::fopen(p.c_str(), "wb");
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        // The error manager must be in place before jpeg_create_compress, which may already report
        // errors through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, file);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set before; the quality comes after,
        // or the defaults would replace it.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
        while (cinfo.next_scanline < cinfo.image_height)
        {
            const std::uint8_t* src = &rgba[std::size_t(cinfo.next_scanline) * kWidth * 4];
            // JPEG has no alpha channel, so four source bytes become three and the alpha ramp is
            // dropped.
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    row[x * 3 + c] = src[x * 4 + c];
            JSAMPROW rowPointer = row.data();
            jpeg_write_scanlines(&cinfo, &rowPointer, 1);
        }
        // Finishing writes out the remaining buffered data and the end marker, so it has to come
        // before fclose.
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return p;
    }();
    return path;
}

void SetPixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_Reader_PNG(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The pointer owns the image, so its release at the end of the iteration is timed too, as
        // is that of the buffer in the plain loop.
        std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(PngPath()));
        // A failed read stops the program, since otherwise it would count as a very fast decode.
        if (image == nullptr)
            std::abort();
        benchmark::DoNotOptimize(image->GetBits()[0]);
    }
    SetPixels(state);
}

// libpng's own file reading of the same RGBA rows, no transformation.
void BM_Plain_libpng(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(PngPath().c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        // Eight-bit RGBA without transformations gives 1280 x 4 = 5120 bytes a row, 4,096,000 for
        // the picture.
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        auto pixels = std::make_unique<std::uint8_t[]>(rowBytes * kHeight);
        for (int y = 0; y < kHeight; ++y)
            png_read_row(png, pixels.get() + rowBytes * y, nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels[0]);
    }
    SetPixels(state);
}

void BM_Reader_JPEG(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadJPEG(JpegPath()));
        if (image == nullptr)
            std::abort();
        benchmark::DoNotOptimize(image->GetBits()[0]);
    }
    SetPixels(state);
}

// libjpeg's own file source with default parameters: RGB scanlines.
void BM_Plain_libjpeg(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(JpegPath().c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        // The output size and component count are valid only after jpeg_start_decompress. Here a
        // row is 1280 x 3 = 3840 bytes.
        const std::size_t rowBytes = std::size_t(cinfo.output_width) * cinfo.output_components;
        auto pixels = std::make_unique<std::uint8_t[]>(rowBytes * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            // The library advances output_scanline as it delivers rows, so the target address is
            // worked out again on each turn.
            JSAMPROW row = pixels.get() + rowBytes * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels[0]);
    }
    SetPixels(state);
}

BENCHMARK(BM_Reader_PNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reader_JPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_libjpeg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The files are made before any timing starts.
    PngPath();
    JpegPath();
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time, the median when runs are repeated: other processes disturb wall time.
    const std::pair<const char*, const char*> pairs[] = {{"BM_Reader_PNG", "BM_Plain_libpng"},
                                                         {"BM_Reader_JPEG", "BM_Plain_libjpeg"}};
    // A pair is printed only if both times are positive, so a benchmark without a result gives no
    // line. Lower is better here: 11 ms against 10 ms gives 1.100, just on the goal.
    for (const auto& [reader, plain] : pairs)
    {
        const double a = reporter.Find(reader).cpuTime;
        const double b = reporter.Find(plain).cpuTime;
        if (a > 0 && b > 0)
            std::printf("%-16s %8.2f ms  %-18s %8.2f ms  ratio (reader / plain) %.3f\n", reader, a, plain, b,
                        a / b);
    }
    benchmark::Shutdown();
    // PngPath and JpegPath only return their stored paths by now, so asking for them does not
    // create the files again.
    std::remove(PngPath().c_str());
    std::remove(JpegPath().c_str());
    return 0;
}
