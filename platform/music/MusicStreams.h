#pragma once
// Music streams over the process's audio mixer: a song file held in memory (Ogg Vorbis, WAV or
// MP3; tracker modules are refused) becomes a stream that plays, stops, pauses and loops, with a
// volume of 0..100 and a global stream volume of 0..100. Handles are non-zero.
//
// The whole song is decoded when the stream is made (the caller's copy of the file is not needed
// afterwards), so mixing it costs no decoding; the price is memory, about 10 MB per minute of
// 44100 Hz stereo.

#include "AudioBuffer.h"
#include "AudioOutput.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Platform
{

constexpr int MUSIC_STOPPED = 0;
constexpr int MUSIC_PLAYING = 1;
constexpr int MUSIC_PAUSED = 3;

class MusicStreams
{
public:
    // Opens the audio output; without one every stream is refused (silent music).
    MusicStreams();
    ~MusicStreams();
    MusicStreams(const MusicStreams&) = delete;
    MusicStreams& operator=(const MusicStreams&) = delete;

    bool IsOpen() const { return mOutput != nullptr; }

    uint32_t CreateStream(const uint8_t* data, size_t size);
    bool FreeStream(uint32_t stream);
    int StreamCount() const;

    bool Play(uint32_t stream, bool restart);
    bool Stop(uint32_t stream);
    bool Pause(uint32_t stream);
    int IsActive(uint32_t stream) const;
    bool SetVolume(uint32_t stream, int volume);
    bool SetLooping(uint32_t stream, bool loop);
    bool SetPosition(uint32_t stream, uint64_t bytes);

    void SetGlobalStreamVolume(int volume);

private:
    struct Stream
    {
        std::unique_ptr<AudioBuffer> buffer;
        int volume = 100;
        bool loop = false;
        bool paused = false;
    };

    Stream* Find(uint32_t stream);
    const Stream* Find(uint32_t stream) const;
    void ApplyVolume(Stream& stream) const;

    std::shared_ptr<AudioOutput> mOutput;
    mutable std::mutex mLock;
    std::map<uint32_t, Stream> mStreams;
    uint32_t mNextHandle = 1;
    int mGlobalStreamVolume = 100;
};

} // namespace Platform
