#pragma once

#include "VideoSource.h"
#include "YCbCrPicture.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <memory>

namespace Platform
{

// The Theora stream of one Ogg file, demuxed and decoded a picture at a time; the file's other
// streams (sound) are skipped. Header sizes and the picture region are checked before anything
// is decoded.
class TheoraStream
{
public:
    // Frames larger than this either way are refused.
    static constexpr int kMaxFrameSide = 4096;

    enum class Result
    {
        Frame,   // a new picture
        Pending, // nothing yet within this step's budget; call again
        End,     // the stream is over
        Damaged, // the stream broke off; nothing more comes
    };

    explicit TheoraStream(std::unique_ptr<VideoSource> source);
    ~TheoraStream();
    TheoraStream(const TheoraStream&) = delete;
    TheoraStream& operator=(const TheoraStream&) = delete;

    // Reads the headers; false when the file holds no usable Theora stream.
    bool Open();
    // The next picture and its frame number (from the granule positions).
    Result Next(YCbCrPicture& picture, std::int64_t& frameIndex);
    // Back to the first picture; false when the file no longer opens the same way.
    bool Rewind();

    int GetWidth() const { return static_cast<int>(mInfo.pic_width); }
    int GetHeight() const { return static_cast<int>(mInfo.pic_height); }
    // Seconds a frame is shown.
    double GetFrameSeconds() const;

private:
    // 1 a page, 0 the end of the file, -1 bytes skipped to find a page.
    int ReadPage(ogg_page& page);
    bool TakeBosPage(ogg_page& page);
    bool ReadHeaders();
    bool CheckInfo() const;
    void CopyPicture(const th_ycbcr_buffer buffer, YCbCrPicture& picture) const;
    void Close();

    std::unique_ptr<VideoSource> mSource;
    ogg_sync_state mSync;
    ogg_stream_state mStream;
    bool mHaveStream = false;
    th_info mInfo;
    th_comment mComment;
    th_setup_info* mSetup = nullptr;
    th_dec_ctx* mDecoder = nullptr;
    ogg_packet mPending{};
    bool mHavePending = false;
    std::size_t mBytesRead = 0;
    ogg_int64_t mLastGranule = -1;
};

} // namespace Platform
