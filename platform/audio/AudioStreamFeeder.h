#pragma once
// Keeps the process's audio streams (AudioStream.h) filled ahead of the mix. Producers register
// while they exist; Pump asks each to fill its ring. With a real device a worker thread pumps a
// few milliseconds apart and at once when woken (a stream started or jumped); the null output
// pumps on its own clock before each block it mixes, so headless runs hear the same frames every
// time.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{

class AudioStreamProducer
{
public:
    // Fills the producer's ring as far as it goes; called with no lock of the mixer's held.
    virtual void Produce() = 0;

protected:
    ~AudioStreamProducer() = default;
};

class AudioStreamFeeder
{
public:
    static AudioStreamFeeder& Instance();

    void Add(AudioStreamProducer* producer);
    // Returns once no pump is using the producer.
    void Remove(AudioStreamProducer* producer);
    void Pump();
    void Wake();

    void StartWorker();
    void StopWorker();

private:
    AudioStreamFeeder() = default;
    void Work();

    std::mutex mLock;
    std::vector<AudioStreamProducer*> mProducers;

    std::mutex mWakeLock;
    std::condition_variable mWakeSignal;
    bool mWoken = false;
    bool mStopping = false;
    std::thread mWorker;
};

} // namespace Platform
