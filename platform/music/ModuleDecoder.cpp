/*
 * Renders a tracker module to PCM in one pass, noting the byte offset where each order is first
 * met, and looks positions up in the finished table. DecodeModule builds a local result and moves
 * it to the caller only on success, so a failed call leaves *out as it was. Offset and PlayOffset
 * go from an order to a byte; At goes from a byte back to an order.
 */
#include "ModuleDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <memory>

namespace Platform
{

namespace
{

constexpr uint32_t FRAME_BYTES = 4;
// Order changes are noted at this granularity (about 6 ms).
constexpr size_t RENDER_CHUNK_FRAMES = 256;
// Cannot be mistaken for a real offset, since those are multiples of FRAME_BYTES.
constexpr uint32_t UNREACHED = 0xFFFFFFFFu;

struct ModuleDeleter
{
    void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};

} // namespace

uint32_t ModuleOrders::Offset(int order) const
{
    if (starts.empty())
        return 0;
    if (order < 0)
        order = 0;
    if (static_cast<size_t>(order) >= starts.size())
        return songBytes;
    return starts[static_cast<size_t>(order)];
}

uint32_t ModuleOrders::PlayOffset(int order) const
{
    // With 4000 song bytes an order past the end has Offset 4000, which becomes 3996, the last
    // whole frame.
    return songBytes < FRAME_BYTES ? 0 : std::min(Offset(order), songBytes - FRAME_BYTES);
}

int ModuleOrders::At(uint32_t position) const
{
    // The latest-starting order at or before the position; orders sharing a start (unreached ones)
    // resolve to the one really played there, the last of them.
    int found = starts.empty() ? -1 : 0;
    // The whole table is scanned because a song that jumps may reach its orders out of sequence.
    // With starts 0, 400, 400, 900 and position 500, the >= lets index 2 replace index 1.
    uint32_t best = 0;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        if (starts[i] <= position && starts[i] >= best)
        {
            best = starts[i];
            found = static_cast<int>(i);
        }
    }
    return found;
}

bool DecodeModule(const uint8_t* data, size_t size, DecodedModule* out, uint32_t maxFrames)
{
    if (data == nullptr || size == 0)
        return false;
    std::unique_ptr<openmpt_module, ModuleDeleter> module(
        openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr));
    if (!module)
        return false;
    // No repeats, so that the render loop comes to an end.
    openmpt_module_set_repeat_count(module.get(), 0);
    int32_t orders = openmpt_module_get_num_orders(module.get());
    if (orders <= 0)
        return false;

    DecodedModule result;
    result.sound.format = AudioFormat{2, 16, MODULE_RATE};
    std::vector<uint32_t> starts(static_cast<size_t>(orders), UNREACHED);
    maxFrames = std::min(maxFrames, MAX_DECODED_BYTES / FRAME_BYTES);
    std::vector<int16_t> chunk(RENDER_CHUNK_FRAMES * 2);
    uint32_t frames = 0;
    while (frames < maxFrames)
    {
        // Read before the chunk is rendered, so it is the order at the chunk's first frame; a
        // later visit does not move a start already noted.
        int32_t order = openmpt_module_get_current_order(module.get());
        uint32_t offset = frames * FRAME_BYTES;
        if (order >= 0 && order < orders && starts[static_cast<size_t>(order)] == UNREACHED)
            starts[static_cast<size_t>(order)] = offset;
        size_t want = std::min<size_t>(RENDER_CHUNK_FRAMES, maxFrames - frames);
        size_t got = openmpt_module_read_interleaved_stereo(module.get(), MODULE_RATE, want, chunk.data());
        if (got == 0)
            break;
        const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
        result.sound.pcm.insert(result.sound.pcm.end(), bytes, bytes + got * FRAME_BYTES);
        frames += static_cast<uint32_t>(got);
    }
    if (frames == 0)
        return false;
    uint32_t next = frames * FRAME_BYTES;
    // Walking backwards hands each unreached order the start of the next reached one. Starts of 0,
    // unreached, 800, unreached in a song of 1200 bytes become 0, 800, 800, 1200.
    for (size_t i = starts.size(); i-- > 0;)
    {
        if (starts[i] == UNREACHED)
            starts[i] = next;
        else
            next = starts[i];
    }
    result.orders.starts = std::move(starts);
    result.orders.songBytes = frames * FRAME_BYTES;
    *out = std::move(result);
    return true;
}

} // namespace Platform
