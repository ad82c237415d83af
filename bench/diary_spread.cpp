// The diary's frame during a page turn: four full pages (a picture and a page of text each) laid
// out and drawn at 1280 x 800, against the bare text-drawing calls of the same four pages in the
// same run; prints both times and their ratio, and the frame drawn into a clear picture (as an
// off-screen image starts), where every blend takes the destination's alpha into account.
#include "Diary.h"
#include "DiaryLayout.h"
#include "Graphics.h"
#include "ImageFont.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "SysFont.h"
#include "TeskAppBase.h"

#include "BestSeconds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kFrames = 50;

std::string PageText(int page)
{
    std::string text = "Page " + std::to_string(page + 1) + ". ";
    while (text.size() < 900)
        text += "The tide came in over the harbour wall while the lamps were lit one by one. ";
    return text;
}

// Measures with the Graphics wrap, as the book does.
class WrapMetrics : public Tesk::DiaryTextMetrics
{
public:
    int FontHeight(Tesk::DiaryFont font) override { return FontOf(font)->GetHeight(); }
    int WrappedHeight(Tesk::DiaryFont font, const std::string& text, int width, int lineSpacing) override
    {
        Tesk::Graphics measure(&Tesk::gEmptyImage);
        measure.SetFont(FontOf(font));
        return measure.GetWrappedStringHeight(width, text, lineSpacing);
    }
    static Tesk::Font* FontOf(Tesk::DiaryFont font)
    {
        return font == Tesk::DiaryFont::Heading ? Tesk::FONT_CORVANEMEDIUM : Tesk::FONT_CORVANEDIARY;
    }
};

class BookPages : public Tesk::DiaryPageContent
{
public:
    explicit BookPages(Tesk::Diary& diary) : mDiary(diary) {}
    std::string Text(const std::string& id) override { return mDiary.mApp->GetString(id); }
    Tesk::Image* Picture(const std::string& name) override { return mDiary.FindPicture(name); }

private:
    Tesk::Diary& mDiary;
};

// A game folder with four story pictures and texts, the book's fonts made from DejaVu as the demo
// makes them, and a book turning from its first spread to its second.
struct Book
{
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tesk_bench_diary";
    Tesk::TeskAppBase app;
    Tesk::SysFont bodySource{"DejaVu Serif", 21};
    Tesk::SysFont headingSource{"DejaVu Serif", 24};
    std::unique_ptr<Tesk::ImageFont> body{bodySource.CreateImageFont()};
    std::unique_ptr<Tesk::ImageFont> heading{headingSource.CreateImageFont()};
    std::unique_ptr<Tesk::Diary> diary;
    Tesk::MemoryImage screen;
    std::unique_ptr<Tesk::Graphics> g;

    // A clear picture instead of the opaque screen (opaqueScreen false) has every blend weigh the
    // destination alpha.
    explicit Book(bool opaqueScreen = true)
    {
        std::filesystem::create_directories(folder / "Data" / "pics");
        std::filesystem::current_path(folder);
        app.mWidth = 1280;
        app.mHeight = 800;
        Tesk::FONT_CORVANEDIARY = body.get();
        Tesk::FONT_CORVANEMEDIUM = heading.get();
        diary = std::make_unique<Tesk::Diary>(&app, nullptr);
        for (int page = 0; page < 4; ++page)
        {
            const std::string id = "story" + std::to_string(page);
            auto* bits = new std::uint32_t[200 * 150];
            std::fill(bits, bits + 200 * 150, 0xFF000000u | (0x305070u * static_cast<unsigned>(page + 1)));
            Tesk::ImageLib::Image picture(200, 150, bits);
            Tesk::ImageLib::WritePNG("Data/pics/" + id + ".png", &picture);
            const std::string text = PageText(page);
            app.SetString(id, std::wstring(text.begin(), text.end()));
            diary->AddPage("[img=" + id + "][text=" + id + "]");
        }
        diary->GoToPage(2);
        diary->mPreviousPage = 0;
        diary->mFade = 128;
        // Opaque, as the window's screen under the diary is: the blends take the game's own road.
        screen.Create(1280, 800);
        if (opaqueScreen)
        {
            std::fill(screen.GetBits(), screen.GetBits() + 1280 * 800, 0xFF000000u);
            screen.NotifyBitsChanged();
        }
        g = std::make_unique<Tesk::Graphics>(&screen);
        // The pictures load on the first frame, as in the game.
        diary->Draw(g.get());
    }
    ~Book()
    {
        diary.reset();
        Tesk::FONT_CORVANEDIARY = nullptr;
        Tesk::FONT_CORVANEMEDIUM = nullptr;
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    void DrawFrame() { diary->Draw(g.get()); }

    // The text draws of the frame's four pages, laid out once beforehand.
    std::vector<Tesk::DiaryLayoutItem> TextCalls()
    {
        std::vector<Tesk::DiaryLayoutItem> calls;
        WrapMetrics metrics;
        BookPages content(*diary);
        for (int page = 0; page < 4; ++page)
        {
            Tesk::DiaryPageLayout layout;
            const bool right = page % 2 == 1;
            Tesk::LayOutDiaryPage(diary->PageMarkup(page), {right ? 688 : 288, 107, right}, metrics, content,
                                  layout);
            for (const Tesk::DiaryLayoutItem& item : layout.mItems)
                if (item.mPicture == nullptr)
                    calls.push_back(item);
        }
        return calls;
    }
    void DrawTexts(const std::vector<Tesk::DiaryLayoutItem>& calls)
    {
        for (const Tesk::DiaryLayoutItem& item : calls)
        {
            g->SetFont(WrapMetrics::FontOf(item.mFont));
            g->SetColor(Tesk::Color(0, 0, 0, 100));
            g->DrawWrappedString(item.mBox, item.mText, item.mLineSpacing, Tesk::TextJustifyCentered);
        }
    }
};

void BM_DiarySpreadFrame(benchmark::State& state)
{
    Book book;
    for (auto _ : state)
        book.DrawFrame();
}
BENCHMARK(BM_DiarySpreadFrame)->Unit(benchmark::kMillisecond);

void BM_DiarySpreadFrameIntoClearPicture(benchmark::State& state)
{
    Book book(false);
    for (auto _ : state)
        book.DrawFrame();
}
BENCHMARK(BM_DiarySpreadFrameIntoClearPicture)->Unit(benchmark::kMillisecond);

void BM_BareTextCalls(benchmark::State& state)
{
    Book book;
    const std::vector<Tesk::DiaryLayoutItem> calls = book.TextCalls();
    for (auto _ : state)
        book.DrawTexts(calls);
}
BENCHMARK(BM_BareTextCalls)->Unit(benchmark::kMillisecond);

void PrintRatio()
{
    Book book;
    const std::vector<Tesk::DiaryLayoutItem> calls = book.TextCalls();
    const auto frames = [&] {
        for (int i = 0; i < kFrames; ++i)
            book.DrawFrame();
    };
    const auto texts = [&] {
        for (int i = 0; i < kFrames; ++i)
            book.DrawTexts(calls);
    };
    const double frame = BestSeconds(frames) / kFrames;
    const double bare = BestSeconds(texts) / kFrames;
    const double frameCpu = BestCpuSeconds(frames) / kFrames;
    const double bareCpu = BestCpuSeconds(texts) / kFrames;
    std::printf(
        "diary frame (4 pages, 1280x800): %.3f ms; bare text calls: %.3f ms; ratio %.2f (goals: under 4 "
        "ms, within 1.5x)\n",
        frame * 1000, bare * 1000, frame / bare);
    std::printf("in processor time: diary frame %.3f ms; bare text calls %.3f ms; ratio %.2f\n",
                frameCpu * 1000, bareCpu * 1000, frameCpu / bareCpu);
}

void PrintClearPicture()
{
    Book book(false);
    const auto frames = [&] {
        for (int i = 0; i < kFrames; ++i)
            book.DrawFrame();
    };
    const double frame = BestSeconds(frames) / kFrames;
    const double frameCpu = BestCpuSeconds(frames) / kFrames;
    std::printf("diary frame into a clear picture: %.3f ms (processor time %.3f ms)\n", frame * 1000,
                frameCpu * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio();
    PrintClearPicture();
    benchmark::Shutdown();
    return 0;
}
