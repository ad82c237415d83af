/*
 * Turns RGB pictures into a complete Ogg Theora file held in memory. The constructor sets up
 * libtheora and writes the header pages; AddFrame converts a picture into the shared planes, and
 * Encode hands those planes to the encoder and appends the resulting Ogg pages to the output.
 * Encoding runs one frame behind, because the end of the stream is marked on the last frame's
 * packet and only Finish knows which frame that is. After Finish, AddFrame refuses further
 * pictures.
 */
#include "TheoraEncoder.h"

#include "YCbCrPicture.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstring>

namespace Platform
{

struct TheoraEncoder::State
{
    VideoEncodeSettings settings;
    th_info info;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream;
    std::vector<std::uint8_t> out;
    // Y', Cb, Cr planes of the whole coded frame.
    std::vector<std::uint8_t> planes[3];
    int planeWidth[3] = {};
    int planeHeight[3] = {};
    // Each frame's chroma sums and the number of pixels in each, kept from frame to frame.
    std::vector<int> sumCb;
    std::vector<int> sumCr;
    std::vector<int> count;
    // The last frame waits for the next one or for Finish, which marks it as the end.
    bool pending = false;
    bool finished = false;

    void Write(const ogg_page& page)
    {
        // The page points into memory owned by the Ogg stream, so its bytes are copied before the
        // next call on that stream.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
};

TheoraEncoder::TheoraEncoder(const VideoEncodeSettings& settings) : mState(std::make_unique<State>())
{
    State& s = *mState;
    s.settings = settings;
    th_info_init(&s.info);
    s.info.pic_width = static_cast<unsigned>(settings.width);
    s.info.pic_height = static_cast<unsigned>(settings.height);
    s.info.pic_x = static_cast<unsigned>(settings.pictureX);
    s.info.pic_y = static_cast<unsigned>(settings.pictureY);
    // Theora codes whole 16-pixel blocks: an offset of 3 and a width of 70 give 73, rounded up to
    // 80. A multiple of 16 stays as it is.
    s.info.frame_width = (s.info.pic_x + s.info.pic_width + 15) & ~15u;
    s.info.frame_height = (s.info.pic_y + s.info.pic_height + 15) & ~15u;
    s.info.fps_numerator = static_cast<unsigned>(settings.fps);
    s.info.fps_denominator = 1;
    s.info.aspect_numerator = 1;
    s.info.aspect_denominator = 1;
    s.info.colorspace = TH_CS_UNSPECIFIED;
    s.info.pixel_fmt = settings.chroma == VideoChroma::Yuv444   ? TH_PF_444
                       : settings.chroma == VideoChroma::Yuv422 ? TH_PF_422
                                                                : TH_PF_420;
    s.info.quality = settings.quality;
    // With no target bitrate the encoder works to the quality value instead.
    s.info.target_bitrate = 0;
    // The low 6 bits of a granule position count the frames since the last keyframe, so keyframes
    // lie at most 64 frames apart.
    s.info.keyframe_granule_shift = 6;
    s.encoder = th_encode_alloc(&s.info);
    ogg_stream_init(&s.stream, 0x7e5c);
    // When the settings are refused, the planes stay empty and IsOpen gives false. The Ogg stream
    // is already initialised by now, so the destructor can clear it in either case.
    if (s.encoder == nullptr)
        return;
    int level = 0;
    if (settings.fastest && th_encode_ctl(s.encoder, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof(level)) == 0)
        th_encode_ctl(s.encoder, TH_ENCCTL_SET_SPLEVEL, &level, sizeof(level));

    int shiftX = settings.chroma == VideoChroma::Yuv444 ? 0 : 1;
    int shiftY = settings.chroma == VideoChroma::Yuv420 ? 1 : 0;
    for (int p = 0; p < 3; ++p)
    {
        // Luma keeps the full frame size. In 4:2:0 a 64 by 48 frame has chroma planes of 32 by 24,
        // in 4:2:2 of 32 by 48.
        s.planeWidth[p] = static_cast<int>(s.info.frame_width) >> (p == 0 ? 0 : shiftX);
        s.planeHeight[p] = static_cast<int>(s.info.frame_height) >> (p == 0 ? 0 : shiftY);
        // 16 and 128 are black in video range. AddFrame writes only the picture's area, so the
        // border around it keeps these values in every frame.
        s.planes[p].assign(static_cast<std::size_t>(s.planeWidth[p]) * s.planeHeight[p], p == 0 ? 16 : 128);
    }
    s.sumCb.resize(s.planes[1].size());
    s.sumCr.resize(s.planes[1].size());
    s.count.resize(s.planes[1].size());

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // libtheora must have given out all its header packets before it takes the first frame.
    while (th_encode_flushheader(s.encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&s.stream, &packet);
        // The first header alone on the first page, as players expect.
        ogg_page page;
        while (ogg_stream_flush(&s.stream, &page) > 0)
            s.Write(page);
    }
    th_comment_clear(&comment);
}

TheoraEncoder::~TheoraEncoder()
{
    if (mState->encoder != nullptr)
        th_encode_free(mState->encoder);
    ogg_stream_clear(&mState->stream);
    th_info_clear(&mState->info);
}

bool TheoraEncoder::IsOpen() const
{
    return mState->encoder != nullptr && !mState->finished;
}

// Codes the picture now in the planes. With last set, the packet is marked as the end of the
// stream, which the Ogg layer carries over to its page.
bool TheoraEncoder::Encode(bool last)
{
    State& s = *mState;
    th_ycbcr_buffer buffer;
    for (int p = 0; p < 3; ++p)
    {
        // The buffer only points at the planes, whose rows are packed without padding, so the
        // stride equals the width.
        buffer[p].width = s.planeWidth[p];
        buffer[p].height = s.planeHeight[p];
        buffer[p].stride = s.planeWidth[p];
        buffer[p].data = s.planes[p].data();
    }
    if (th_encode_ycbcr_in(s.encoder, buffer) != 0)
        return false;
    ogg_packet packet;
    while (th_encode_packetout(s.encoder, last ? 1 : 0, &packet) > 0)
    {
        ogg_stream_packetin(&s.stream, &packet);
        // A page a frame: a damaged page then costs one frame.
        ogg_page page;
        while (ogg_stream_flush(&s.stream, &page) > 0)
            s.Write(page);
    }
    return true;
}

bool TheoraEncoder::AddFrame(const std::uint8_t* rgb)
{
    State& s = *mState;
    if (!IsOpen())
        return false;
    // There is one set of planes, so the waiting frame has to be encoded before this picture
    // overwrites it.
    if (s.pending && !Encode(false))
        return false;

    const VideoEncodeSettings& set = s.settings;
    const int shiftX = set.chroma == VideoChroma::Yuv444 ? 0 : 1;
    const int shiftY = set.chroma == VideoChroma::Yuv420 ? 1 : 0;
    // Chroma is the mean of the pixels each sample covers.
    std::fill(s.sumCb.begin(), s.sumCb.end(), 0);
    std::fill(s.sumCr.begin(), s.sumCr.end(), 0);
    std::fill(s.count.begin(), s.count.end(), 0);
    for (int y = 0; y < set.height; ++y)
    {
        const std::uint8_t* px = rgb + static_cast<std::size_t>(y) * set.width * 3;
        // Chroma cells are counted from the frame's corner, not the picture's. With pictureX 1 and
        // halved chroma, picture column 0 falls alone in cell 0, and columns 1 and 2 share cell 1.
        const int fy = y + set.pictureY;
        std::uint8_t* luma =
            s.planes[0].data() + static_cast<std::size_t>(fy) * s.planeWidth[0] + set.pictureX;
        const std::size_t chromaRow = static_cast<std::size_t>(fy >> shiftY) * s.planeWidth[1];
        int* sumCb = s.sumCb.data() + chromaRow;
        int* sumCr = s.sumCr.data() + chromaRow;
        int* count = s.count.data() + chromaRow;
        for (int x = 0; x < set.width; ++x, px += 3)
        {
            std::uint8_t cb, cr;
            RgbToYCbCr(px[0], px[1], px[2], luma + x, &cb, &cr);
            const int c = (x + set.pictureX) >> shiftX;
            sumCb[c] += cb;
            sumCr[c] += cr;
            ++count[c];
        }
    }
    for (std::size_t c = 0; c < s.count.size(); ++c)
    {
        // A cell at the picture's edge may cover fewer pixels than one inside it, so each is
        // divided by its own count. Cells wholly in the border have none and keep 128.
        const int n = s.count[c];
        if (n == 0)
            continue;
        // Adding n / 2 rounds to the nearest value: a sum of 511 over 4 pixels gives 513 / 4 =
        // 128, where plain division would give 127.
        s.planes[1][c] = static_cast<std::uint8_t>((s.sumCb[c] + n / 2) / n);
        s.planes[2][c] = static_cast<std::uint8_t>((s.sumCr[c] + n / 2) / n);
    }
    s.pending = true;
    return true;
}

// A repeated call adds nothing and returns the same bytes again. If the encoder could not be
// created, the result is empty.
std::vector<std::uint8_t> TheoraEncoder::Finish()
{
    State& s = *mState;
    if (s.encoder != nullptr && !s.finished)
    {
        if (s.pending)
            Encode(true);
        ogg_page page;
        while (ogg_stream_flush(&s.stream, &page) > 0)
            s.Write(page);
        s.finished = true;
    }
    // Returns a copy; the state keeps its own bytes.
    return s.out;
}

} // namespace Platform
