#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

enum class VideoChroma
{
    Yuv420,
    Yuv422,
    Yuv444,
};

struct VideoEncodeSettings
{
    // The picture shown; the coded frame is this rounded up to whole 16-pixel blocks, plus the
    // picture's offset.
    int width = 64;
    int height = 48;
    int pictureX = 0;
    int pictureY = 0;
    int fps = 10;
    VideoChroma chroma = VideoChroma::Yuv420;
    // 0 to 63.
    int quality = 48;
    // The encoder's fastest search: a slightly larger file in about half the time.
    bool fastest = false;
};

// Encodes RGB pictures into an Ogg Theora file in memory (the tools' cut-scenes, the tests'
// clips).
class TheoraEncoder
{
public:
    explicit TheoraEncoder(const VideoEncodeSettings& settings);
    ~TheoraEncoder();
    TheoraEncoder(const TheoraEncoder&) = delete;
    TheoraEncoder& operator=(const TheoraEncoder&) = delete;

    // False when libtheora refuses the settings.
    bool IsOpen() const;
    // width * height pixels of 3 bytes (red, green, blue).
    bool AddFrame(const std::uint8_t* rgb);
    // Ends the stream and returns the whole file; the encoder takes no more frames.
    std::vector<std::uint8_t> Finish();

private:
    struct State;
    bool Encode(bool last);
    std::unique_ptr<State> mState;
};

} // namespace Platform
