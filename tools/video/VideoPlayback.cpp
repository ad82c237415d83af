/*
 * Steps a cut-scene in memory and saves its screen as PNG files at the requested times. The times
 * become counts of 10 ms updates, sorted so that one pass serves them all. The current folder and
 * the global subtitle font are changed for the run, and Scope puts both back on return.
 */
#include "VideoPlayback.h"

#include "FontData.h"
#include "Graphics.h"
#include "ImageFont.h"
#include "ImageLib.h"
#include "Intro.h"
#include "IntroVideoManager.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace VideoTool
{

namespace
{

// The font the game draws the subtitles in (its resource FONT_CORVANEMEDIUM).
constexpr const char* kSubtitleFont = "Data/fonts/corvanemedium.txt";

bool WriteScreen(Tesk::MemoryImage& screen, const std::string& path)
{
    // Widened before multiplying, so the product is computed as size_t.
    std::size_t count = static_cast<std::size_t>(screen.GetWidth()) * screen.GetHeight();
    // The picture takes the pixels over.
    auto* bits = new std::uint32_t[count];
    std::copy(screen.GetBits(), screen.GetBits() + count, bits);
    Tesk::ImageLib::Image image(screen.GetWidth(), screen.GetHeight(), bits);
    return Tesk::ImageLib::WritePNG(path, &image);
}

// Keeps the current folder and the subtitle font as they were.
struct Scope
{
    std::filesystem::path previous = std::filesystem::current_path();
    Tesk::Font* font = Tesk::FONT_CORVANEMEDIUM;
    ~Scope()
    {
        Tesk::FONT_CORVANEMEDIUM = font;
        std::filesystem::current_path(previous);
    }
};

} // namespace

std::vector<std::string> PlayToPictures(const PlaybackOptions& options, std::string& error)
{
    std::vector<std::string> written;
    std::vector<long> due;
    // Rounds to the nearest update: 1.234 s becomes 123, and its file name ends in _1230.
    for (double s : options.seconds)
        due.push_back(std::lround(s * 100));
    std::sort(due.begin(), due.end());
    // Made absolute before the current folder changes, or a relative output folder would be looked
    // up inside options.folder.
    std::filesystem::path out = std::filesystem::absolute(options.outFolder);
    std::filesystem::create_directories(out);

    // Declared before the app and the font, so it is destroyed after them and the font pointer
    // stays set while the cut-scene is torn down.
    Scope scope;
    std::filesystem::current_path(options.folder);
    Tesk::TeskAppBase app;
    app.mWidth = options.width;
    app.mHeight = options.height;
    // The subtitles in the game's own font, which fades them in and out as the game does.
    Tesk::ImageFont font(&app, kSubtitleFont);
    if (!font.mFontData->mLoaded)
    {
        error = "the folder has no " + std::string(kSubtitleFont);
        return written;
    }
    Tesk::FONT_CORVANEMEDIUM = &font;
    Tesk::EnsureIntroVideoManager().SetWaitForFrames(true);

    Tesk::Intro intro(&app, options.name, -1, 1, 0.0f, false);
    Tesk::MemoryImage screen(&app);
    screen.Create(options.width, options.height);
    std::size_t next = 0;
    for (long update = 0; next < due.size(); ++update)
    {
        if (intro.IsFinished())
        {
            error = "the cut-scene ended after " + std::to_string(update / 100.0) + " s";
            break;
        }
        // Back to opaque black, so nothing from the previous draw remains.
        std::fill(screen.GetBits(), screen.GetBits() + options.width * options.height, 0xFF000000u);
        screen.NotifyBitsChanged();
        {
            Tesk::Graphics g(&screen);
            intro.Draw(&g);
        }
        // A time asked twice is written twice and listed twice, which keeps one path per requested
        // time.
        for (; next < due.size() && due[next] == update; ++next)
        {
            std::string path =
                (out / (options.name + "_" + std::to_string(due[next] * 10) + ".png")).string();
            if (!WriteScreen(screen, path))
            {
                error = "cannot write " + path;
                return written;
            }
            written.push_back(path);
        }
        // Comes after the writing, so time 0 shows the cut-scene before its first update.
        intro.Update(1.0f);
    }
    return written;
}

} // namespace VideoTool
