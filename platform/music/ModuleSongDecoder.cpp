#include "AudioMixer.h"
#include "SongDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <string>

namespace Platform
{

namespace
{

// Rendered at the mixer's own rate: no resampling on the way.
constexpr int MODULE_RATE = AUDIO_OUTPUT_RATE;
// Far above any tracker module; a larger file is not read.
constexpr int64_t MAX_MODULE_FILE_BYTES = 64 << 20;
constexpr int32_t MODULE_INTERPOLATION_TAPS = 2;

class ModuleSongDecoder : public SongDecoder
{
public:
    ~ModuleSongDecoder() override
    {
        if (mModule)
            openmpt_module_destroy(mModule);
    }

    bool Open(MusicFile& file)
    {
        const int64_t size = file.Size();
        if (size <= 0 || size > MAX_MODULE_FILE_BYTES)
            return false;
        std::string bytes(static_cast<size_t>(size), '\0');
        if (file.Read(bytes.data(), bytes.size()) != bytes.size())
            return false;
        mModule =
            openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                               openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
        if (!mModule)
            return false;
        mOrders = openmpt_module_get_num_orders(mModule);
        // A song that does not loop ends where its last order ends (or jumps back), as in a tracker.
        openmpt_module_ctl_set_text(mModule, "play.at_end", "stop");
        SetLoop(false);
        return mOrders > 0;
    }

    bool IsModule() const override { return true; }

    int Decode(int16_t* out, int frames) override
    {
        if (mPastEnd)
            return 0;
        // Linear interpolation, as the mixer resamples its voices: a song renders as it plays, beside
        // the other voices, and the library's longer filters cost it several times the time. It is
        // set with the first frames, where the library makes its mixing tables anyway, not at load.
        if (!mRenderSet)
        {
            openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                            MODULE_INTERPOLATION_TAPS);
            mRenderSet = true;
        }
        return static_cast<int>(
            openmpt_module_read_interleaved_stereo(mModule, MODULE_RATE, static_cast<size_t>(frames), out));
    }

    bool Seek(uint64_t frame) override
    {
        mPastEnd = false;
        openmpt_module_set_position_seconds(mModule, static_cast<double>(frame) / MODULE_RATE);
        return true;
    }

    // The library's repeat count: -1 follows the song's own jumps for ever, 0 ends at the song's end.
    void SetLoop(bool loop) override { openmpt_module_set_repeat_count(mModule, loop ? -1 : 0); }

    void SeekOrder(int order) override
    {
        mPastEnd = order >= mOrders;
        if (!mPastEnd)
            openmpt_module_set_position_order_row(mModule, std::max(order, 0), 0);
    }

    int Order() const override { return openmpt_module_get_current_order(mModule); }

private:
    openmpt_module* mModule = nullptr;
    int32_t mOrders = 0;
    bool mPastEnd = false;
    bool mRenderSet = false;
};

} // namespace

std::unique_ptr<SongDecoder> OpenModuleSong(std::unique_ptr<MusicFile> file)
{
    if (!file)
        return nullptr;
    auto decoder = std::make_unique<ModuleSongDecoder>();
    if (!decoder->Open(*file))
        return nullptr;
    return decoder;
}

} // namespace Platform
