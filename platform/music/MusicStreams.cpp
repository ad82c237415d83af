/*
 * Keeps a table of playing songs under numeric handles and turns each control call into calls on
 * the song behind the handle. A new stream passes from its file through a decoder into a
 * MusicStream, and only then enters the table. Public methods that touch the table take the one
 * lock and then look the handle up, so the private lookups and the gain calculation rely on their
 * caller holding it. An unknown handle is refused with a failure value, not treated as an error.
 */
#include "MusicStreams.h"

#include <algorithm>

namespace Platform
{

MusicStreams::MusicStreams() : mOutput(OpenAudioOutput()) {}

MusicStreams::~MusicStreams() = default;

MusicStreams::Stream* MusicStreams::Find(uint32_t stream)
{
    auto it = mStreams.find(stream);
    return it == mStreams.end() ? nullptr : &it->second;
}

const MusicStreams::Stream* MusicStreams::Find(uint32_t stream) const
{
    auto it = mStreams.find(stream);
    return it == mStreams.end() ? nullptr : &it->second;
}

// Combines three settings into one gain: volume 80 under a global volume of 50 gives 4000 / 10000
// = 0.4, which amplification 50 leaves alone and 100 doubles to 0.8.
void MusicStreams::ApplyVolume(Stream& stream) const
{
    float amplify = static_cast<float>(stream.amplify) / MODULE_DEFAULT_AMPLIFY;
    stream.song->SetGain(static_cast<float>(stream.volume * mGlobalStreamVolume) / 10000.0f * amplify);
}

uint32_t MusicStreams::CreateStream(std::unique_ptr<MusicFile> file)
{
    if (!mOutput)
        return 0;
    return Add(OpenSongStream(std::move(file)));
}

uint32_t MusicStreams::CreateModule(std::unique_ptr<MusicFile> file)
{
    if (!mOutput)
        return 0;
    return Add(OpenModuleSong(std::move(file)));
}

uint32_t MusicStreams::Add(std::unique_ptr<SongDecoder> decoder)
{
    if (!decoder)
        return 0;
    Stream stream;
    stream.song = std::make_unique<MusicStream>(std::move(decoder));
    // The song is built before the lock is taken, so its setup does not hold up calls on other
    // streams.
    std::lock_guard<std::mutex> guard(mLock);
    ApplyVolume(stream);
    uint32_t handle = mNextHandle++;
    // Zero means failure to callers, so a counter that wraps past 4294967295 goes on from 1.
    if (mNextHandle == 0)
        mNextHandle = 1;
    mStreams.emplace(handle, std::move(stream));
    return handle;
}

bool MusicStreams::FreeStream(uint32_t stream)
{
    std::lock_guard<std::mutex> guard(mLock);
    return mStreams.erase(stream) != 0;
}

int MusicStreams::StreamCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<int>(mStreams.size());
}

bool MusicStreams::Play(uint32_t handle, bool restart)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    if (restart)
        stream->song->Restart();
    stream->paused = false;
    // Looping goes in before Play, which decodes the first frames at once and may already reach
    // the song's end.
    stream->song->SetLooping(stream->loop);
    stream->song->Play();
    return true;
}

bool MusicStreams::Stop(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    stream->song->Stop();
    // Stop and Pause both keep the place; only this flag tells them apart afterwards.
    stream->paused = false;
    return true;
}

bool MusicStreams::Pause(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream || !stream->song->IsPlaying())
        return false;
    stream->song->Stop();
    stream->paused = true;
    return true;
}

int MusicStreams::IsActive(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const Stream* stream = Find(handle);
    if (!stream)
        return MUSIC_STOPPED;
    // Checked first, since a paused song's stream is halted and would otherwise read as stopped.
    if (stream->paused)
        return MUSIC_PAUSED;
    return stream->song->IsPlaying() ? MUSIC_PLAYING : MUSIC_STOPPED;
}

bool MusicStreams::SetVolume(uint32_t handle, int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    stream->volume = std::clamp(volume, 0, 100);
    ApplyVolume(*stream);
    return true;
}

bool MusicStreams::SetLooping(uint32_t handle, bool loop)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    stream->loop = loop;
    stream->song->SetLooping(loop);
    return true;
}

bool MusicStreams::SetPosition(uint32_t handle, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    // Division rounds down to a whole frame: with 4-byte frames, byte 1002 becomes frame 250.
    stream->song->SeekFrame(bytes / static_cast<uint64_t>(stream->song->Format().BlockAlign()));
    return true;
}

bool MusicStreams::PlayModuleFrom(uint32_t handle, int order, bool loop)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream || !stream->song->IsModule())
        return false;
    // Stopped first, so that SeekOrder does not resume the song by itself and Play below starts it
    // once.
    stream->song->Stop();
    stream->loop = loop;
    stream->paused = false;
    stream->song->SetLooping(loop);
    stream->song->SeekOrder(order);
    stream->song->Play();
    return true;
}

int MusicStreams::GetModuleOrder(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const Stream* stream = Find(handle);
    return stream ? stream->song->Order() : -1;
}

bool MusicStreams::SetAmplify(uint32_t handle, int amount)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream || !stream->song->IsModule())
        return false;
    stream->amplify = std::clamp(amount, 0, 100);
    ApplyVolume(*stream);
    return true;
}

void MusicStreams::SetGlobalStreamVolume(int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    mGlobalStreamVolume = std::clamp(volume, 0, 100);
    // Each song holds its finished gain, so a new global volume must be worked into every one
    // again.
    for (auto& entry : mStreams)
        ApplyVolume(entry.second);
}

} // namespace Platform
