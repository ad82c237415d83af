#include "AudioMixer.h"
#include "SongDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <emmintrin.h>

namespace Platform
{

namespace
{

// Rendered at the mixer's own rate: no resampling on the way.
constexpr int MODULE_RATE = AUDIO_OUTPUT_RATE;
// Far above any tracker module; a larger file is not read.
constexpr int64_t MAX_MODULE_FILE_BYTES = 64 << 20;
constexpr int32_t MODULE_INTERPOLATION_TAPS = 2;

// Full scale 1.0 to 16 bits, rounded to nearest and saturated.
void FloatsToPcm(const float* in, int16_t* out, int count)
{
    const __m128 scale = _mm_set1_ps(32768.0f);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i low = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(in + i), scale));
        const __m128i high = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(in + i + 4), scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
    for (; i < count; ++i)
    {
        // As the vector path: anything out of range (not a number among it) saturates.
        const float v = in[i] * 32768.0f;
        out[i] = static_cast<int16_t>(v > 32767.0f     ? 32767.0f
                                      : v >= -32768.0f ? std::nearbyint(v)
                                                       : -32768.0f);
    }
}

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
        // The library's float output, rounded here: its 16-bit output costs it half as much time
        // again for a dither no one hears.
        if (mFloats.size() < 2 * static_cast<size_t>(frames))
            mFloats.resize(2 * static_cast<size_t>(frames));
        const int n = static_cast<int>(openmpt_module_read_interleaved_float_stereo(
            mModule, MODULE_RATE, static_cast<size_t>(frames), mFloats.data()));
        FloatsToPcm(mFloats.data(), out, 2 * n);
        return n;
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
    std::vector<float> mFloats;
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
