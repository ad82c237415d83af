#include "MusicStreams.h"

#include "SoundFileDecoder.h"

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

void MusicStreams::ApplyVolume(Stream& stream) const
{
    float amplify = static_cast<float>(stream.amplify) / MODULE_DEFAULT_AMPLIFY;
    stream.buffer->SetGain(static_cast<float>(stream.volume * mGlobalStreamVolume) / 10000.0f * amplify);
}

uint32_t MusicStreams::CreateStream(const uint8_t* data, size_t size)
{
    if (!mOutput)
        return 0;
    DecodedSound sound;
    if (!DecodeSoundFile(data, size, &sound))
        return 0;
    return Add(sound, ModuleOrders{});
}

uint32_t MusicStreams::CreateModule(const uint8_t* data, size_t size)
{
    if (!mOutput)
        return 0;
    DecodedModule module;
    if (!DecodeModule(data, size, &module))
        return 0;
    return Add(module.sound, std::move(module.orders));
}

uint32_t MusicStreams::Add(const DecodedSound& sound, ModuleOrders orders)
{
    Stream stream;
    stream.buffer = MakeBufferFromSound(sound);
    if (!stream.buffer)
        return 0;
    stream.orders = std::move(orders);
    std::lock_guard<std::mutex> guard(mLock);
    ApplyVolume(stream);
    uint32_t handle = mNextHandle++;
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
        stream->buffer->SetCurrentPosition(0);
    stream->paused = false;
    return stream->buffer->Play(stream->loop);
}

bool MusicStreams::Stop(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    stream->buffer->Stop();
    stream->paused = false;
    return true;
}

bool MusicStreams::Pause(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream || !(stream->buffer->GetStatus() & AUDIO_STATUS_PLAYING))
        return false;
    stream->buffer->Stop();
    stream->paused = true;
    return true;
}

int MusicStreams::IsActive(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const Stream* stream = Find(handle);
    if (!stream)
        return MUSIC_STOPPED;
    if (stream->paused)
        return MUSIC_PAUSED;
    return (stream->buffer->GetStatus() & AUDIO_STATUS_PLAYING) ? MUSIC_PLAYING : MUSIC_STOPPED;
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
    if (stream->buffer->GetStatus() & AUDIO_STATUS_PLAYING)
        stream->buffer->Play(loop);
    return true;
}

bool MusicStreams::SetPosition(uint32_t handle, uint64_t bytes)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream)
        return false;
    uint32_t frameBytes = static_cast<uint32_t>(stream->buffer->Format().BlockAlign());
    if (stream->buffer->Size() < frameBytes)
        return false;
    uint64_t last = stream->buffer->Size() - frameBytes;
    bytes = std::min(bytes, last) / frameBytes * frameBytes;
    stream->buffer->SetCurrentPosition(static_cast<uint32_t>(bytes));
    return true;
}

bool MusicStreams::PlayModuleFrom(uint32_t handle, int order, bool loop)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream || !stream->orders.IsModule())
        return false;
    stream->buffer->Stop();
    stream->buffer->SetCurrentPosition(stream->orders.PlayOffset(order));
    stream->loop = loop;
    stream->paused = false;
    return stream->buffer->Play(loop);
}

int MusicStreams::GetModuleOrder(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(mLock);
    const Stream* stream = Find(handle);
    if (!stream)
        return -1;
    return stream->orders.At(stream->buffer->GetCurrentPosition());
}

bool MusicStreams::SetAmplify(uint32_t handle, int amount)
{
    std::lock_guard<std::mutex> guard(mLock);
    Stream* stream = Find(handle);
    if (!stream || !stream->orders.IsModule())
        return false;
    stream->amplify = std::clamp(amount, 0, 100);
    ApplyVolume(*stream);
    return true;
}

void MusicStreams::SetGlobalStreamVolume(int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    mGlobalStreamVolume = std::clamp(volume, 0, 100);
    for (auto& entry : mStreams)
        ApplyVolume(entry.second);
}

} // namespace Platform
