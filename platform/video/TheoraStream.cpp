/*
 * Decodes the first Theora stream of an Ogg source, one picture at a time. Open reads the headers,
 * checks them and makes the decoder; Next then decodes packets, reading more pages when they run
 * out, until it has a picture or must stop. Both get their pages from ReadPage, which feeds
 * mSource's bytes through mSync. The packet that shows the headers are over is already video, so
 * ReadHeaders keeps it in mPending for Next. Rewind closes the stream and opens it again from the
 * start.
 */
#include "TheoraStream.h"

#include <cstring>

namespace Platform
{

namespace
{

constexpr std::size_t kReadBytes = 4096;
// A file whose Theora headers have not ended by then is not read further.
constexpr std::size_t kMaxHeaderBytes = 16u << 20;
// What one Next() may go through before it hands the worker back (other clips wait meanwhile).
constexpr int kPagesPerStep = 64;
constexpr int kPacketsPerStep = 1024;

// Copies a rectangle into tightly packed rows. The decoder's stride can be wider than the plane or
// negative, so each row is located by signed arithmetic. The rectangle must lie inside the plane,
// which CheckInfo ensures for the picture area.
void CopyPlane(const th_img_plane& plane, int x0, int y0, int width, int height,
               std::vector<std::uint8_t>& out)
{
    out.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(out.data() + static_cast<std::size_t>(row) * width,
                    plane.data + static_cast<std::ptrdiff_t>(y0 + row) * plane.stride + x0,
                    static_cast<std::size_t>(width));
}

} // namespace

TheoraStream::TheoraStream(std::unique_ptr<VideoSource> source) : mSource(std::move(source))
{
    ogg_sync_init(&mSync);
    th_info_init(&mInfo);
    th_comment_init(&mComment);
}

TheoraStream::~TheoraStream()
{
    Close();
    ogg_sync_clear(&mSync);
    th_info_clear(&mInfo);
    th_comment_clear(&mComment);
}

// Returns to the state before Open and may be called repeatedly. The info and comment are cleared
// and initialised again, so that the headers can be read afresh; mSync and mSource are left alone.
void TheoraStream::Close()
{
    if (mDecoder != nullptr)
        th_decode_free(mDecoder);
    mDecoder = nullptr;
    th_setup_free(mSetup);
    mSetup = nullptr;
    if (mHaveStream)
        ogg_stream_clear(&mStream);
    mHaveStream = false;
    mHavePending = false;
    mLastGranule = -1;
    th_info_clear(&mInfo);
    th_comment_clear(&mComment);
    th_info_init(&mInfo);
    th_comment_init(&mComment);
}

double TheoraStream::GetFrameSeconds() const
{
    // Needs a successful Open first, since CheckInfo is what rules out a zero numerator. A rate of
    // 10/1 gives 0.1 seconds.
    return static_cast<double>(mInfo.fps_denominator) / mInfo.fps_numerator;
}

// Gives 1 for a page, 0 when the source has no more bytes or no buffer can be had, and -1 when
// bytes were skipped to find a page start. After -1 the next call carries on behind the skipped
// bytes.
int TheoraStream::ReadPage(ogg_page& page)
{
    for (;;)
    {
        int result = ogg_sync_pageout(&mSync, &page);
        if (result != 0)
            return result > 0 ? 1 : -1;
        char* buffer = ogg_sync_buffer(&mSync, kReadBytes);
        if (buffer == nullptr)
            return 0;
        std::size_t got = mSource->Read(reinterpret_cast<std::uint8_t*>(buffer), kReadBytes);
        if (got == 0)
            return 0;
        // Only the bytes really read are reported, so short reads are fine.
        ogg_sync_wrote(&mSync, static_cast<long>(got));
        mBytesRead += got;
    }
}

// The first Theora stream found among the opening pages is the one played.
bool TheoraStream::TakeBosPage(ogg_page& page)
{
    if (mHaveStream)
        return true;
    // The stream takes this page's serial number, and it is kept only if its first packet proves
    // to be a Theora header.
    ogg_stream_init(&mStream, ogg_page_serialno(&page));
    ogg_packet packet;
    if (ogg_stream_pagein(&mStream, &page) == 0 && ogg_stream_packetout(&mStream, &packet) == 1 &&
        th_decode_headerin(&mInfo, &mComment, &mSetup, &packet) > 0)
    {
        mHaveStream = true;
        return true;
    }
    ogg_stream_clear(&mStream);
    // Another stream's opening packet may have been taken for a Theora one's start.
    th_info_clear(&mInfo);
    th_info_init(&mInfo);
    return true;
}

bool TheoraStream::ReadHeaders()
{
    ogg_page page;
    while (mBytesRead <= kMaxHeaderBytes)
    {
        int result = ReadPage(page);
        // The source may end right after the headers: the setup data shows they were complete,
        // even with no video packet following.
        if (result == 0)
            return mSetup != nullptr;
        if (result < 0)
            continue;
        if (ogg_page_bos(&page))
        {
            TakeBosPage(page);
            continue;
        }
        // Ogg puts the opening pages of all its streams first, so an ordinary page before any
        // Theora stream was found means there is none.
        if (!mHaveStream)
            return false;
        if (ogg_page_serialno(&page) != mStream.serialno)
            continue;
        if (ogg_stream_pagein(&mStream, &page) != 0)
            return false;
        ogg_packet packet;
        int got;
        while ((got = ogg_stream_packetout(&mStream, &packet)) != 0)
        {
            if (got < 0)
                return false;
            // Positive means a header was taken in, zero that this packet is the first video data,
            // negative that the headers are bad.
            int header = th_decode_headerin(&mInfo, &mComment, &mSetup, &packet);
            if (header < 0)
                return false;
            if (header == 0)
            {
                // This copies the packet's description, not its data, which stays in mStream. It
                // remains valid because no page is added to the stream before Next takes the
                // packet.
                mPending = packet;
                mHavePending = true;
                return true;
            }
        }
    }
    return false;
}

bool TheoraStream::CheckInfo() const
{
    const th_info& i = mInfo;
    if (i.frame_width == 0 || i.frame_height == 0 || i.frame_width > kMaxFrameSide ||
        i.frame_height > kMaxFrameSide)
        return false;
    // The subtraction is unsigned and wraps when the picture is larger than the frame, but the
    // size tests in the same condition refuse that case.
    if (i.pic_width == 0 || i.pic_height == 0 || i.pic_x > i.frame_width - i.pic_width ||
        i.pic_y > i.frame_height - i.pic_height || i.pic_width > i.frame_width ||
        i.pic_height > i.frame_height)
        return false;
    if (i.fps_numerator == 0 || i.fps_denominator == 0)
        return false;
    return i.pixel_fmt == TH_PF_420 || i.pixel_fmt == TH_PF_422 || i.pixel_fmt == TH_PF_444;
}

bool TheoraStream::Open()
{
    // ReadHeaders can meet a video packet before the setup header was seen, so mSetup is tested
    // here as well.
    if (!ReadHeaders() || mSetup == nullptr || !CheckInfo())
        return false;
    mDecoder = th_decode_alloc(&mInfo, mSetup);
    return mDecoder != nullptr;
}

bool TheoraStream::Rewind()
{
    // The size is noted before Close resets the stream info. A source that comes back with another
    // picture size makes the rewind fail.
    int width = GetWidth();
    int height = GetHeight();
    Close();
    // Drops bytes buffered from the old position, which would otherwise be read ahead of the start
    // of the file.
    ogg_sync_reset(&mSync);
    mBytesRead = 0;
    return mSource->Rewind() && Open() && GetWidth() == width && GetHeight() == height;
}

void TheoraStream::CopyPicture(const th_ycbcr_buffer buffer, YCbCrPicture& picture) const
{
    int x = static_cast<int>(mInfo.pic_x);
    int y = static_cast<int>(mInfo.pic_y);
    picture.width = GetWidth();
    picture.height = GetHeight();
    picture.chromaShiftX = mInfo.pixel_fmt == TH_PF_444 ? 0 : 1;
    picture.chromaShiftY = mInfo.pixel_fmt == TH_PF_420 ? 1 : 0;
    // An odd picture offset starts in the middle of a chroma sample; this records by how many
    // pixels.
    picture.chromaOffsetX = x & picture.chromaShiftX;
    picture.chromaOffsetY = y & picture.chromaShiftY;
    int cx = x >> picture.chromaShiftX;
    int cy = y >> picture.chromaShiftY;
    // Counts the chroma samples touched by the first to the last pixel. With x 3, width 5 and
    // shift 1, pixels 3 to 7 touch samples 1 to 3, giving 3, where half the width would give too
    // few.
    picture.chromaWidth = ((x + picture.width - 1) >> picture.chromaShiftX) - cx + 1;
    picture.chromaHeight = ((y + picture.height - 1) >> picture.chromaShiftY) - cy + 1;
    CopyPlane(buffer[0], x, y, picture.width, picture.height, picture.y);
    CopyPlane(buffer[1], cx, cy, picture.chromaWidth, picture.chromaHeight, picture.cb);
    CopyPlane(buffer[2], cx, cy, picture.chromaWidth, picture.chromaHeight, picture.cr);
}

TheoraStream::Result TheoraStream::Next(YCbCrPicture& picture, std::int64_t& frameIndex)
{
    if (mDecoder == nullptr)
        return Result::End;
    int pages = 0;
    int packets = 0;
    for (;;)
    {
        ogg_packet packet;
        int got = 1;
        if (mHavePending)
        {
            packet = mPending;
            mHavePending = false;
        }
        else
        {
            got = ogg_stream_packetout(&mStream, &packet);
        }
        if (got > 0)
        {
            if (++packets > kPacketsPerStep)
                return Result::Pending;
            ogg_int64_t granule = -1;
            int decoded = th_decode_packetin(mDecoder, &packet, &granule);
            if (decoded < 0)
            {
                // A damaged packet loses its own frame only: the frames after it keep their times.
                // The decoder counts frames itself: the lost frame had the next granule, and the
                // decoder is told the one after it.
                if (mLastGranule >= 0)
                {
                    // If the last granule was 9, the lost frame gets 10 and the decoder is set to
                    // 11. Before any frame was decoded there is no granule to count from.
                    ogg_int64_t next = ++mLastGranule + 1;
                    th_decode_ctl(mDecoder, TH_DECCTL_SET_GRANPOS, &next, sizeof(next));
                }
                continue;
            }
            // An empty packet repeats the last picture: it is given again, so that every frame
            // keeps its time and the clip its length.
            mLastGranule = granule;
            th_ycbcr_buffer buffer;
            if (th_decode_ycbcr_out(mDecoder, buffer) != 0)
                continue;
            CopyPicture(buffer, picture);
            // The granule holds the keyframe's number and the distance from it; this turns it into
            // a plain frame index.
            frameIndex = th_granule_frame(mDecoder, granule);
            return Result::Frame;
        }
        // A gap in the stream is reported once, and the next call goes on with the packets after
        // it.
        if (got < 0)
            continue;
        // Pages of other streams count too, so a file with much audio between pictures cannot hold
        // the worker for long. The test comes before the read, so no page is lost by stopping
        // here.
        if (++pages > kPagesPerStep)
            return Result::Pending;
        ogg_page page;
        int result = ReadPage(page);
        if (result == 0)
            return Result::End;
        if (result < 0)
            return Result::Damaged;
        // Pages of other streams are passed over without being an error.
        if (ogg_page_serialno(&page) == mStream.serialno && ogg_stream_pagein(&mStream, &page) != 0)
            return Result::Damaged;
    }
}

} // namespace Platform
