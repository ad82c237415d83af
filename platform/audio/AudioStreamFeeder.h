#pragma once
// Keeps the process's audio streams (AudioStream.h) filled ahead of the mix. Producers register
// while they exist; Pump asks each to fill its ring, holding no lock of its own while a producer
// works, so a slow producer holds up neither the others' registration nor their removal. With a
// real device a worker thread pumps a few milliseconds apart, at once when woken (a stream started
// or jumped) and again at once while a producer has work left; the null output pumps on its own
// clock before each block it mixes until no producer has work left, so headless runs hear the same
// frames every time.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{

class AudioStreamProducer
{
public:
    // Fills the producer's ring as far as it goes, called with no lock of the mixer's or the
    // feeder's held. True when it stopped short with work it would do at once (a long seek is done
    // a step a call, so that the other producers are not kept waiting).
    virtual bool Produce() = 0;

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
    // True when a producer has work left.
    bool Pump();
    void Wake();

    void StartWorker();
    void StopWorker();

private:
    AudioStreamFeeder() = default;
    void Work();

    std::mutex mLock;
    std::vector<AudioStreamProducer*> mProducers;
    // The producers pumps are in now, once for each pump; Remove waits for its own to leave.
    std::vector<AudioStreamProducer*> mBusy;
    std::condition_variable mLeft;

    std::mutex mWakeLock;
    std::condition_variable mWakeSignal;
    bool mWoken = false;
    bool mStopping = false;
    std::thread mWorker;
};

} // namespace Platform
