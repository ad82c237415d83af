/*
 * Runs the registered producers in rounds, on the worker thread or on whichever thread calls Pump.
 * One lock guards the producer and busy lists, another the worker's flags and thread handle, so
 * Wake never waits for a round.
 */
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
    std::unique_lock<std::mutex> guard(mLock);
    mProducers.erase(std::remove(mProducers.begin(), mProducers.end(), producer), mProducers.end());
    // Already off the list, the producer can't be entered again, so this waits only for pumps now
    // inside it. Called from the producer's own Produce, it would wait for itself forever.
    mLeft.wait(guard, [&] { return std::find(mBusy.begin(), mBusy.end(), producer) == mBusy.end(); });
}

bool AudioStreamFeeder::Pump()
{
    std::unique_lock<std::mutex> guard(mLock);
    // A copy, as Add and Remove may change the list while the lock is dropped below.
    const std::vector<AudioStreamProducer*> round = mProducers;
    bool more = false;
    for (AudioStreamProducer* producer : round)
    {
        // One removed since the round began is gone.
        if (std::find(mProducers.begin(), mProducers.end(), producer) == mProducers.end())
            continue;
        mBusy.push_back(producer);
        guard.unlock();
        // Produce stands first so that it runs even when more is already true.
        more = producer->Produce() || more;
        guard.lock();
        // Takes out one entry only; another pump may still be in the same producer.
        mBusy.erase(std::find(mBusy.begin(), mBusy.end(), producer));
        mLeft.notify_all();
    }
    return more;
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
        // Moved out so that the join holds no lock: Work needs mWakeLock to see mStopping.
        worker = std::move(mWorker);
    }
    mWakeSignal.notify_one();
    if (worker.joinable())
        worker.join();
}

void AudioStreamFeeder::Work()
{
    bool more = false;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard(mWakeLock);
            // A Wake during a round leaves mWoken set, so this wait ends at once.
            if (!more)
                mWakeSignal.wait_for(guard, PUMP_INTERVAL, [this] { return mWoken || mStopping; });
            if (mStopping)
                return;
            mWoken = false;
        }
        more = Pump();
    }
}

} // namespace Platform
