#pragma once
// One song playing from its decoder: the decoder runs a short way ahead of the mix (AudioStream,
// filled by AudioStreamFeeder), its output resampled to the mixer's 44100 Hz stereo. A looping
// song that is not a module starts again at its decoder's loop start (its start unless set) when
// it ends; a module follows its own loop. A damaged song ends where its damage starts, looping or
// not.
//
// Play and Stop keep the place (Stop is also a pause), but a song that has played to its end plays
// again from its start; Restart, SeekFrame and SeekOrder move it, dropping what was decoded ahead,
// and a playing song plays on from there. A song that must decode its way to the place is silent
// until it gets there: the feeder does that a step at a time. Order is the order of a module heard
// now, not the one being decoded ahead.

#include "AudioStream.h"
#include "AudioStreamFeeder.h"
#include "SongDecoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform
{

class MusicStream final : private AudioStreamProducer
{
public:
    explicit MusicStream(std::unique_ptr<SongDecoder> decoder);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // The song's own layout, by which byte positions are counted.
    const AudioFormat& Format() const { return mFormat; }
    bool IsModule() const { return mModule; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetGain(float gain);
    void SetLooping(bool loop);

    void Restart();
    void SeekFrame(uint64_t frame);
    void SeekOrder(int order);
    int Order() const;

private:
    struct OrderMark
    {
        uint64_t frame; // in the stream's running count of frames written
        int order;
    };
    static constexpr size_t MARKS = 64;

    bool Produce() override;
    // True when a seek still has frames to pass.
    bool Fill(uint32_t chunks);
    template <typename Move> void Jump(Move move);
    int Render(int16_t* out, int frames);
    int Pull(int16_t* out, int frames);
    void Refill();
    void Mark(int order);

    const AudioFormat mFormat;
    const bool mModule;
    const uint64_t mStep; // source frames per output frame, 32.32 fixed point
    AudioStream mStream;

    // The producer's state, held by the feeder's pump and by the controls that move the song.
    mutable std::mutex mLock;
    std::unique_ptr<SongDecoder> mDecoder;
    bool mLoop = false;
    bool mEnded = false;
    bool mActive = false;
    uint64_t mFramesSinceStart = 0;
    std::vector<int16_t> mChunk;
    // The resampler's window of source frames (as stereo) and its place in it.
    std::vector<int16_t> mWindow;
    uint32_t mWindowFrames = 0;
    uint64_t mPosition = 0;
    bool mSourceDone = false;
    std::array<OrderMark, MARKS> mMarks{};
    size_t mMarkCount = 0;
};

} // namespace Platform
