// Loads arbitrary bytes as a demo file and, when they load, plays the stream as a run would for a
// bounded number of updates: the run makes value calls at some updates (file reads and writes,
// value syncs, checkpoints, a wait), every record kind is replayed, and every update must start
// within a few steps of the loop (a record nobody takes must end playback, never hold the run).
// A file that loads must also be written back to the same bytes' contents.
#include <cstdint>
#include <cstdlib>

#include "Buffer.h"
#include "DemoFile.h"
#include "PlatformThreads.h"
#include "TeskAppBase.h"

namespace
{

constexpr int kUpdates = 600;
// Loop steps an update may wait for its due input records to be replayed.
constexpr int kStepsPerUpdate = 4;

class FuzzRun : public Tesk::TeskAppBase
{
public:
    void Update() override
    {
        TeskAppBase::Update();
        Tesk::Buffer read;
        switch (mUpdateCount % 5)
        {
        case 0:
            FileExists("");
            ReadBufferFromFile("", read);
            break;
        case 1:
            WriteBytesToFile("", "x", 1);
            break;
        case 2: {
            int value = mUpdateCount;
            DemoSyncInt(value);
            DemoCheckpointInt(mUpdateCount);
            break;
        }
        case 3:
            DemoCheckpointString("");
            break;
        default:
            DemoWaitForObject(&mDone);
            break;
        }
    }

    Platform::Thread mDone;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tesk::DemoFileContents contents;
    std::string error;
    if (!Tesk::ParseDemoFile(data, size, "1.0", "fuzz.dmo", contents, error))
        return 0;
    std::vector<uint8_t> rebuilt = Tesk::BuildDemoFile(contents);
    Tesk::DemoFileContents again;
    if (!Tesk::ParseDemoFile(rebuilt.data(), rebuilt.size(), "1.0", "fuzz.dmo", again, error) ||
        again.seed != contents.seed || again.markers != contents.markers || again.length != contents.length ||
        again.stream != contents.stream)
        std::abort();

    FuzzRun run;
    run.mPlayingDemo = true;
    run.mLoadingThreadCompleted = true;
    // Replayed keys never switch the screen mode: there is no display here.
    run.mFullscreenFailed = true;
    run.mDemoLength = contents.length;
    run.mDemoBuffer.SetData(contents.stream);
    run.mDone.Start([] {});
    run.DemoRegisterHandle(&run.mDone);
    int steps = 0;
    while (run.mUpdateCount < kUpdates && !run.mShutdown)
    {
        int before = run.mUpdateCount;
        run.DemoReplayRecords();
        run.UpdateApp();
        if (run.mDemoBuffer.mReadBitPos > run.mDemoBuffer.GetBitCount())
            std::abort();
        steps = run.mUpdateCount == before ? steps + 1 : 0;
        if (steps > kStepsPerUpdate)
            std::abort();
    }
    run.mPlayingDemo = false;
    return 0;
}
