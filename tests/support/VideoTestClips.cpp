/*
 * Makes Theora clips whose frames can still be told apart after lossy coding, and takes Ogg files
 * apart into pages. A frame's number travels as a grey level: the picture is painted with it, the
 * encoder carries it, and one sampled pixel of the decoded frame is turned back into the number.
 * For a changed file the order is split, edit a page, reseal it, join.
 */
#include "VideoTestClips.h"

#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace VideoTest
{

int GreyOf(int frame)
{
    // The levels run from 16 to 216 in steps of 20 and repeat after 11 frames: frame 3 is 76, and
    // frame 12 is 36, the same as frame 1.
    return 16 + 20 * (frame % 11);
}

std::vector<std::uint8_t> TestPicture(int width, int height, int frame)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            if (x < width / 2)
                std::memset(px, GreyOf(frame), 3);
            else
                std::memcpy(px, y < height / 2 ? kRed : kBlue, 3);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> EncodeClip(const Platform::VideoEncodeSettings& settings, int frames)
{
    Platform::TheoraEncoder encoder(settings);
    for (int k = 0; k < frames; ++k)
        encoder.AddFrame(TestPicture(settings.width, settings.height, k).data());
    return encoder.Finish();
}

std::vector<std::uint8_t> EncodeSolidClip(const Platform::VideoEncodeSettings& settings, int frames, int r,
                                          int g, int b)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(settings.width) * settings.height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
    {
        // The casts keep only the low eight bits, so each colour value has to be 0 to 255.
        rgb[i] = static_cast<std::uint8_t>(r);
        rgb[i + 1] = static_cast<std::uint8_t>(g);
        rgb[i + 2] = static_cast<std::uint8_t>(b);
    }
    Platform::TheoraEncoder encoder(settings);
    for (int k = 0; k < frames; ++k)
        encoder.AddFrame(rgb.data());
    return encoder.Finish();
}

void WriteClip(const std::string& path, const std::vector<std::uint8_t>& clip)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
}

int FrameShown(const std::uint8_t* rgb, int width, int height)
{
    // The sample is taken in the middle of the left half, away from the edge to red and blue,
    // where coding mixes colours. In a 64x48 picture it is pixel 16,24.
    const std::uint8_t* px = rgb + (static_cast<std::size_t>(height / 2) * width + width / 4) * 3;
    for (int k = 0; k < 11; ++k)
    {
        // Levels are 20 apart, so a tolerance of 6 cannot fit two of them: 36 takes 30 to 42, 56
        // takes 50 to 62, and 46 fits none. All three channels must agree, or kRed's 200 would
        // pass for level 196. The answer is 0 to 10, so frame 12 reads as 1.
        if (std::abs(px[0] - GreyOf(k)) <= 6 && std::abs(px[1] - GreyOf(k)) <= 6 &&
            std::abs(px[2] - GreyOf(k)) <= 6)
            return k;
    }
    return -1;
}

std::vector<std::string> SplitPages(const std::vector<std::uint8_t>& file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::vector<std::string> pages;
    ogg_page page;
    // Only 1 means a whole page. The loop also ends where data runs out or bytes had to be
    // skipped, so a cut-off last page is not returned.
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        // The page points into the sync state's own buffer, so its bytes are copied before the
        // next call or the clear.
        std::string bytes(reinterpret_cast<const char*>(page.header),
                          static_cast<std::size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
        pages.push_back(bytes);
    }
    ogg_sync_clear(&sync);
    return pages;
}

std::vector<std::uint8_t> JoinPages(const std::vector<std::string>& pages)
{
    std::vector<std::uint8_t> out;
    for (const std::string& page : pages)
        out.insert(out.end(), page.begin(), page.end());
    return out;
}

void Reseal(std::string& page)
{
    ogg_page view;
    // An Ogg page header is 27 bytes and one more for each segment, counted in byte 26: three
    // segments make 30. The cast keeps counts above 127 from turning negative where char is
    // signed. The page must hold its whole header.
    std::size_t headerBytes = 27 + static_cast<std::uint8_t>(page[26]);
    view.header = reinterpret_cast<unsigned char*>(page.data());
    view.header_len = static_cast<long>(headerBytes);
    view.body = reinterpret_cast<unsigned char*>(page.data() + headerBytes);
    view.body_len = static_cast<long>(page.size() - headerBytes);
    // The view points into the string itself, so the new checksum lands in page.
    ogg_page_checksum_set(&view);
}

} // namespace VideoTest
