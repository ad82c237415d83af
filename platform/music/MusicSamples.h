#pragma once
// Samples and 64 numbered channels over the process's audio mixer, for the sample-based music back
// end and the MP3 sound reader.
//
// A sample is loaded whole from a disk file (Ogg Vorbis, WAV or MP3, decoded at once) or allocated
// empty; its mode bits tell the layout (MUSIC_SAMPLE_8BITS, MUSIC_SAMPLE_MONO) and looping
// (MUSIC_SAMPLE_LOOP). A song sample holds no data: it names its file (or an intro file and a
// body file joined) and is decoded as it plays, on a stream of the channel's own (MusicStream.h),
// which loops from the sample's loop start to its end. A channel plays a sample with a volume of
// 0..100 (100 = full scale), pauses, and loops over the sample's loop points when its loop mode is
// MUSIC_LOOP_NORMAL. Channels outside 0..63 are refused.
//
// A module song is a tracker module loaded from a disk file and rendered as it plays (MusicStream.h);
// it plays on a stream of its own with a master volume of 0..100, follows its own loop or ends at
// the song's end, pauses, and jumps to an order.

#include "AudioBuffer.h"
#include "AudioOutput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Platform
{

constexpr uint32_t MUSIC_SAMPLE_LOOP = 0x02;
constexpr uint32_t MUSIC_SAMPLE_8BITS = 0x08;
constexpr uint32_t MUSIC_SAMPLE_MONO = 0x20;
constexpr int MUSIC_LOOP_OFF = 1;
constexpr int MUSIC_LOOP_NORMAL = 2;
constexpr int MUSIC_CHANNELS = 64;

struct MusicSample;
struct MusicModule;
class MusicStream;

class MusicSamples
{
public:
    static MusicSamples& Instance();

    // Opens the audio output for channel playback; without one nothing plays. Nested: each Open
    // needs a Close.
    bool Open();
    void Close();
    bool IsOpen() const;

    MusicSample* LoadSample(const std::string& path);
    // Null for a file that is not an Ogg Vorbis, WAV or MP3 song.
    MusicSample* OpenSongSample(const std::string& path);
    // The intro's frames, then the body's, looping over the body; null unless both are song samples
    // of one layout and the intro tells its length.
    MusicSample* JoinSongSamples(const MusicSample* intro, const MusicSample* body);
    // frames of silence; null for a size the mixer refuses or an unsupported frequency.
    MusicSample* AllocSample(uint32_t frames, uint32_t mode, int frequency);
    void FreeSample(MusicSample* sample);
    int SampleCount() const;

    // Whole frames only; the second region is always empty (a sample is one block). A song sample
    // holds no data to lock.
    bool LockSample(MusicSample* sample, uint32_t offset, uint32_t length, void** first, void** second,
                    uint32_t* firstLength, uint32_t* secondLength);
    bool UnlockSample(MusicSample* sample);
    // The loop runs from frame `start` for `length` frames; a song sample keeps the loop it was made
    // with.
    bool SetLoopPoints(MusicSample* sample, uint32_t start, uint32_t length);
    uint32_t GetLength(const MusicSample* sample) const;
    uint32_t GetMode(const MusicSample* sample) const;
    int GetDefaultFrequency(const MusicSample* sample) const;

    // A sound played paused is set up but not heard until SetPaused(channel, false), so its loop
    // mode and volume can be set before the mixer takes a frame of it.
    bool PlaySound(int channel, const MusicSample* sample, bool paused);
    bool StopSound(int channel);
    bool SetVolume(int channel, int volume);
    bool SetPaused(int channel, bool paused);
    bool SetLoopMode(int channel, int mode);
    bool IsPlaying(int channel) const;
    // Plays the sample on the first channel that is not playing; the channel, or -1 when all are busy.
    int PlayStream(const MusicSample* sample);

    // Null when the file cannot be read or is not a module.
    MusicModule* LoadSong(const std::string& path);
    void FreeSong(MusicModule* module);
    // From the start of the song.
    bool PlaySong(MusicModule* module);
    // From the order (below 0 is the first; past the last nothing is left to play); nothing before
    // it is heard.
    bool PlaySongFrom(MusicModule* module, int order);
    bool StopSong(MusicModule* module);
    bool SetLooping(MusicModule* module, int mode);
    // Jumps to the order (below 0 is the first; past the last nothing is left to play); a stopped
    // song stays stopped there.
    bool SetOrder(MusicModule* module, int order);
    bool SetSongPaused(MusicModule* module, bool paused);
    bool SetMasterVolume(MusicModule* module, int volume);
    bool IsSongPlaying(const MusicModule* module) const;
    // The order playing now; -1 for no module.
    int GetSongOrder(const MusicModule* module) const;

private:
    MusicSamples() = default;

    struct Channel
    {
        std::unique_ptr<AudioBuffer> voice;
        std::unique_ptr<MusicStream> song;
        int volume = 100;
        bool paused = false;
        bool looping = false;

        void Start();
        void Stop();
        bool Sounding() const;
        void Pause(bool pause);
        void SetLooping(int mode);
        void SetGain(float gain);
    };
    Channel* Find(int channel);
    MusicSample* Add(std::unique_ptr<MusicSample> sample);

    mutable std::mutex mLock;
    std::shared_ptr<AudioOutput> mOutput;
    int mOpenCount = 0;
    int mSampleCount = 0;
    std::array<Channel, MUSIC_CHANNELS> mChannels;
};

} // namespace Platform
