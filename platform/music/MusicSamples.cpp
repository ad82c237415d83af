/*
 * Plays samples on a fixed set of channels, and module songs on streams of their own beside them.
 * A sample holds either a mixer buffer or the paths of song files, and PlaySound makes the channel
 * its own voice or stream from it. Open has to come before playing, which is refused without an
 * output; the last Close clears the channels and drops that output. One non-recursive mutex guards
 * the channels, the counts and the songs' paused flags, and the public calls that need it take it
 * themselves.
 */
#include "MusicSamples.h"

#include "AudioMixer.h"
#include "MusicStream.h"
#include "PlatformFiles.h"
#include "SoundFileDecoder.h"

#include <algorithm>
#include <vector>

namespace Platform
{

// A non-null buffer marks a sample held in memory; without one it is a song read from disk while
// it plays. Locking, loop points, length and frequency all branch on that.
struct MusicSample
{
    std::unique_ptr<AudioBuffer> buffer;
    uint32_t mode = 0;
    // A song sample (no buffer): its file, or its intro's and its body's, and what they hold.
    std::vector<std::string> files;
    AudioFormat format{2, 16, 44100};
    // 0 when the decoder reports no length.
    uint64_t frames = 0;
    // The first frame of the body in a joined song, so that looping leaves the intro out; 0
    // otherwise.
    uint64_t loopStart = 0;
};

struct MusicModule
{
    std::unique_ptr<MusicStream> song;
    // The stream is stopped both when paused and when ended, so this flag is what tells the two
    // apart.
    bool paused = false;
};

namespace
{

// Far above any sound or tracker module of a game; a longer file is not loaded whole.
constexpr uint64_t kMaxSoundFileBytes = 256u << 20;

std::unique_ptr<SongDecoder> OpenSongFile(const std::string& path)
{
    return OpenSongStream(OpenMusicFile(path));
}

// Opens the files afresh for every play, as the sample holds no decoder. JoinSongs returns null
// when either file failed to open, so one null test covers both cases.
std::unique_ptr<SongDecoder> OpenSampleSong(const MusicSample& sample)
{
    std::unique_ptr<SongDecoder> decoder =
        sample.files.size() == 1 ? OpenSongFile(sample.files[0])
                                 : JoinSongs(OpenSongFile(sample.files[0]), OpenSongFile(sample.files[1]));
    if (decoder)
        decoder->SetLoopStart(sample.loopStart);
    return decoder;
}

// Only departures from 16-bit stereo set a flag: 8-bit mono sets both, 16-bit stereo gives 0.
uint32_t ModeOf(const AudioFormat& format)
{
    return (format.channels == 1 ? MUSIC_SAMPLE_MONO : 0) |
           (format.bitsPerSample == 8 ? MUSIC_SAMPLE_8BITS : 0);
}

} // namespace

// Also forgets a pause, so a stopped channel cannot be resumed by SetPaused.
void MusicSamples::Channel::Stop()
{
    if (voice)
        voice->Stop();
    if (song)
        song->Stop();
    paused = false;
}

bool MusicSamples::Channel::Sounding() const
{
    return voice ? (voice->GetStatus() & AUDIO_STATUS_PLAYING) != 0 : song && song->IsPlaying();
}

void MusicSamples::Channel::Start()
{
    if (voice)
        voice->Play(looping);
    if (song)
    {
        // The loop mode is set before Play so that the stream starts with it.
        song->SetLooping(looping);
        song->Play();
    }
}

// Pausing stops a playing channel and remembers it; resuming plays on from where it stopped.
void MusicSamples::Channel::Pause(bool pause)
{
    if (pause && Sounding())
    {
        // Stop clears the flag, so it has to be set afterwards or the pause would be lost.
        Stop();
        paused = true;
    }
    else if (!pause && paused)
    {
        paused = false;
        Start();
    }
}

// A playing channel takes the new loop mode at once.
void MusicSamples::Channel::SetLooping(int mode)
{
    // A channel that is not sounding only remembers the mode, and uses it at its next Start.
    looping = mode == MUSIC_LOOP_NORMAL;
    if (Sounding())
        Start();
}

void MusicSamples::Channel::SetGain(float gain)
{
    if (voice)
        voice->SetGain(gain);
    if (song)
        song->SetGain(gain);
}

MusicSamples& MusicSamples::Instance()
{
    static MusicSamples samples;
    return samples;
}

bool MusicSamples::Open()
{
    std::lock_guard<std::mutex> guard(mLock);
    // Only the call that raises the count from 0 opens the output; further calls report whether it
    // exists. Each call is counted, so each needs its own Close.
    if (mOpenCount++ == 0)
        mOutput = OpenAudioOutput();
    return mOutput != nullptr;
}

void MusicSamples::Close()
{
    std::lock_guard<std::mutex> guard(mLock);
    // A Close without an Open is ignored. After two Opens the first Close only lowers the count to
    // 1, and the second goes on to release everything.
    if (mOpenCount == 0 || --mOpenCount > 0)
        return;
    // The channels drop their voices and streams before the output goes.
    for (Channel& channel : mChannels)
        channel = Channel();
    mOutput.reset();
}

bool MusicSamples::IsOpen() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mOutput != nullptr;
}

// Decodes the whole file into a mixer buffer, giving null if reading, decoding or making the
// buffer fails. The slow work runs without the lock, which is taken only in Add.
MusicSample* MusicSamples::LoadSample(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, kMaxSoundFileBytes))
        return nullptr;
    DecodedSound sound;
    if (!DecodeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &sound))
        return nullptr;
    auto sample = std::make_unique<MusicSample>();
    sample->buffer = MakeBufferFromSound(sound);
    if (!sample->buffer)
        return nullptr;
    sample->mode = ModeOf(sound.format);
    return Add(std::move(sample));
}

MusicSample* MusicSamples::OpenSongSample(const std::string& path)
{
    // Opened only to check the file and read its format and length; it is dropped on return, and
    // PlaySound opens the file again. Modules are refused here and go through LoadSong.
    std::unique_ptr<SongDecoder> decoder = OpenSongFile(path);
    if (!decoder || decoder->IsModule())
        return nullptr;
    auto sample = std::make_unique<MusicSample>();
    sample->files = {path};
    sample->format = decoder->Format();
    sample->frames = decoder->Length();
    sample->mode = ModeOf(sample->format);
    return Add(std::move(sample));
}

// Both parts must be single-file song samples, so a joined song cannot be joined again. Comparing
// the modes compares channels and sample size, and the intro needs a known length because it
// becomes the loop start. An intro of 44100 frames and a body of 88200 give 132300 frames with the
// loop at 44100.
MusicSample* MusicSamples::JoinSongSamples(const MusicSample* intro, const MusicSample* body)
{
    if (!intro || !body || intro->buffer || body->buffer || intro->files.size() != 1 ||
        body->files.size() != 1 || intro->frames == 0 || intro->mode != body->mode ||
        intro->format.samplesPerSecond != body->format.samplesPerSecond)
        return nullptr;
    auto sample = std::make_unique<MusicSample>();
    sample->files = {intro->files[0], body->files[0]};
    sample->format = intro->format;
    sample->frames = body->frames > 0 ? intro->frames + body->frames : 0;
    sample->loopStart = intro->frames;
    sample->mode = intro->mode | MUSIC_SAMPLE_LOOP;
    return Add(std::move(sample));
}

// Ownership passes to the caller as a raw pointer, to be given back through FreeSample, which
// lowers the count again.
MusicSample* MusicSamples::Add(std::unique_ptr<MusicSample> sample)
{
    std::lock_guard<std::mutex> guard(mLock);
    ++mSampleCount;
    return sample.release();
}

MusicSample* MusicSamples::AllocSample(uint32_t frames, uint32_t mode, int frequency)
{
    AudioFormat format{(mode & MUSIC_SAMPLE_MONO) ? 1 : 2, (mode & MUSIC_SAMPLE_8BITS) ? 8 : 16, frequency};
    // Multiplied in 64 bits so that too large a request is seen: 2^30 frames of 4 bytes make 2^32,
    // which would wrap to 0 in 32 bits.
    uint64_t bytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(format.BlockAlign());
    if (bytes > UINT32_MAX)
        return nullptr;
    auto sample = std::make_unique<MusicSample>();
    sample->buffer = AudioMixer::Instance().CreateBuffer(format, static_cast<uint32_t>(bytes));
    if (!sample->buffer)
        return nullptr;
    sample->mode = mode;
    return Add(std::move(sample));
}

void MusicSamples::FreeSample(MusicSample* sample)
{
    if (!sample)
        return;
    // Null has already returned, so it does not disturb the count.
    delete sample;
    std::lock_guard<std::mutex> guard(mLock);
    --mSampleCount;
}

int MusicSamples::SampleCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSampleCount;
}

// The buffer is locked as one span, so the second part is reported as empty. Song samples have no
// buffer and are refused.
bool MusicSamples::LockSample(MusicSample* sample, uint32_t offset, uint32_t length, void** first,
                              void** second, uint32_t* firstLength, uint32_t* secondLength)
{
    if (!sample || !sample->buffer)
        return false;
    *second = nullptr;
    *secondLength = 0;
    return sample->buffer->Lock(offset, length, first, firstLength);
}

bool MusicSamples::UnlockSample(MusicSample* sample)
{
    return sample && sample->buffer && sample->buffer->Unlock();
}

// The start must lie inside the buffer and the length must not be 0. Song samples are refused;
// theirs is set when they are joined.
bool MusicSamples::SetLoopPoints(MusicSample* sample, uint32_t start, uint32_t length)
{
    if (!sample || !sample->buffer || start >= sample->buffer->Frames() || length == 0)
        return false;
    sample->buffer->SetLoopRegion(start, length);
    return true;
}

uint32_t MusicSamples::GetLength(const MusicSample* sample) const
{
    if (!sample)
        return 0;
    // A song's 64-bit length is capped at the largest 32-bit value instead of wrapping.
    return sample->buffer ? sample->buffer->Frames()
                          : static_cast<uint32_t>(std::min<uint64_t>(sample->frames, UINT32_MAX));
}

uint32_t MusicSamples::GetMode(const MusicSample* sample) const
{
    return sample ? sample->mode : 0;
}

int MusicSamples::GetDefaultFrequency(const MusicSample* sample) const
{
    if (!sample)
        return 0;
    return sample->buffer ? sample->buffer->Format().samplesPerSecond : sample->format.samplesPerSecond;
}

// Null for an index outside the channel range. The pointer leads into shared state, so callers
// hold mLock while they use it.
MusicSamples::Channel* MusicSamples::Find(int channel)
{
    if (channel < 0 || channel >= MUSIC_CHANNELS)
        return nullptr;
    return &mChannels[static_cast<size_t>(channel)];
}

bool MusicSamples::PlaySound(int index, const MusicSample* sample, bool paused)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || !sample || !mOutput)
        return false;
    // The old sound is let go before the new one is made, so a song that fails to open leaves the
    // channel empty.
    channel->voice.reset();
    channel->song.reset();
    if (sample->buffer)
        channel->voice = AudioMixer::Instance().DuplicateBuffer(*sample->buffer);
    else if (std::unique_ptr<SongDecoder> decoder = OpenSampleSong(*sample))
        channel->song = std::make_unique<MusicStream>(std::move(decoder));
    else
        return false;
    channel->volume = 100;
    // Starting paused only sets the flag: IsPlaying then counts the channel as taken, and
    // SetPaused(false) is what first starts it.
    channel->paused = paused;
    channel->looping = (sample->mode & MUSIC_SAMPLE_LOOP) != 0;
    if (!paused)
        channel->Start();
    return true;
}

bool MusicSamples::StopSound(int index)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || (!channel->voice && !channel->song))
        return false;
    channel->Stop();
    return true;
}

bool MusicSamples::SetVolume(int index, int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel)
        return false;
    // Out-of-range values are clamped, so 150 becomes 100 and a gain of 1.0, while 35 gives 0.35.
    // An empty channel accepts the call too, but PlaySound sets its volume back to 100.
    channel->volume = std::clamp(volume, 0, 100);
    channel->SetGain(channel->volume / 100.0f);
    return true;
}

bool MusicSamples::SetPaused(int index, bool paused)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || (!channel->voice && !channel->song))
        return false;
    channel->Pause(paused);
    return true;
}

bool MusicSamples::SetLoopMode(int index, int mode)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || (!channel->voice && !channel->song))
        return false;
    channel->SetLooping(mode);
    return true;
}

bool MusicSamples::IsPlaying(int index) const
{
    std::lock_guard<std::mutex> guard(mLock);
    if (index < 0 || index >= MUSIC_CHANNELS)
        return false;
    const Channel& channel = mChannels[static_cast<size_t>(index)];
    // A paused channel counts as playing, which keeps PlayStream from giving it to another sound.
    return channel.Sounding() || channel.paused;
}

// Takes the first channel neither sounding nor paused, and returns -1 when there is none or the
// sample cannot be played on it. It must not hold mLock itself, because IsPlaying and PlaySound
// both lock it.
int MusicSamples::PlayStream(const MusicSample* sample)
{
    for (int channel = 0; channel < MUSIC_CHANNELS; ++channel)
    {
        if (!IsPlaying(channel))
            return PlaySound(channel, sample, false) ? channel : -1;
    }
    return -1;
}

// The module goes to the caller, who releases it with FreeSong; it is not included in SampleCount.
MusicModule* MusicSamples::LoadSong(const std::string& path)
{
    std::unique_ptr<SongDecoder> decoder = OpenModuleSong(OpenMusicFile(path));
    if (!decoder)
        return nullptr;
    auto module = std::make_unique<MusicModule>();
    module->song = std::make_unique<MusicStream>(std::move(decoder));
    return module.release();
}

void MusicSamples::FreeSong(MusicModule* module)
{
    delete module;
}

bool MusicSamples::PlaySong(MusicModule* module)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module || !mOutput)
        return false;
    // Playing anew cancels a pause, or a later SetSongPaused(false) would act on a stale flag.
    module->paused = false;
    module->song->Restart();
    module->song->Play();
    return true;
}

bool MusicSamples::PlaySongFrom(MusicModule* module, int order)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module || !mOutput)
        return false;
    // Moved while it is stopped, so the mixer meets it only at its place.
    module->paused = false;
    module->song->Stop();
    module->song->SeekOrder(order);
    module->song->Play();
    return true;
}

bool MusicSamples::StopSong(MusicModule* module)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    module->song->Stop();
    module->paused = false;
    return true;
}

bool MusicSamples::SetLooping(MusicModule* module, int mode)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    // Any mode other than MUSIC_LOOP_NORMAL turns looping off.
    module->song->SetLooping(mode == MUSIC_LOOP_NORMAL);
    return true;
}

bool MusicSamples::SetOrder(MusicModule* module, int order)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    module->song->SeekOrder(order);
    return true;
}

bool MusicSamples::SetSongPaused(MusicModule* module, bool paused)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    // Pausing a stopped song does nothing, and pausing twice keeps the flag from the first time.
    // Only a song paused here is resumed, so unpausing cannot start one that was stopped or had
    // ended.
    if (paused && module->song->IsPlaying())
    {
        module->song->Stop();
        module->paused = true;
    }
    else if (!paused && module->paused)
    {
        module->paused = false;
        module->song->Play();
    }
    return true;
}

bool MusicSamples::SetMasterVolume(MusicModule* module, int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    // Clamped first, so 250 gives a gain of 1.0 and -5 gives 0.
    module->song->SetGain(static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
    return true;
}

bool MusicSamples::IsSongPlaying(const MusicModule* module) const
{
    std::lock_guard<std::mutex> guard(mLock);
    // A paused song still counts as playing, as a paused channel does.
    return module && (module->song->IsPlaying() || module->paused);
}

int MusicSamples::GetSongOrder(const MusicModule* module) const
{
    std::lock_guard<std::mutex> guard(mLock);
    // -1 stands for no module.
    return module ? module->song->Order() : -1;
}

} // namespace Platform
