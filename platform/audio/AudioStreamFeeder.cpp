#include "AudioStreamFeeder.h"

#include <algorithm>
#include <chrono>

namespace Platform
{

namespace
{

// Well inside the ring's lead and the device's period.
constexpr auto PUMP_INTERVAL = std::chrono::milliseconds(5);

} // namespace

AudioStreamFeeder& AudioStreamFeeder::Instance()
{
    // Never destroyed: a worker still running when the process exits must not meet a destroyed
    // thread object (which would end the process) or a destroyed lock.
    static AudioStreamFeeder* feeder = new AudioStreamFeeder();
    return *feeder;
}

void AudioStreamFeeder::Add(AudioStreamProducer* producer)
{
    std::lock_guard<std::mutex> guard(mLock);
    mProducers.push_back(producer);
}

void AudioStreamFeeder::Remove(AudioStreamProducer* producer)
{
    std::lock_guard<std::mutex> guard(mLock);
    mProducers.erase(std::remove(mProducers.begin(), mProducers.end(), producer), mProducers.end());
}

void AudioStreamFeeder::Pump()
{
    std::lock_guard<std::mutex> guard(mLock);
    for (AudioStreamProducer* producer : mProducers)
        producer->Produce();
}

void AudioStreamFeeder::Wake()
{
    {
        std::lock_guard<std::mutex> guard(mWakeLock);
        mWoken = true;
    }
    mWakeSignal.notify_one();
}

void AudioStreamFeeder::StartWorker()
{
    std::lock_guard<std::mutex> guard(mWakeLock);
    if (mWorker.joinable())
        return;
    mStopping = false;
    mWorker = std::thread([this] { Work(); });
}

void AudioStreamFeeder::StopWorker()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> guard(mWakeLock);
        mStopping = true;
        worker = std::move(mWorker);
    }
    mWakeSignal.notify_one();
    if (worker.joinable())
        worker.join();
}

void AudioStreamFeeder::Work()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard(mWakeLock);
            mWakeSignal.wait_for(guard, PUMP_INTERVAL, [this] { return mWoken || mStopping; });
            if (mStopping)
                return;
            mWoken = false;
        }
        Pump();
    }
}

} // namespace Platform
