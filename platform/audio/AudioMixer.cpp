/*
 * Mixes the playing voices and streams into interleaved 16-bit stereo. Mix works in blocks: it
 * clears a float accumulator, lets MixVoice and MixStream add to it, then scales by the system
 * volume, clamps and writes out. Voices are resampled by linear interpolation at 32.32 fixed-point
 * positions, in SSE2 or AVX2 loops chosen through the form tables, while streams are copied from a
 * ring at their own rate. One mutex, mLock, guards the lists, the voice fields and the counters;
 * StartVoice and StopVoice expect the caller to hold it.
 */
#include "AudioMixer.h"

#include "SimdForms.h"

#include "AudioStream.h"
#include "AudioVoice.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

namespace Platform
{

namespace
{

// The accumulator is sized from this, so a block handed to the mixing functions must not be
// longer.
constexpr int BLOCK_FRAMES = 512;
constexpr uint32_t MAX_BUFFER_BYTES = 0x0FFFFFFF;
// One source frame in a 32.32 position: the frame index is in the upper 32 bits, the fraction in
// the lower.
constexpr uint64_t ONE = 1ull << 32;
// Turns the lower 32 bits of a position into a fraction of a frame: 0x80000000 becomes 0.5.
constexpr float FRACTION_SCALE = 1.0f / 4294967296.0f;

// Where the processor has AVX2, eight mono or four stereo frames a step, lane for lane the
// arithmetic of the SSE2 loops below (no fused multiply-add), so the mix is the same either way.
// They return the frames done and leave pos after them.
#define TESK_AVX2 __attribute__((target("avx2")))
// src is the start of the sample data, not the current frame, because pos is an absolute position.
// pos is taken by reference so that the SSE2 loop can carry on from where this one stops.
TESK_AVX2 int MixMonoLeadAvx2(const int16_t* src, uint64_t& pos, uint64_t step, float left, float right,
                              float* acc, int n)
{
    // Left and right alternate to match the interleaved output, where every mono sample is written
    // twice.
    const __m256 gains = _mm256_setr_ps(left, right, left, right, left, right, left, right);
    const __m256 fractionScale = _mm256_set1_ps(1.0f / 65536.0f);
    const uint32_t low = static_cast<uint32_t>(pos);
    const uint32_t lowStep = static_cast<uint32_t>(step);
    // Lane k starts at low + k * lowStep. The sums may wrap in 32 bits: what is lost is whole
    // frames, and those are tracked in the 64-bit pos.
    __m256i fractions = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(low)),
                                         _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(lowStep)),
                                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i fractionStep = _mm256_set1_epi32(static_cast<int32_t>(8 * lowStep));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        int32_t words[8];
        for (int k = 0; k < 8; ++k)
        {
            // Reads a sample and its successor in one go, the sample in the low half and the
            // successor in the high half. memcpy is used because the address need not be a
            // multiple of 4.
            std::memcpy(&words[k], src + (pos >> 32), 4);
            pos += step;
        }
        const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
        // Shifting left and then arithmetically right extends the sign of the low half; the high
        // half needs only the right shift.
        const __m256 a = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16));
        const __m256 b = _mm256_cvtepi32_ps(_mm256_srai_epi32(pairs, 16));
        // The conversion to float takes signed integers, so a fraction of 0x80000000 or more would
        // turn negative. Dropping the lower 16 bits first keeps it between 0 and 65535.
        const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 16)), fractionScale);
        fractions = _mm256_add_epi32(fractions, fractionStep);
        const __m256 s = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), f));
        // Lanes s0 s0 s1 s1 | s4 s4 s5 s5 and s2 s2 s3 s3 | s6 s6 s7 s7, put back in order.
        const __m256 lo = _mm256_unpacklo_ps(s, s);
        const __m256 hi = _mm256_unpackhi_ps(s, s);
        float* out = acc + 2 * i;
        // Selector 0x20 joins the lower halves into s0 to s3, each doubled; 0x31 below joins the
        // upper halves into s4 to s7.
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out),
                                            _mm256_mul_ps(_mm256_permute2f128_ps(lo, hi, 0x20), gains)));
        _mm256_storeu_ps(out + 8, _mm256_add_ps(_mm256_loadu_ps(out + 8),
                                                _mm256_mul_ps(_mm256_permute2f128_ps(lo, hi, 0x31), gains)));
    }
    return i;
}

// The stereo counterpart of the mono loop above, four frames a step. The frame index is doubled
// for addressing, as each source frame is two samples.
TESK_AVX2 int MixStereoLeadAvx2(const int16_t* src, uint64_t& pos, uint64_t step, float left, float right,
                                float* acc, int n)
{
    const __m256 gains = _mm256_setr_ps(left, right, left, right, left, right, left, right);
    const __m256 fractionScale = _mm256_set1_ps(1.0f / 65536.0f);
    const int32_t f0 = static_cast<int32_t>(static_cast<uint32_t>(pos));
    const int32_t f1 = static_cast<int32_t>(static_cast<uint32_t>(pos + step));
    const int32_t f2 = static_cast<int32_t>(static_cast<uint32_t>(pos + 2 * step));
    const int32_t f3 = static_cast<int32_t>(static_cast<uint32_t>(pos + 3 * step));
    // Each fraction fills two lanes, because left and right of a frame share one position.
    __m256i fractions = _mm256_setr_epi32(f0, f0, f1, f1, f2, f2, f3, f3);
    const __m256i fractionStep = _mm256_set1_epi32(static_cast<int32_t>(4 * static_cast<uint32_t>(step)));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        int64_t quads[4];
        for (int k = 0; k < 4; ++k)
        {
            // Eight bytes hold two whole frames: left and right of this one, then left and right
            // of the next, its interpolation partner.
            std::memcpy(&quads[k], src + 2 * (pos >> 32), 8);
            pos += step;
        }
        // Per half, lanes of 32 bits: (aL aR) of both frames, then (bL bR) of both.
        const __m256i frames = _mm256_shuffle_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quads)), _MM_SHUFFLE(3, 1, 2, 0));
        // Unpacking a register with itself puts each 16-bit sample in the upper half of a 32-bit
        // lane, and the arithmetic shift brings it down with its sign.
        const __m256 a = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_unpacklo_epi16(frames, frames), 16));
        const __m256 b = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_unpackhi_epi16(frames, frames), 16));
        const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 16)), fractionScale);
        fractions = _mm256_add_epi32(fractions, fractionStep);
        const __m256 s = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), f));
        float* out = acc + 2 * i;
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_mul_ps(s, gains)));
    }
    return i;
}

// Mixes n output frames from source frames whose interpolation partner (index + 1) exists. SSE2
// does four mono or two stereo frames a step with a 16-bit fraction; a scalar loop does the rest.
void MixMonoSse2(const int16_t* src, uint64_t pos, uint64_t step, float left, float right, float* acc, int n)
{
    const __m128 gains = _mm_setr_ps(left, right, left, right);
    const __m128 fractionScale = _mm_set1_ps(1.0f / 65536.0f);
    // The low 32 bits of the four positions, stepped in the vector unit.
    const uint32_t low = static_cast<uint32_t>(pos);
    const uint32_t lowStep = static_cast<uint32_t>(step);
    __m128i fractions =
        _mm_setr_epi32(static_cast<int32_t>(low), static_cast<int32_t>(low + lowStep),
                       static_cast<int32_t>(low + 2 * lowStep), static_cast<int32_t>(low + 3 * lowStep));
    const __m128i fractionStep = _mm_set1_epi32(static_cast<int32_t>(4 * lowStep));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // The full 64-bit positions are needed for the addresses; the vector above carries just
        // their fractions.
        const uint64_t p0 = pos;
        const uint64_t p1 = p0 + step;
        const uint64_t p2 = p1 + step;
        const uint64_t p3 = p2 + step;
        pos = p3 + step;
        int32_t w0, w1, w2, w3;
        std::memcpy(&w0, src + (p0 >> 32), 4);
        std::memcpy(&w1, src + (p1 >> 32), 4);
        std::memcpy(&w2, src + (p2 >> 32), 4);
        std::memcpy(&w3, src + (p3 >> 32), 4);
        const __m128i pairs = _mm_setr_epi32(w0, w1, w2, w3);
        // a is the sample at the position and b the one after it; the result is a + (b - a) * f,
        // so a = 100, b = 200 and f = 0.25 give 125.
        const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16));
        const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16));
        const __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, 16)), fractionScale);
        fractions = _mm_add_epi32(fractions, fractionStep);
        const __m128 s = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
        float* out = acc + 2 * i;
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(_mm_unpacklo_ps(s, s), gains)));
        _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), gains)));
    }
    // Takes the last n mod 4 frames, with the full 32-bit fraction in place of the 16 bits used
    // above.
    for (; i < n; ++i)
    {
        uint32_t index = static_cast<uint32_t>(pos >> 32);
        float frac = static_cast<float>(static_cast<uint32_t>(pos)) * FRACTION_SCALE;
        float a = src[index];
        float s = a + (src[index + 1] - a) * frac;
        acc[2 * i] += s * left;
        acc[2 * i + 1] += s * right;
        pos += step;
    }
}

void MixStereoSse2(const int16_t* src, uint64_t pos, uint64_t step, float left, float right, float* acc,
                   int n)
{
    const __m128 gains = _mm_setr_ps(left, right, left, right);
    const __m128 fractionScale = _mm_set1_ps(1.0f / 65536.0f);
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(pos));
    const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(pos + step));
    // As in the AVX2 form, both channels of a frame get the same fraction; two frames fit in one
    // register.
    __m128i fractions = _mm_setr_epi32(low, low, next, next);
    const __m128i fractionStep = _mm_set1_epi32(static_cast<int32_t>(2 * static_cast<uint32_t>(step)));
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const uint64_t p0 = pos;
        const uint64_t p1 = p0 + step;
        pos = p1 + step;
        int64_t q0, q1;
        std::memcpy(&q0, src + 2 * (p0 >> 32), 8);
        std::memcpy(&q1, src + 2 * (p1 >> 32), 8);
        // Lanes of 32 bits: (aL0 aR0) (aL1 aR1) (bL0 bR0) (bL1 bR1).
        const __m128i frames = _mm_shuffle_epi32(_mm_set_epi64x(q1, q0), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(frames, frames), 16));
        const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(frames, frames), 16));
        const __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, 16)), fractionScale);
        fractions = _mm_add_epi32(fractions, fractionStep);
        const __m128 s = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
        float* out = acc + 2 * i;
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(s, gains)));
    }
    // At most one frame is left over here.
    for (; i < n; ++i)
    {
        uint32_t index = static_cast<uint32_t>(pos >> 32);
        float frac = static_cast<float>(static_cast<uint32_t>(pos)) * FRACTION_SCALE;
        // p[0] and p[1] are this frame's left and right, p[2] and p[3] the next frame's, so each
        // channel is interpolated with its own successor.
        const int16_t* p = src + 2 * index;
        float a = p[0];
        float b = p[1];
        acc[2 * i] += (a + (p[2] - a) * frac) * left;
        acc[2 * i + 1] += (b + (p[3] - b) * frac) * right;
        pos += step;
    }
}

// The vector widths nest, so the same frames reach the scalar loop with either form. For n = 15
// this does 8 here, 4 in the SSE2 loop and 3 scalar, where SSE2 alone does 12 and the same 3. That
// matters because the scalar fraction is finer.
void MixMonoAvx2(const int16_t* src, uint64_t pos, uint64_t step, float left, float right, float* acc, int n)
{
    const int done = MixMonoLeadAvx2(src, pos, step, left, right, acc, n);
    MixMonoSse2(src, pos, step, left, right, acc + 2 * done, n - done);
}

// The output moves on by 2 * done floats, while src stays put because pos has already been
// advanced. For n = 7 the split is 4, 2 and 1.
void MixStereoAvx2(const int16_t* src, uint64_t pos, uint64_t step, float left, float right, float* acc,
                   int n)
{
    const int done = MixStereoLeadAvx2(src, pos, step, left, right, acc, n);
    MixStereoSse2(src, pos, step, left, right, acc + 2 * done, n - done);
}

// MixVoice picks from these tables through ActiveForm. Every entry must accept any n, tail
// included, since the caller does no leftover work.
constexpr SimdForm<AudioMixForm> kMonoForms[] = {TESK_SIMD_FORM(Sse2, MixMonoSse2),
                                                 TESK_SIMD_FORM(Avx2, MixMonoAvx2)};
constexpr SimdForm<AudioMixForm> kStereoForms[] = {TESK_SIMD_FORM(Sse2, MixStereoSse2),
                                                   TESK_SIMD_FORM(Avx2, MixStereoAvx2)};

// The order of the playing lists does not matter: the last entry takes the removed one's place.
template <typename T> void RemoveUnordered(std::vector<T*>& list, T* item)
{
    // An item that is not on the list is left without effect.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
    {
        *it = list.back();
        list.pop_back();
    }
}

// The rate-1 case: no interpolation, a straight add.
void AddMono(const int16_t* src, float left, float right, float* acc, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float s = src[i];
        acc[2 * i] += s * left;
        acc[2 * i + 1] += s * right;
    }
}

// Both channels are scaled separately from interleaved input. MixStream uses this too, with one
// gain for both sides.
void AddStereo(const int16_t* src, float left, float right, float* acc, int n)
{
    for (int i = 0; i < n; ++i)
    {
        acc[2 * i] += src[2 * i] * left;
        acc[2 * i + 1] += src[2 * i + 1] * right;
    }
}

} // namespace

SimdForms<AudioMixForm> AudioMixMonoForms()
{
    return kMonoForms;
}

SimdForms<AudioMixForm> AudioMixStereoForms()
{
    return kStereoForms;
}

// A function-local static is built on the first call, and the language makes that initialisation
// happen once even with several threads.
AudioMixer& AudioMixer::Instance()
{
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer()
{
    // Room for every stream a game plays at once, so that starting one rarely allocates.
    mStreams.reserve(64);
    mAccumulator.resize(2 * BLOCK_FRAMES);
}

// Returns a silent buffer, or null when the format or size is refused or no slot is free.
std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes)
{
    // ReserveBuffer stands last on purpose: it takes a slot, and a format or size refused after it
    // would leave that slot counted with no buffer to give it back. The destructor of AudioBuffer
    // returns it.
    if (!IsSupportedAudioFormat(format) || bytes == 0 || bytes > MAX_BUFFER_BYTES || !ReserveBuffer())
        return nullptr;
    auto data = std::make_shared<AudioSampleData>();
    data->format = format;
    data->bytes = bytes;
    // Bytes beyond the last whole frame are not played: 10 bytes of 16-bit stereo make 2 frames.
    data->frames = bytes / static_cast<uint32_t>(format.BlockAlign());
    if (format.bitsPerSample == 8)
    {
        // Silence is 128 in unsigned 8-bit data and 0 in the signed samples that are mixed. One
        // pcm sample is kept for each byte.
        data->raw8.assign(bytes, 128);
        data->pcm.assign(bytes, 0);
    }
    else
    {
        // Rounded up so that an odd byte count still fits when the data is written through Lock.
        data->pcm.assign((bytes + 1) / 2, 0);
    }
    return std::unique_ptr<AudioBuffer>(new AudioBuffer(this, std::move(data)));
}

// The copy shares the samples and takes over the sound settings and loop region. Position, looping
// and playing are not copied, so it does not join in where the source is playing.
std::unique_ptr<AudioBuffer> AudioMixer::DuplicateBuffer(const AudioBuffer& source)
{
    if (!ReserveBuffer())
        return nullptr;
    std::unique_ptr<AudioBuffer> copy(new AudioBuffer(this, source.mVoice->data));
    // Taken only now because ReserveBuffer locks the same mutex, which a thread must not lock
    // twice.
    std::lock_guard<std::mutex> guard(mLock);
    const AudioVoice& from = *source.mVoice;
    AudioVoice& to = *copy->mVoice;
    to.volume = from.volume;
    to.pan = from.pan;
    to.frequency = from.frequency;
    to.gain = from.gain;
    to.gainLeft = from.gainLeft;
    to.gainRight = from.gainRight;
    to.step = from.step;
    to.loopStart = from.loopStart;
    to.loopEnd = from.loopEnd;
    return copy;
}

bool AudioMixer::ReserveBuffer()
{
    std::lock_guard<std::mutex> guard(mLock);
    // Test and increment happen under one lock, so two threads cannot both take the last slot.
    if (mLiveBuffers >= mBufferLimit)
        return false;
    ++mLiveBuffers;
    return true;
}

void AudioMixer::ReleaseBuffer()
{
    std::lock_guard<std::mutex> guard(mLock);
    --mLiveBuffers;
}

// A limit below the current count destroys nothing; new buffers are refused until enough old ones
// are gone.
void AudioMixer::SetBufferLimit(int limit)
{
    std::lock_guard<std::mutex> guard(mLock);
    mBufferLimit = limit;
}

int AudioMixer::LiveBuffers() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mLiveBuffers;
}

void AudioMixer::SetSystemVolume(double volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    mSystemVolume = std::clamp(volume, 0.0, 1.0);
}

double AudioMixer::GetSystemVolume() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSystemVolume;
}

int AudioMixer::PlayingVoices() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<int>(mPlaying.size());
}

// Counts the output frames asked of Mix, whether or not anything was playing.
uint64_t AudioMixer::MixedFrames() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mMixedFrames;
}

// Does not look for the voice on the list, so the caller must know it is not playing, as
// AudioBuffer::Play does. A second entry would mix it twice.
void AudioMixer::StartVoice(AudioVoice* voice)
{
    voice->playing = true;
    mPlaying.push_back(voice);
}

void AudioMixer::StopVoice(AudioVoice* voice)
{
    voice->playing = false;
    RemoveUnordered(mPlaying, voice);
}

// As with voices, a stream that is already listed must not be started again.
void AudioMixer::StartStream(AudioStream* stream)
{
    stream->mPlaying = true;
    mStreams.push_back(stream);
}

void AudioMixer::StopStream(AudioStream* stream)
{
    stream->mPlaying = false;
    RemoveUnordered(mStreams, stream);
}

// Adds up to frames frames from the stream's ring. mWritten and mConsumed are running totals, so
// their difference is what is waiting and the remainder by RING_FRAMES is the place in the ring.
void AudioMixer::MixStream(AudioStream& stream, float* acc, int frames)
{
    const uint64_t consumed = stream.mConsumed.load(std::memory_order_relaxed);
    const uint64_t available = stream.mWritten.load(std::memory_order_acquire) - consumed;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(available, static_cast<uint64_t>(frames)));
    const uint32_t start = static_cast<uint32_t>(consumed % AudioStream::RING_FRAMES);
    // The waiting frames may wrap around the end of the ring. Starting 10 frames before the end
    // with n = 50, first is 10 and the second call takes 40 from the beginning.
    const uint32_t first = std::min(n, AudioStream::RING_FRAMES - start);
    const int16_t* ring = stream.mRing.data();
    // A muted stream skips the adding but still consumes its frames below, so it stays in step
    // with time.
    if (stream.mGain != 0.0f)
    {
        AddStereo(ring + 2 * static_cast<size_t>(start), stream.mGain, stream.mGain, acc,
                  static_cast<int>(first));
        AddStereo(ring, stream.mGain, stream.mGain, acc + 2 * static_cast<size_t>(first),
                  static_cast<int>(n - first));
    }
    // Published after the samples have been read, so that a writer who sees the new count can
    // reuse their space. A stream that runs dry without having ended stays on the list and leaves
    // the rest of the block silent.
    stream.mConsumed.store(consumed + n, std::memory_order_release);
    // Dry and ended: the end is read before the count, so frames written before it are not lost.
    if (n < static_cast<uint32_t>(frames) && stream.mEnded.load(std::memory_order_acquire) &&
        stream.mWritten.load(std::memory_order_acquire) == consumed + n)
        stream.mPlaying = false;
}

// Fills the block in pieces: runs of frames whose successor lies inside the data, the last frame
// on its own, and the jump back to the loop start. Clears playing when a one-shot ends; Mix then
// drops the voice from the list.
void AudioMixer::MixVoice(AudioVoice& voice, float* acc, int frames)
{
    const AudioSampleData& data = *voice.data;
    const int16_t* src = data.pcm.data();
    const bool stereo = data.format.channels == 2;
    const float left = voice.gainLeft;
    const float right = voice.gainRight;
    const uint64_t step = voice.step;
    int done = 0;
    while (done < frames)
    {
        // A looping voice turns back at loopEnd, while a one-shot ignores the loop region and
        // plays all the data.
        const uint32_t end = voice.looping ? voice.loopEnd : data.frames;
        const uint64_t endPos = static_cast<uint64_t>(end) << 32;
        if (voice.position >= endPos)
        {
            // An empty loop region also ends the voice, as the remainder below would otherwise
            // divide by zero. Position goes back to 0, so the next Play starts from the beginning.
            if (!voice.looping || voice.loopEnd <= voice.loopStart)
            {
                voice.position = 0;
                voice.playing = false;
                return;
            }
            // The overshoot is carried into the loop to keep the timing exact: with a loop from
            // 100 to 200, position 205.5 becomes 105.5. The remainder also handles positions
            // several loop lengths past the end.
            const uint64_t length = static_cast<uint64_t>(voice.loopEnd - voice.loopStart) << 32;
            voice.position =
                (static_cast<uint64_t>(voice.loopStart) << 32) + (voice.position - endPos) % length;
            continue;
        }
        float* out = acc + 2 * done;
        const int want = frames - done;
        // Cannot wrap below zero: with end = 0 the branch above would have been taken. Before this
        // point, index + 1 is still a valid frame.
        const uint64_t safeEnd = endPos - ONE;
        if (voice.position < safeEnd)
        {
            // Steps needed to reach safeEnd, rounded up: from 0 to 9 frames with a step of 2 it is
            // 5, for positions 0, 2, 4, 6 and 8. step is not zero, as AudioBuffer keeps the
            // frequency at 100 Hz or more.
            const uint64_t reach = (safeEnd - voice.position + step - 1) / step;
            const int n = static_cast<int>(std::min<uint64_t>(reach, static_cast<uint64_t>(want)));
            // A silent voice is not mixed, yet its position advances below as if it were.
            if (left != 0.0f || right != 0.0f)
            {
                // A step of exactly one frame is not enough: a fraction left over from an earlier
                // frequency still calls for interpolation.
                if (step == ONE && (voice.position & (ONE - 1)) == 0)
                {
                    const int16_t* start = src + (voice.position >> 32) * data.format.channels;
                    if (stereo)
                        AddStereo(start, left, right, out, n);
                    else
                        AddMono(start, left, right, out, n);
                }
                else if (stereo)
                {
                    ActiveForm(kStereoForms)(src, voice.position, step, left, right, out, n);
                }
                else
                {
                    ActiveForm(kMonoForms)(src, voice.position, step, left, right, out, n);
                }
            }
            voice.position += step * static_cast<uint64_t>(n);
            done += n;
            continue;
        }
        // The last source frame: its partner is the loop start, or itself at the end.
        const uint32_t index = static_cast<uint32_t>(voice.position >> 32);
        // With itself as partner, b equals a and the last sample of a one-shot is held, not
        // blended with data past the end.
        const uint32_t next = voice.looping ? voice.loopStart : index;
        const float frac = static_cast<float>(static_cast<uint32_t>(voice.position)) * FRACTION_SCALE;
        for (int c = 0; c < 2; ++c)
        {
            // Mono data has one channel, which feeds both sides of the output.
            const int channel = stereo ? c : 0;
            const float a = src[index * data.format.channels + channel];
            const float b = src[next * data.format.channels + channel];
            out[c] += (a + (b - a) * frac) * (c == 0 ? left : right);
        }
        voice.position += step;
        ++done;
    }
    // A one-shot that has just played its last frame has ended.
    if (!voice.looping && voice.position >= static_cast<uint64_t>(data.frames) << 32)
    {
        voice.position = 0;
        voice.playing = false;
    }
}

// The lock is held for the whole call, so setters on other threads wait until it is done. A frames
// of zero or less writes nothing and adds nothing to the count.
void AudioMixer::Mix(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> guard(mLock);
    mMixedFrames += static_cast<uint64_t>(std::max(frames, 0));
    float* acc = mAccumulator.data();
    const float system = static_cast<float>(mSystemVolume);
    while (frames > 0)
    {
        const int n = std::min(frames, BLOCK_FRAMES);
        // Only the part used by this block is cleared, since the voices and streams add to what is
        // there.
        std::memset(acc, 0, sizeof(float) * 2 * static_cast<size_t>(n));
        for (size_t i = 0; i < mPlaying.size();)
        {
            AudioVoice* voice = mPlaying[i];
            MixVoice(*voice, acc, n);
            if (voice->playing)
            {
                ++i;
                continue;
            }
            // The last entry moves into the freed place and i stays where it is, so the moved
            // voice is still mixed in this block.
            mPlaying[i] = mPlaying.back();
            mPlaying.pop_back();
        }
        for (size_t i = 0; i < mStreams.size();)
        {
            AudioStream* stream = mStreams[i];
            MixStream(*stream, acc, n);
            if (stream->mPlaying)
            {
                ++i;
                continue;
            }
            // Same removal as for the voices, with i left unchanged.
            mStreams[i] = mStreams.back();
            mStreams.pop_back();
        }
        // Clamping waits until everything is summed and scaled: two samples of 20000 make 40000,
        // which becomes 32767 at full system volume but passes as 20000 at half.
        for (int i = 0; i < 2 * n; ++i)
            out[i] = static_cast<int16_t>(std::clamp(acc[i] * system, -32768.0f, 32767.0f));
        out += 2 * n;
        frames -= n;
    }
}

} // namespace Platform
