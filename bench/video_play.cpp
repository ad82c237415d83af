// Plays a 1280 x 720 clip through the clip player as fast as frames are taken (decoding on its
// worker, RGB made when a frame is taken), against the bare libtheora loop on the same file:
// demux and decode only, no colour conversion. Figures are frames per second of wall time.
#include "PeerReporter.h"
#include "TheoraEncoder.h"
#include "VideoClip.h"
#include "VideoManager.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kFrames = 45;

// Moving gradients and a travelling band: enough detail and motion for real decoding work.
std::vector<std::uint8_t> Picture(int frame)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            px[0] = static_cast<std::uint8_t>((x + frame * 7) & 255);
            px[1] = static_cast<std::uint8_t>((y * 2 + frame * 3) & 255);
            // The sine keeps this between 28 and 228, so the cast to a byte cannot wrap.
            px[2] = static_cast<std::uint8_t>(128 + 100 * std::sin((x + y + frame * 20) * 0.02));
            // The band is 79 pixels wide and moves 25 pixels a frame: its centre goes from x = 0
            // in frame 0 to x = 1100 in frame 44.
            if (std::abs(x - frame * 25) < 40)
                px[0] = px[1] = px[2] = 240;
        }
    }
    return rgb;
}

const std::string& ClipPath()
{
    // The static's initializer runs once, so the first call pays for encoding and later calls just
    // return the path.
    static const std::string path = [] {
        std::string file = (std::filesystem::temp_directory_path() / "tesk_bench_video_play.ogg").string();
        Platform::VideoEncodeSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.fps = kFps;
        settings.quality = 40;
        Platform::TheoraEncoder encoder(settings);
        for (int k = 0; k < kFrames; ++k)
            encoder.AddFrame(Picture(k).data());
        std::vector<std::uint8_t> bytes = encoder.Finish();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed out.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_ClipPlayer(benchmark::State& state)
{
    Platform::VideoManager manager;
    // The loop below aborts on a null frame, so it depends on the clip waiting for its decoder
    // rather than coming back empty-handed.
    manager.SetWaitForFrames(true);
    Platform::VideoClip* clip = manager.CreateClip(ClipPath());
    if (clip == nullptr)
        std::abort();
    // The clip holds 45 frames, 1.5 seconds at 30 a second, and the benchmark may take many more
    // than that.
    clip->SetAutoRestart(true);
    clip->Play();
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        Platform::VideoFrame* frame = clip->GetNextFrame();
        if (frame == nullptr)
            std::abort();
        // Reading the RGB data keeps the colour conversion inside the measured time.
        benchmark::DoNotOptimize(frame->GetRgb()[0]);
        clip->ReleaseFrame(frame);
        // The clip's time moves on by exactly one frame per iteration, whatever the wall clock
        // says, so playback is not held to 30 frames a second.
        clip->Advance(clip->GetFrameSeconds());
        ++frames;
    }
    state.SetItemsProcessed(frames);
    manager.DestroyClip(clip);
}

// The plain decoding loop a player is built on, restarted at the end of the file.
class BareDecoder
{
public:
    BareDecoder() { Open(); }
    ~BareDecoder() { Close(); }

    // Loops until one packet has produced a picture: it drains the packets of the current page,
    // then feeds the stream another page, and at the end of the file reopens it. Reopening and
    // reading the headers again therefore falls within the measured time.
    void NextFrame()
    {
        for (;;)
        {
            ogg_packet packet;
            // The flag is tested first so that no packet is pulled from the stream while the one
            // Open kept is still waiting; pulling one then would lose a frame.
            if (mHavePacket || ogg_stream_packetout(&mStream, &packet) > 0)
            {
                if (mHavePacket)
                    packet = mFirst;
                mHavePacket = false;
                // Zero means a new picture was decoded. Errors and repeated frames return other
                // values and do not count as a frame, so the loop goes on to the next packet.
                if (th_decode_packetin(mDecoder, &packet, nullptr) == 0)
                {
                    // The buffer receives pointers to the decoder's own planes; no pixels are
                    // copied.
                    th_ycbcr_buffer buffer;
                    th_decode_ycbcr_out(mDecoder, buffer);
                    benchmark::DoNotOptimize(buffer[0].data[0]);
                    return;
                }
                continue;
            }
            ogg_page page;
            if (!ReadPage(page))
            {
                Close();
                Open();
                continue;
            }
            ogg_stream_pagein(&mStream, &page);
        }
    }

private:
    // Hands out the next whole page, reading the file in 64 KB pieces until libogg has assembled
    // one. Returns false once the file has no more bytes.
    bool ReadPage(ogg_page& page)
    {
        while (ogg_sync_pageout(&mSync, &page) != 1)
        {
            char* buffer = ogg_sync_buffer(&mSync, 65536);
            std::size_t got = std::fread(buffer, 1, 65536, mFile);
            if (got == 0)
                return false;
            ogg_sync_wrote(&mSync, static_cast<long>(got));
        }
        return true;
    }

    void Open()
    {
        mFile = std::fopen(ClipPath().c_str(), "rb");
        ogg_sync_init(&mSync);
        th_info_init(&mInfo);
        th_comment_init(&mComment);
        ogg_page page;
        ReadPage(page);
        // The logical stream takes its serial number from the first page, and later pages must
        // carry the same one to be accepted.
        ogg_stream_init(&mStream, ogg_page_serialno(&page));
        ogg_stream_pagein(&mStream, &page);
        ogg_packet packet;
        for (;;)
        {
            while (ogg_stream_packetout(&mStream, &packet) > 0)
            {
                // Header packets give a positive result and are absorbed into the info, comment
                // and setup structures. Zero marks the first video packet, which shows that the
                // headers are complete and the decoder can be allocated.
                if (th_decode_headerin(&mInfo, &mComment, &mSetup, &packet) == 0)
                {
                    // This packet has already left the stream, so it is kept for NextFrame. The
                    // copy shares its data pointer with the stream's buffer, so it must be used
                    // before the stream is fed again.
                    mFirst = packet;
                    mHavePacket = true;
                    mDecoder = th_decode_alloc(&mInfo, mSetup);
                    return;
                }
            }
            if (!ReadPage(page))
                std::abort();
            ogg_stream_pagein(&mStream, &page);
        }
    }

    void Close()
    {
        th_decode_free(mDecoder);
        th_setup_free(mSetup);
        // th_decode_headerin expects a null setup pointer when it starts on a new set of headers,
        // as it does when Open follows.
        mSetup = nullptr;
        th_comment_clear(&mComment);
        th_info_clear(&mInfo);
        ogg_stream_clear(&mStream);
        ogg_sync_clear(&mSync);
        std::fclose(mFile);
    }

    std::FILE* mFile = nullptr;
    ogg_sync_state mSync;
    ogg_stream_state mStream;
    th_info mInfo;
    th_comment mComment;
    th_setup_info* mSetup = nullptr;
    th_dec_ctx* mDecoder = nullptr;
    ogg_packet mFirst{};
    bool mHavePacket = false;
};

void BM_BareTheora(benchmark::State& state)
{
    BareDecoder decoder;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        decoder.NextFrame();
        ++frames;
    }
    state.SetItemsProcessed(frames);
}

// Real time, because the clip decodes on a worker thread whose CPU time the benchmark thread's own
// clock would miss.
BENCHMARK(BM_ClipPlayer)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareTheora)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The clip is encoded before any timing starts.
    ClipPath();
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double player = reporter.Find("BM_ClipPlayer").bestRate;
    const double bare = reporter.Find("BM_BareTheora").bestRate;
    if (player > 0 && bare > 0)
        std::printf(
            "1280x720 clip: player %.1f frames/s (RGB), bare libtheora %.1f frames/s (no conversion), "
            "ratio (player / bare) %.2f\n",
            player, bare, player / bare);
    benchmark::Shutdown();
    // The path is cached by now, so this call encodes nothing.
    std::remove(ClipPath().c_str());
    return 0;
}
