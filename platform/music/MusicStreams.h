#pragma once
// Music streams over the process's audio mixer: a song file (Ogg Vorbis, WAV or MP3, or a tracker
// module) becomes a stream that plays, stops, pauses and loops, with a volume of 0..100 and a
// global stream volume of 0..100. Handles are non-zero. Module streams also start from an order,
// report their order, and take an amplification (0..100, 50 plays as rendered).
//
// A stream reads and decodes its file as it plays, a short way ahead of the mix (MusicStream.h):
// it holds its decoder and that lead, whatever the song's length.

#include "AudioOutput.h"
#include "MusicFile.h"
#include "MusicStream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Platform
{

constexpr int MUSIC_STOPPED = 0;
constexpr int MUSIC_PLAYING = 1;
constexpr int MUSIC_PAUSED = 3;
constexpr int MODULE_DEFAULT_AMPLIFY = 50;

class MusicStreams
{
public:
    // Opens the audio output; without one every stream is refused (silent music).
    MusicStreams();
    ~MusicStreams();
    MusicStreams(const MusicStreams&) = delete;
    MusicStreams& operator=(const MusicStreams&) = delete;

    bool IsOpen() const { return mOutput != nullptr; }

    // The stream keeps the file; 0 when it is not a song of that kind.
    uint32_t CreateStream(std::unique_ptr<MusicFile> file);
    uint32_t CreateModule(std::unique_ptr<MusicFile> file);
    bool FreeStream(uint32_t stream);
    int StreamCount() const;

    bool Play(uint32_t stream, bool restart);
    bool Stop(uint32_t stream);
    bool Pause(uint32_t stream);
    int IsActive(uint32_t stream) const;
    bool SetVolume(uint32_t stream, int volume);
    bool SetLooping(uint32_t stream, bool loop);
    // A byte position in the decoded song; past the song's end it is clamped to its last frame.
    bool SetPosition(uint32_t stream, uint64_t bytes);

    // Stops the module, moves to the order and plays from there.
    bool PlayModuleFrom(uint32_t stream, int order, bool loop);
    // The order playing now; -1 for a stream that is not a module.
    int GetModuleOrder(uint32_t stream) const;
    bool SetAmplify(uint32_t stream, int amount);

    void SetGlobalStreamVolume(int volume);

private:
    struct Stream
    {
        std::unique_ptr<MusicStream> song;
        int volume = 100;
        int amplify = MODULE_DEFAULT_AMPLIFY;
        bool loop = false;
        bool paused = false;
    };

    Stream* Find(uint32_t stream);
    const Stream* Find(uint32_t stream) const;
    void ApplyVolume(Stream& stream) const;
    uint32_t Add(std::unique_ptr<SongDecoder> decoder);

    std::shared_ptr<AudioOutput> mOutput;
    // The music lock: every stream's state, and the global volume.
    mutable std::mutex mLock;
    std::map<uint32_t, Stream> mStreams;
    uint32_t mNextHandle = 1;
    int mGlobalStreamVolume = 100;
};

} // namespace Platform
