/*
 * Decodes clips encoded in memory with TheoraStream and checks the frames, their numbers and the
 * result that ends the stream. DecodeAll calls Next until it gives neither Pending nor Frame,
 * recording for each frame the stream's index and the number read from the picture itself, so a
 * lost or misnumbered frame shows as a mismatch. The header and damage tests split a clip into Ogg
 * pages, change bytes and join the pages again. Resealing a changed page lets it through to the
 * Theora layer, while an unsealed one is rejected as a page.
 */
#include "TheoraStream.h"
#include "SoundTestFiles.h"
#include "VideoTestClips.h"
#include "VideoWithSound.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Platform;

namespace
{

// indices and shown run in parallel, one entry a frame. last keeps its initial End when the stream
// does not open, so tests look at opened first.
struct Decoded
{
    bool opened = false;
    int width = 0;
    int height = 0;
    std::vector<std::int64_t> indices;
    std::vector<int> shown;
    TheoraStream::Result last = TheoraStream::Result::End;
};

Decoded DecodeAll(const std::vector<std::uint8_t>& bytes)
{
    Decoded d;
    TheoraStream stream(VideoSource::FromBytes(bytes));
    d.opened = stream.Open();
    if (!d.opened)
        return d;
    d.width = stream.GetWidth();
    d.height = stream.GetHeight();
    YCbCrPicture picture;
    std::int64_t index = 0;
    for (;;)
    {
        d.last = stream.Next(picture, index);
        // Pending means no frame yet and no end either, so the call is simply repeated. End and
        // Damaged both leave the loop through the return below.
        if (d.last == TheoraStream::Result::Pending)
            continue;
        if (d.last != TheoraStream::Result::Frame)
            return d;
        // Three bytes a pixel with no padding between rows. The cast comes first so that the
        // product is computed in size_t rather than int.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
        ConvertToRgb(picture, rgb.data());
        d.indices.push_back(index);
        d.shown.push_back(VideoTest::FrameShown(rgb.data(), picture.width, picture.height));
    }
}

std::vector<std::int64_t> Range(int n)
{
    std::vector<std::int64_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(i);
    return out;
}

struct FormatCase
{
    const char* name;
    VideoEncodeSettings settings;
};

class EveryFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(EveryFormat, ColoursAndFrameNumbersComeBack)
{
    const VideoEncodeSettings& s = GetParam().settings;
    Decoded d = DecodeAll(VideoTest::EncodeClip(s, 8));
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.width, s.width);
    EXPECT_EQ(d.height, s.height);
    EXPECT_EQ(d.indices, Range(8));
    EXPECT_EQ(d.shown, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(d.last, TheoraStream::Result::End);

    // The right half's red and blue, away from the edges where chroma is shared.
    TheoraStream stream(VideoSource::FromBytes(VideoTest::EncodeClip(s, 1)));
    ASSERT_TRUE(stream.Open());
    YCbCrPicture picture;
    std::int64_t index;
    ASSERT_EQ(stream.Next(picture, index), TheoraStream::Result::Frame);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(s.width) * s.height * 3);
    ConvertToRgb(picture, rgb.data());
    // Allows a difference of 12 in each channel, as the encoding is lossy. The pixel offset is (y
    // * width + x) * 3: in a 64 by 48 picture the point 48,12 lies at byte 2448.
    auto near = [&](int x, int y, const std::uint8_t* want) {
        const std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * s.width + x) * 3;
        for (int c = 0; c < 3; ++c)
            if (std::abs(px[c] - want[c]) > 12)
                return ::testing::AssertionFailure() << "channel " << c << " is " << int(px[c]) << ", wanted "
                                                     << int(want[c]) << " at " << x << "," << y;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(s.width * 3 / 4, s.height / 4, VideoTest::kRed));
    EXPECT_TRUE(near(s.width * 3 / 4, s.height * 3 / 4, VideoTest::kBlue));
    // A decoder that cropped the frame at the wrong place would show it at the corners first.
    EXPECT_TRUE(near(s.width - 1, 0, VideoTest::kRed)) << "the picture region's own corner";
    EXPECT_TRUE(near(s.width - 1, s.height - 1, VideoTest::kBlue));
}

// The 49 by 31 regions fit neither the 16-pixel blocks nor pairs of chroma-sharing pixels, so
// cropping and chroma alignment are tested together.
INSTANTIATE_TEST_SUITE_P(
    Formats, EveryFormat,
    ::testing::Values(FormatCase{"yuv420", {64, 48, 0, 0, 10, VideoChroma::Yuv420, 48}},
                      FormatCase{"yuv422", {64, 48, 0, 0, 10, VideoChroma::Yuv422, 48}},
                      FormatCase{"yuv444", {64, 48, 0, 0, 10, VideoChroma::Yuv444, 48}},
                      FormatCase{"oddRegion420", {49, 31, 3, 5, 10, VideoChroma::Yuv420, 48}},
                      FormatCase{"oddRegion422", {49, 31, 5, 1, 10, VideoChroma::Yuv422, 48}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TheoraStream, OtherStreamsAreSkipped)
{
    std::vector<std::uint8_t> clip = VideoTest::EncodeClip({}, 12);
    Decoded d = DecodeAll(VideoTest::WithVorbisStream(clip));
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.indices, Range(12));
    // Pictures repeat after eleven numbers, so frame 11 reads as 0 while its index is still 11.
    EXPECT_EQ(d.shown, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
}

TEST(TheoraStream, RewindStartsAgainFromTheFirstFrame)
{
    TheoraStream stream(VideoSource::FromBytes(VideoTest::EncodeClip({}, 3)));
    ASSERT_TRUE(stream.Open());
    YCbCrPicture picture;
    std::int64_t index;
    // Takes the frames first, so that Rewind is tried on a stream that has moved on and not on a
    // fresh one.
    while (stream.Next(picture, index) == TheoraStream::Result::Frame)
    {
    }
    ASSERT_TRUE(stream.Rewind());
    ASSERT_EQ(stream.Next(picture, index), TheoraStream::Result::Frame);
    EXPECT_EQ(index, 0);
}

TEST(TheoraStream, NothingButTheoraOpens)
{
    // A valid Ogg file holding only Vorbis. With the empty input and the run of x bytes it covers
    // a wrong codec, no data and no Ogg at all.
    std::string sound = SoundTest::EncodeOgg(1, 22050, std::vector<float>(4000, 0.0f));
    EXPECT_FALSE(DecodeAll({}).opened);
    EXPECT_FALSE(DecodeAll(std::vector<std::uint8_t>(sound.begin(), sound.end())).opened);
    EXPECT_FALSE(DecodeAll(std::vector<std::uint8_t>(5000, 'x')).opened);
}

// The identification header's sizes: frame width and height in 16-pixel blocks at bytes 10 and
// 12, picture width and height at 14 and 17 (24 bits each), picture x and y at 20 and 21.
std::vector<std::uint8_t> WithHeader(const std::vector<std::uint8_t>& clip, std::size_t at,
                                     std::vector<std::uint8_t> bytes)
{
    std::vector<std::string> pages = VideoTest::SplitPages(clip);
    std::string& first = pages[0];
    // An Ogg page starts with 27 fixed bytes, the last of which counts the segment table entries
    // that follow; the body comes after the table. With one entry the body starts at 28, so at =
    // 10 is byte 38 of the page. The cast keeps counts above 127 from turning negative where char
    // is signed.
    std::size_t body = 27 + static_cast<std::uint8_t>(first[26]);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        first[body + at + i] = static_cast<char>(bytes[i]);
    // Without a new checksum the page itself would be rejected, and the size checks would never be
    // reached.
    VideoTest::Reseal(first);
    return VideoTest::JoinPages(pages);
}

TEST(TheoraStream, HeaderSizesAreChecked)
{
    std::vector<std::uint8_t> clip = VideoTest::EncodeClip({}, 2);
    // The clip is 64 pixels wide, which is 4 blocks, so this writes the value already there. It
    // shows that the refusals below come from the sizes and not from the patching.
    ASSERT_TRUE(DecodeAll(WithHeader(clip, 10, {0, 4})).opened) << "a same-size patch keeps the clip";
    // 257 blocks: 4112 pixels, above the 4096 cap, with the picture still inside.
    EXPECT_FALSE(DecodeAll(WithHeader(clip, 10, {1, 1})).opened);
    EXPECT_FALSE(DecodeAll(WithHeader(clip, 12, {1, 1})).opened);
    // A picture wider than the frame, or shifted out of it.
    EXPECT_FALSE(DecodeAll(WithHeader(clip, 14, {0, 0, 65})).opened);
    // A picture 64 wide shifted by 1 would need column 64 of a frame whose last column is 63.
    EXPECT_FALSE(DecodeAll(WithHeader(clip, 20, {1})).opened);
    // A picture of zero width is refused too.
    EXPECT_FALSE(DecodeAll(WithHeader(clip, 14, {0, 0, 0})).opened);
}

// The body offset of the first packet that starts on page n.
std::size_t BodyOf(const std::string& page)
{
    // Right only for a page that does not begin with the rest of an earlier packet.
    return 27 + static_cast<std::uint8_t>(page[26]);
}

TEST(TheoraStream, DamagedPacketDropsOnlyItsFrame)
{
    std::vector<std::string> pages = VideoTest::SplitPages(VideoTest::EncodeClip({}, 40));
    // Pages 0 to 2 hold the headers; a data page's first packet is turned into a header-typed one.
    ASSERT_GT(pages.size(), 4u);
    std::string& page = pages[4];
    // Bit 0 of byte 5 is Ogg's flag for a page that continues a packet from the page before.
    ASSERT_EQ(page[5] & 1, 0) << "the page starts with a fresh packet";
    // Theora data packets have the top bit of their first byte clear and header packets have it
    // set. The page is resealed afterwards, so only this packet is bad and not the whole page.
    page[BodyOf(page)] = static_cast<char>(page[BodyOf(page)] | 0x80);
    VideoTest::Reseal(page);
    Decoded d = DecodeAll(VideoTest::JoinPages(pages));
    ASSERT_TRUE(d.opened);
    // One of 40 frames is missing, yet the last index is still 39: the lost frame uses up its
    // number.
    ASSERT_EQ(d.indices.size(), 39u);
    EXPECT_EQ(d.indices.back(), 39) << "the frames after the damaged one keep their numbers";
    for (std::size_t i = 0; i < d.indices.size(); ++i)
        EXPECT_EQ(d.shown[i], d.indices[i] % 11) << "frame " << d.indices[i];
}

TEST(TheoraStream, DamagedStreamEndsTheClip)
{
    std::vector<std::string> pages = VideoTest::SplitPages(VideoTest::EncodeClip({}, 40));
    ASSERT_GT(pages.size(), 6u);
    // A byte changed without its checksum: the page is lost and the stream broke off there.
    pages[5][BodyOf(pages[5])] ^= 0x55;
    Decoded d = DecodeAll(VideoTest::JoinPages(pages));
    ASSERT_TRUE(d.opened);
    // The result has to differ from a normal End, so that a caller can tell a broken clip from a
    // finished one. The frames before the break are still delivered.
    EXPECT_EQ(d.last, TheoraStream::Result::Damaged);
    EXPECT_LT(d.indices.size(), 40u);
    EXPECT_GT(d.indices.size(), 0u);
}

} // namespace

namespace
{

TEST(TheoraStream, RepeatedPicturesKeepTheirFrames)
{
    // The encoder sends an unchanged picture as an empty packet; it still counts as a frame.
    Decoded d = DecodeAll(VideoTest::EncodeSolidClip({}, 6, 90, 90, 90));
    ASSERT_TRUE(d.opened);
    // Only the indices are compared, because the pictures are all the same grey and carry no
    // number.
    EXPECT_EQ(d.indices, Range(6));
}

} // namespace
