// A system font turned into a bitmap font: the time to make the glyph sheet, and drawing a line
// with it against drawing the same line with the system font, in the same run (lines/s, NaN for
// making the sheet); prints the ratio.
#include "Graphics.h"
#include "ImageFont.h"
#include "MemoryImage.h"
#include "SysFont.h"

#include "BestSeconds.h"
#include "ProgramCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

constexpr int kLines = 200;

std::string Line()
{
    std::string line;
    while (line.size() < 100)
        line += "The quick brown fox jumps over the lazy dog, 0123456789! ";
    line.resize(100);
    return line;
}

void BM_CreateImageFont(benchmark::State& state)
{
    Tesk::SysFont font("DejaVu Sans", static_cast<int>(state.range(0)));
    for (auto _ : state)
        std::unique_ptr<Tesk::ImageFont>(font.CreateImageFont());
}
BENCHMARK(BM_CreateImageFont)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);

void DrawLines(Tesk::Graphics& g, const std::string& line)
{
    for (int i = 0; i < kLines; ++i)
        g.DrawString(line, 4, 20 + (i % 40) * 24);
}

struct Page
{
    Tesk::MemoryImage image;
    std::unique_ptr<Tesk::Graphics> g;
    Page()
    {
        // The graphics takes its clip from the image, so the image is sized first.
        image.Create(1024, 1024);
        g = std::make_unique<Tesk::Graphics>(&image);
        g->SetColor(Tesk::Color(30, 60, 200));
    }
};

void BM_DrawSysFont(benchmark::State& state)
{
    Tesk::SysFont font("DejaVu Sans", 14);
    Page page;
    page.g->SetFont(&font);
    const std::string line = Line();
    for (auto _ : state)
        DrawLines(*page.g, line);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawSysFont)->Unit(benchmark::kMillisecond);

void BM_DrawCreatedImageFont(benchmark::State& state)
{
    Tesk::SysFont source("DejaVu Sans", 14);
    std::unique_ptr<Tesk::ImageFont> font(source.CreateImageFont());
    Page page;
    page.g->SetFont(font.get());
    const std::string line = Line();
    for (auto _ : state)
        DrawLines(*page.g, line);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawCreatedImageFont)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RunCounted(argc, argv, {"lines/s"});
    benchmark::Shutdown();

    Tesk::SysFont source("DejaVu Sans", 14);
    std::unique_ptr<Tesk::ImageFont> bitmap(source.CreateImageFont());
    const std::string line = Line();
    Page page;
    page.g->SetFont(&source);
    const double sys = BestSeconds([&] { DrawLines(*page.g, line); });
    page.g->SetFont(bitmap.get());
    const double image = BestSeconds([&] { DrawLines(*page.g, line); });
    std::printf("lines/s: system font %.0f  created bitmap font %.0f  ratio (bitmap / system) %.2f\n",
                kLines / sys, kLines / image, sys / image);
    return 0;
}
