#pragma once
// A voice of the mixer whose frames are made while it plays: a producer (a song's decoder, fed by
// AudioStreamFeeder) writes 44100 Hz 16-bit stereo frames into the stream's ring a short way ahead
// of the mix, and the mixer reads them. One producer and one consumer share the ring through two
// running counts, so the mix takes no lock of the producer's and allocates nothing. A stream that
// has run dry plays silence until more frames come; once the producer has marked its end and the
// ring is empty, the stream stops.
//
// Play, Stop, SetGain and IsPlaying take the mixer's lock, as the buffers' controls do. Discard
// empties the ring and clears the end; it is only for a stream that is stopped while its producer
// is held off, so that neither side touches the ring meanwhile.

#include <atomic>
#include <cstdint>
#include <vector>

namespace Platform
{

class AudioStream
{
public:
    // About 370 ms ahead of the mix.
    static constexpr uint32_t RING_FRAMES = 16384;

    AudioStream();
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Producer side.
    uint32_t Free() const;
    // count is at most Free().
    void Write(const int16_t* frames, uint32_t count);
    void MarkEnded();
    uint64_t Written() const;

    // Frames the mixer has taken since the stream was made.
    uint64_t Consumed() const;

    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetGain(float gain);
    void Discard();

private:
    friend class AudioMixer;

    std::vector<int16_t> mRing;
    std::atomic<uint64_t> mWritten{0};
    std::atomic<uint64_t> mConsumed{0};
    std::atomic<bool> mEnded{false};
    // Under the mixer's lock.
    float mGain = 1.0f;
    bool mPlaying = false;
};

} // namespace Platform
