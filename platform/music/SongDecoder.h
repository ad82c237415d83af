#pragma once
// Decodes a song from its file as it plays: Ogg Vorbis (vorbisfile), RIFF WAV with PCM data and
// MP3 (libmpg123) told from the content, or a tracker module (libopenmpt, any format it reads).
// Output is 16-bit interleaved PCM of the song's own channels and rate; Format() keeps the stored
// bits per sample (8 or 16), by which byte positions in the song are counted. Everything is bounded
// by the file: 1 or 2 channels, 100..100000 Hz, and a damaged song ends where its damage starts.

#include "AudioBuffer.h"
#include "MusicFile.h"

#include <cstdint>
#include <memory>

namespace Platform
{

class SongDecoder
{
public:
    virtual ~SongDecoder() = default;

    const AudioFormat& Format() const { return mFormat; }
    // Up to `frames` frames; 0 at the end, -1 where the data is damaged.
    virtual int Decode(int16_t* out, int frames) = 0;
    // To a frame, clamped to the song's last frame. A song that cannot jump (read straight through)
    // only starts again here, leaving the frames up to the place to pass by decoding: Pass passes
    // up to `frames` of them and tells how many are left, and Decode passes what is left first.
    virtual bool Seek(uint64_t frame) = 0;
    virtual uint64_t Pass(uint64_t) { return 0; }
    // Frames in the song; 0 when the file does not tell.
    virtual uint64_t Length() const { return 0; }

    // Where a looping song starts again when it ends.
    uint64_t LoopStart() const { return mLoopStart; }
    void SetLoopStart(uint64_t frame) { mLoopStart = frame; }

    // Tracker modules only: they loop by their own jumps (Loop) or end where the song first ends,
    // start from an order (clamped below; past the last order nothing is left to play) and tell
    // the order they are in.
    virtual bool IsModule() const { return false; }
    virtual void SetLoop(bool) {}
    virtual void SeekOrder(int) {}
    virtual int Order() const { return -1; }

protected:
    AudioFormat mFormat{2, 16, 44100};

private:
    uint64_t mLoopStart = 0;
};

// Null for anything that is not an Ogg Vorbis, WAV or MP3 song (tracker modules among them).
std::unique_ptr<SongDecoder> OpenSongStream(std::unique_ptr<MusicFile> file);
std::unique_ptr<SongDecoder> OpenOggSong(std::unique_ptr<MusicFile> file);
std::unique_ptr<SongDecoder> OpenWaveSong(std::unique_ptr<MusicFile> file);
std::unique_ptr<SongDecoder> OpenMp3Song(std::unique_ptr<MusicFile> file);
// The intro's frames, then the body's; both of one layout, the intro's length known.
std::unique_ptr<SongDecoder> JoinSongs(std::unique_ptr<SongDecoder> intro, std::unique_ptr<SongDecoder> body);
// Null for anything that is not a module the library reads. The module is read whole (the library
// keeps its patterns and samples, never the rendered song).
std::unique_ptr<SongDecoder> OpenModuleSong(std::unique_ptr<MusicFile> file);

} // namespace Platform
