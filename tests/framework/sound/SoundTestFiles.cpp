/*
 * Builds sound files in memory as byte strings. The WAV and AU builders join little-endian or
 * big-endian fields by hand, the Ogg encoder drives libvorbisenc and libogg, and the MP3 and
 * tracker module builders fill in fixed layouts. Two functions rework finished Ogg bytes: one
 * blanks the page positions in a copy, the other unpacks the packets and pages them anew with
 * positions that run on. No state is kept between calls, so each result depends on the arguments
 * alone.
 */
#include "SoundTestFiles.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SoundTest
{

std::string LE16(uint16_t value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string LE32(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string BE32(uint32_t value)
{
    std::string out;
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string FormatBody(int channels, int rate, int bits, uint16_t tag)
{
    // Bytes in one frame over all channels: 2 channels of 16 bits give 4, and at 44100 Hz the byte
    // rate is then 176400.
    int align = channels * bits / 8;
    return LE16(tag) + LE16(static_cast<uint16_t>(channels)) + LE32(static_cast<uint32_t>(rate)) +
           LE32(static_cast<uint32_t>(rate * align)) + LE16(static_cast<uint16_t>(align)) +
           LE16(static_cast<uint16_t>(bits));
}

std::string MakeWave(const std::vector<Chunk>& chunks, bool pad)
{
    std::string body = "WAVE";
    for (const Chunk& chunk : chunks)
    {
        // The size field holds the unpadded length, as RIFF asks: a 3-byte body is written with
        // size 3 even when a pad byte follows it.
        body += chunk.id + LE32(static_cast<uint32_t>(chunk.body.size())) + chunk.body;
        if (pad && (chunk.body.size() & 1))
            body.push_back('\0');
    }
    // Taken after the loop, so the RIFF size counts "WAVE", the chunk headers and the pad bytes,
    // but not its own 8 bytes in front.
    return "RIFF" + LE32(static_cast<uint32_t>(body.size())) + body;
}

std::string MakePcmWave(int channels, int rate, const std::vector<int16_t>& samples)
{
    std::string data;
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t s : samples)
        data += LE16(static_cast<uint16_t>(s));
    return MakeWave({{"fmt ", FormatBody(channels, rate, 16)}, {"data", data}});
}

std::string MakeAu(uint32_t offset, uint32_t dataSize, uint32_t encoding, uint32_t rate, uint32_t channels,
                   const std::string& data)
{
    // Six fields of 4 bytes make 24. The offset and data size are written as given and not checked
    // against the data, so a caller can describe a file that does not match its contents.
    std::string out = ".snd" + BE32(offset) + BE32(dataSize) + BE32(encoding) + BE32(rate) + BE32(channels);
    // An offset of 32 adds 8 zero bytes before the data; one of 24 or less adds none, and the data
    // then starts at byte 24 whatever the field says.
    if (offset > out.size())
        out.resize(offset, '\0');
    return out + data;
}

std::vector<float> Sine(int channels, int rate, int frames, double frequency, double amplitude)
{
    std::vector<float> out;
    out.reserve(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
    {
        // The phase is worked out from the frame number in double precision, not summed step by
        // step, so no rounding error builds up over a long tone.
        float s = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            out.push_back(s);
    }
    return out;
}

std::string EncodeOgg(int channels, int rate, const std::vector<float>& samples, float quality,
                      int64_t lastGranule)
{
    // Each libvorbis state is built on the one before (info, dsp, block), which is why the
    // clearing at the end runs the other way, with the info last.
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings the encoder refuses give an empty string; only the info exists by then, so it alone
    // is cleared.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return "";
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    std::string out;
    ogg_page page;
    // The page points into memory of the stream and holds only until the next call on it, so its
    // bytes are copied out at once.
    auto appendPage = [&out, &page] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    // Flushing, not pageout, forces the headers out even though they do not fill a page. Vorbis
    // wants the first audio packet to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();
    // Samples left over after the last whole frame are dropped: 7 samples in stereo make 3 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        if (done < frames)
        {
            int n = static_cast<int>(std::min<size_t>(1024, frames - done));
            // The encoder takes one array per channel, so the interleaved samples are spread out:
            // frame 5 of channel 1 in stereo comes from sample 11.
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + static_cast<size_t>(i)) * static_cast<size_t>(channels) +
                                           static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, n);
            done += static_cast<size_t>(n);
        }
        else
        {
            // Writing 0 frames tells the encoder that the input is over. It then marks its last
            // packet as the end of the stream, which is what ends the outer loop; with no samples
            // at all this is the first thing it is told.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    if (ogg_page_eos(&page))
                    {
                        ended = true;
                        if (lastGranule >= 0)
                        {
                            // The granule position is the 8 bytes from offset 6 of the page
                            // header, lowest byte first.
                            for (int i = 0; i < 8; ++i)
                                page.header[6 + i] = static_cast<unsigned char>(lastGranule >> (8 * i));
                            // The checksum covers the header too, so without this a reader would
                            // discard the altered page as damaged.
                            ogg_page_checksum_set(&page);
                        }
                    }
                    appendPage();
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string MakeSilentMp3(int frames, bool stereo)
{
    // 128 kbit/s at 44100 Hz without padding: 144 * 128000 / 44100 = 417 bytes a frame. Zeroed side
    // information and main data decode to silence.
    std::string frame(417, '\0');
    // Sync bits, then MPEG-1 layer III without a CRC; the third byte gives the bit rate and sample
    // rate, and the top two bits of the fourth choose stereo (00) or mono (11).
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(stereo ? 0x04 : 0xC4);
    std::string out;
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

std::string MakeModule(int orders)
{
    return MakeModule(ModuleShape{orders});
}

std::string MakeModule(const ModuleShape& shape)
{
    // The order table has 128 entries, so this must not go above 128.
    const int orders = shape.orders;
    const int patterns = shape.patterns > 0 ? shape.patterns : orders;
    auto be16 = [](uint16_t value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    const int sampleWords = 32;
    std::string out(20, '\0'); // title
    for (int i = 0; i < 31; ++i)
    {
        std::string header(22, '\0');
        // Lengths count 16-bit words, so 32 means 64 bytes. The braces around 0 and 64 matter:
        // they make a string of those two bytes (finetune and volume), where parentheses would ask
        // for a repeat count.
        if (i == 0)
            header += be16(sampleWords) + std::string{0, 64} + be16(0) + be16(sampleWords); // looped
        else
            header += be16(0) + std::string{0, 0} + be16(0) + be16(1);
        out += header;
    }
    out += static_cast<char>(orders);
    out += static_cast<char>(127);
    std::string table(128, '\0');
    // With 5 orders over 2 patterns the table reads 0, 1, 0, 1, 0.
    for (int i = 0; i < orders; ++i)
        table[static_cast<size_t>(i)] = static_cast<char>(i % patterns);
    out += table + "M.K.";
    // Packs one channel of one row into 4 bytes, with the sample number split over two of them:
    // cell(1, 428, 0xC, 8) gives 01 AC 1C 08.
    auto cell = [](int sample, int period, int effect, int param) {
        return std::string{static_cast<char>((sample & 0xF0) | (period >> 8)),
                           static_cast<char>(period & 0xFF),
                           static_cast<char>(((sample & 0x0F) << 4) | effect), static_cast<char>(param)};
    };
    for (int p = 0; p < patterns; ++p)
    {
        // 64 rows of 4 channels at 4 bytes each. The format has no shorter pattern, so fewer rows
        // are had by leaving the pattern early.
        std::string pattern(64 * 16, '\0');
        const bool quiet = shape.quietFrom >= 0 && p >= shape.quietFrom;
        // A smaller period is a higher pitch. It stays above zero for p up to 21, where it is 8.
        // Effect C sets the volume, 8 out of 64.
        pattern.replace(0, 4, cell(1, 428 - 20 * p, quiet ? 0xC : 0, quiet ? 8 : 0));
        // Effect F means ticks a row below 32 and tempo from 32 up, so the two settings sit in
        // different channels of the first row and both take hold.
        pattern.replace(4, 4, cell(0, 0, 0xF, shape.ticksPerRow));
        if (shape.tempo > 0)
            pattern.replace(12, 4, cell(0, 0, 0xF, shape.tempo));
        const bool jump = p == patterns - 1 && shape.jumpTo >= 0;
        // The third channel of the last row played: with 16 rows, byte 15 * 16 + 8 = 248. Effect B
        // jumps to an order, effect D goes on to the next one.
        pattern.replace(static_cast<size_t>(shape.rows - 1) * 16 + 8, 4,
                        jump ? cell(0, 0, 0xB, shape.jumpTo) : cell(0, 0, 0xD, 0));
        out += pattern;
    }
    // One square wave cycle, 32 bytes high and 32 low, exactly the 64 bytes that the looped sample
    // declares.
    for (int i = 0; i < sampleWords * 2; ++i)
        out += static_cast<char>(i < sampleWords ? 100 : -100);
    return out;
}

std::string WithoutPositions(std::string ogg, int firstPage)
{
    int page = 0;
    for (size_t pos = ogg.find("OggS"); pos != std::string::npos; pos = ogg.find("OggS", pos + 4), ++page)
    {
        if (page < firstPage || pos + 27 > ogg.size())
            continue;
        ogg_page header{};
        header.header = reinterpret_cast<unsigned char*>(&ogg[pos]);
        // Byte 26 counts the entries of the segment table after the 27 fixed bytes, and their sum
        // is the body length: entries 255, 255 and 10 give a 30-byte header and a 520-byte body.
        header.header_len = 27 + static_cast<unsigned char>(ogg[pos + 26]);
        header.body = header.header + header.header_len;
        for (int k = 0; k < static_cast<unsigned char>(ogg[pos + 26]); ++k)
            header.body_len += static_cast<unsigned char>(ogg[pos + 27 + static_cast<size_t>(k)]);
        if (pos + static_cast<size_t>(header.header_len + header.body_len) > ogg.size())
            break;
        // All ones is -1, the Ogg mark for a page on which no packet ends. The checksum has to be
        // set again afterwards.
        std::memset(&ogg[pos + 6], 0xFF, 8);
        ogg_page_checksum_set(&header);
    }
    return ogg;
}

std::string RepeatOgg(const std::string& ogg, int times)
{
    struct Packet
    {
        std::string bytes;
        int64_t granule;
    };
    std::vector<Packet> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The sync layer owns this buffer, and the bytes count only once they are reported as written.
    std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(ogg.size())), ogg.data(), ogg.size());
    ogg_sync_wrote(&sync, static_cast<long>(ogg.size()));
    ogg_stream_state in;
    bool started = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        // The stream takes only pages with its own serial number, so that number is read from the
        // first page.
        if (!started)
            ogg_stream_init(&in, ogg_page_serialno(&page));
        started = true;
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1)
            packets.push_back(Packet{
                std::string(reinterpret_cast<const char*>(packet.packet), static_cast<size_t>(packet.bytes)),
                packet.granulepos});
    }
    // Without a page the stream was never initialised and must not be cleared.
    if (started)
        ogg_stream_clear(&in);
    ogg_sync_clear(&sync);
    // Three header packets and at least one of audio are needed; anything less gives an empty
    // string.
    if (packets.size() < 4)
        return "";
    const int64_t length = packets.back().granule;

    ogg_stream_state out;
    ogg_stream_init(&out, 7);
    std::string result;
    int64_t number = 0;
    auto put = [&](const Packet& from, int64_t granule, bool last) {
        ogg_packet packet{};
        // The const can be cast away because libogg copies the packet and does not write to it.
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(from.bytes.data()));
        packet.bytes = static_cast<long>(from.bytes.size());
        packet.b_o_s = number == 0;
        packet.e_o_s = last;
        packet.granulepos = granule;
        packet.packetno = number++;
        ogg_stream_packetin(&out, &packet);
    };
    auto drain = [&](bool flush) {
        // Pageout gives a page only once enough data has gathered, while flush empties the stream
        // whatever its fill.
        while ((flush ? ogg_stream_flush(&out, &page) : ogg_stream_pageout(&out, &page)) != 0)
        {
            result.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            result.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    for (size_t i = 0; i < 3; ++i)
        put(packets[i], 0, false);
    drain(true);
    for (int round = 0; round < times; ++round)
    {
        for (size_t i = 3; i < packets.size(); ++i)
        {
            // A packet with no position of its own keeps -1. With a length of 44100, position 1024
            // becomes 45124 in the second round.
            const int64_t granule = packets[i].granule < 0 ? -1 : packets[i].granule + round * length;
            // Only the very last packet ends the stream; an earlier end mark would make readers
            // stop after one round.
            put(packets[i], granule, round == times - 1 && i == packets.size() - 1);
            drain(false);
        }
    }
    drain(true);
    ogg_stream_clear(&out);
    return result;
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    // Widened to int, so that -32768 gives 32768, which an int16_t cannot hold. No samples give 0.
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

} // namespace SoundTest
