#include "MusicStream.h"

#include "AudioMixer.h"

#include <algorithm>
#include <cstring>

namespace Platform
{

namespace
{

constexpr uint32_t CHUNK_FRAMES = 1024;
constexpr uint32_t WINDOW_FRAMES = 2048;
// About 46 ms, well over a device's period.
constexpr uint32_t START_CHUNKS = 2;
// About 190 ms of a song at 44100 Hz: a step of a seek that decodes its way costs the thread that
// takes it a millisecond or so.
constexpr uint64_t PASS_STEP_FRAMES = 8192;
constexpr uint64_t ONE = 1ull << 32;
constexpr float FRACTION_SCALE = 1.0f / 4294967296.0f;

// Mono frames widened to stereo in place, from the back so nothing is overwritten before it is read.
void WidenMono(int16_t* frames, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        frames[2 * i + 1] = frames[i];
        frames[2 * i] = frames[i];
    }
}

} // namespace

MusicStream::MusicStream(std::unique_ptr<SongDecoder> decoder)
    : mFormat(decoder->Format()), mModule(decoder->IsModule()),
      mStep((static_cast<uint64_t>(decoder->Format().samplesPerSecond) << 32) / AUDIO_OUTPUT_RATE),
      mDecoder(std::move(decoder)), mChunk(2 * static_cast<size_t>(CHUNK_FRAMES)),
      mWindow(2 * static_cast<size_t>(WINDOW_FRAMES))
{
    Mark(mDecoder->Order());
    AudioStreamFeeder::Instance().Add(this);
}

MusicStream::~MusicStream()
{
    AudioStreamFeeder::Instance().Remove(this);
    mStream.Stop();
}

void MusicStream::Play()
{
    // A song played to its end plays again from its start.
    bool finished = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        finished = mEnded && mStream.Written() == mStream.Consumed();
    }
    if (finished)
        Restart();
    {
        // The first frames are made here, so the song starts at once whenever the feeder runs.
        std::lock_guard<std::mutex> guard(mLock);
        mActive = true;
        Fill(START_CHUNKS);
    }
    mStream.Play();
    AudioStreamFeeder::Instance().Wake();
}

void MusicStream::Stop()
{
    mStream.Stop();
}

bool MusicStream::IsPlaying() const
{
    return mStream.IsPlaying();
}

void MusicStream::SetGain(float gain)
{
    mStream.SetGain(gain);
}

void MusicStream::SetLooping(bool loop)
{
    std::lock_guard<std::mutex> guard(mLock);
    mLoop = loop;
    mDecoder->SetLoop(loop);
}

template <typename Move> void MusicStream::Jump(Move move)
{
    // The mixer lets go of the ring when the stream stops, the producer when the lock is held.
    const bool playing = mStream.IsPlaying();
    mStream.Stop();
    {
        std::lock_guard<std::mutex> guard(mLock);
        move();
        mStream.Discard();
        mEnded = false;
        mFramesSinceStart = 0;
        mWindowFrames = 0;
        mPosition = 0;
        mSourceDone = false;
        mMarkCount = 0;
        Mark(mDecoder->Order());
    }
    if (playing)
        Play();
}

void MusicStream::Restart()
{
    Jump([this] { mDecoder->Seek(0); });
}

void MusicStream::SeekFrame(uint64_t frame)
{
    Jump([this, frame] { mDecoder->Seek(frame); });
}

void MusicStream::SeekOrder(int order)
{
    Jump([this, order] { mDecoder->SeekOrder(order); });
}

int MusicStream::Order() const
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!mModule)
        return -1;
    const uint64_t heard = mStream.Consumed();
    int order = mMarks[0].order;
    for (size_t i = 0; i < mMarkCount && mMarks[i].frame <= heard; ++i)
        order = mMarks[i].order;
    return order;
}

void MusicStream::Mark(int order)
{
    const uint64_t frame = mStream.Written();
    if (mMarkCount > 0 && mMarks[mMarkCount - 1].order == order)
        return;
    if (mMarkCount > 0 && mMarks[mMarkCount - 1].frame == frame)
    {
        mMarks[mMarkCount - 1].order = order;
        return;
    }
    // A full list drops its oldest mark: the ring holds far fewer order changes than that.
    if (mMarkCount == MARKS)
    {
        std::move(mMarks.begin() + 1, mMarks.end(), mMarks.begin());
        --mMarkCount;
    }
    mMarks[mMarkCount++] = OrderMark{frame, order};
}

bool MusicStream::Produce()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mActive && Fill(AudioStream::RING_FRAMES / CHUNK_FRAMES);
}

bool MusicStream::Fill(uint32_t chunks)
{
    // A song that cannot jump decodes its way to its place a step a call, silent meanwhile, so that
    // neither the thread that moved it nor the other songs wait for the whole way.
    if (mDecoder->Pass(PASS_STEP_FRAMES) > 0)
        return true;
    for (uint32_t i = 0; i < chunks && !mEnded && mStream.Free() >= CHUNK_FRAMES; ++i)
    {
        // A module's order where the chunk starts; the order a module's end jumps to is never heard.
        const int order = mModule ? mDecoder->Order() : -1;
        const int n = Render(mChunk.data(), static_cast<int>(CHUNK_FRAMES));
        if (n > 0)
        {
            if (mModule)
                Mark(order);
            mStream.Write(mChunk.data(), static_cast<uint32_t>(n));
        }
        if (n < static_cast<int>(CHUNK_FRAMES))
        {
            mEnded = true;
            mStream.MarkEnded();
            break;
        }
    }
    return false;
}

int MusicStream::Pull(int16_t* out, int frames)
{
    for (;;)
    {
        const int n = mDecoder->Decode(out, frames);
        if (n > 0)
        {
            mFramesSinceStart += static_cast<uint64_t>(n);
            if (mFormat.channels == 1)
                WidenMono(out, n);
            return n;
        }
        // The end: a looping song starts again at its loop start, unless it is damaged, a module
        // (which loops by its own jumps) or gave nothing since its last start.
        if (n < 0 || !mLoop || mModule || mFramesSinceStart == 0 || !mDecoder->Seek(mDecoder->LoopStart()))
            return 0;
        mFramesSinceStart = 0;
    }
}

void MusicStream::Refill()
{
    const uint32_t keep = static_cast<uint32_t>(mPosition >> 32);
    const uint32_t kept = mWindowFrames - std::min(keep, mWindowFrames);
    std::memmove(mWindow.data(), mWindow.data() + 2 * static_cast<size_t>(mWindowFrames - kept),
                 4 * static_cast<size_t>(kept));
    mPosition -= static_cast<uint64_t>(mWindowFrames - kept) << 32;
    mWindowFrames = kept;
    const int got =
        Pull(mWindow.data() + 2 * static_cast<size_t>(kept), static_cast<int>(WINDOW_FRAMES - kept));
    mWindowFrames += static_cast<uint32_t>(got);
    if (got == 0)
        mSourceDone = true;
}

int MusicStream::Render(int16_t* out, int frames)
{
    if (mStep == ONE)
    {
        int done = 0;
        while (done < frames)
        {
            const int n = Pull(out + 2 * done, frames - done);
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
    // Linear interpolation between a source frame and the next, the mixer's own resampling.
    int i = 0;
    while (i < frames)
    {
        if ((mPosition >> 32) + 1 >= mWindowFrames && !mSourceDone)
            Refill();
        const uint64_t last = static_cast<uint64_t>(mWindowFrames) << 32;
        if (mPosition >= last)
            break;
        // The run whose frames all have their partner in the window; the window's last frame is
        // its own partner only at the song's end.
        const uint64_t safeEnd = last - ONE;
        int run = 1;
        if (mPosition < safeEnd)
            run = static_cast<int>(std::min<uint64_t>((safeEnd - mPosition + mStep - 1) / mStep,
                                                      static_cast<uint64_t>(frames - i)));
        else if (!mSourceDone)
            continue;
        const int16_t* window = mWindow.data();
        for (const int end = i + run; i < end; ++i)
        {
            const size_t index = static_cast<size_t>(mPosition >> 32);
            const int16_t* a = window + 2 * index;
            const int16_t* b = mPosition < safeEnd ? a + 2 : a;
            const float fraction = static_cast<float>(static_cast<uint32_t>(mPosition)) * FRACTION_SCALE;
            out[2 * i] = static_cast<int16_t>(a[0] + (b[0] - a[0]) * fraction);
            out[2 * i + 1] = static_cast<int16_t>(a[1] + (b[1] - a[1]) * fraction);
            mPosition += mStep;
        }
    }
    return i;
}

} // namespace Platform
