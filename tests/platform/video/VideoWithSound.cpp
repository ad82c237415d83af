/*
 * Builds a clip with two streams by encoding one second of silence as Ogg Vorbis and weaving its
 * pages between those of the given video.
 */
#include "VideoWithSound.h"

#include "SoundTestFiles.h"
#include "VideoTestClips.h"

#include <string>

namespace VideoTest
{

std::vector<std::uint8_t> WithVorbisStream(const std::vector<std::uint8_t>& clip)
{
    std::string sound = SoundTest::EncodeOgg(1, 22050, std::vector<float>(22050, 0.0f));
    std::vector<std::string> video = SplitPages(clip);
    std::vector<std::string> audio = SplitPages(std::vector<std::uint8_t>(sound.begin(), sound.end()));
    // Every stream's opening page first, then the audio headers' page, then the rest interleaved.
    std::vector<std::string> pages = {video[0], audio[0], audio[1]};
    // The pages already placed are skipped. Each stream keeps its own page order, and the longer
    // one supplies the tail alone.
    std::size_t v = 1, a = 2;
    while (v < video.size() || a < audio.size())
    {
        if (v < video.size())
            pages.push_back(video[v++]);
        if (a < audio.size())
            pages.push_back(audio[a++]);
    }
    return JoinPages(pages);
}

} // namespace VideoTest
