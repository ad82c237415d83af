// Loads arbitrary bytes as a demo file and, when they load, replays the stream: every record kind,
// the value syncs and the file reads must stay within the data. A file that loads must also be
// written back to the same bytes' contents.
#include <cstdint>
#include <cstdlib>

#include "Buffer.h"
#include "DemoFile.h"
#include "TeskAppBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tesk::DemoFileContents contents;
    std::string error;
    if (!Tesk::ParseDemoFile(data, size, "1.0", contents, error))
        return 0;
    std::vector<uint8_t> rebuilt = Tesk::BuildDemoFile(contents);
    Tesk::DemoFileContents again;
    if (!Tesk::ParseDemoFile(rebuilt.data(), rebuilt.size(), "1.0", again, error) ||
        again.seed != contents.seed || again.markers != contents.markers || again.length != contents.length ||
        again.stream != contents.stream)
        std::abort();

    Tesk::TeskAppBase app;
    app.mPlayingDemo = true;
    app.mLoadingThreadCompleted = true;
    app.mDemoLength = contents.length;
    app.mDemoBuffer.SetData(contents.stream);
    for (int step = 0; step < 2000 && !app.mShutdown; ++step)
    {
        app.DemoReplayRecords();
        Tesk::Buffer read;
        app.FileExists("");
        app.ReadBufferFromFile("", read);
        app.WriteBytesToFile("", "x", 1);
        int value = step;
        app.DemoSyncInt(value);
        app.DemoCheckpointInt(step);
        app.DemoCheckpointString("");
        app.UpdateApp();
        if (app.mDemoBuffer.mReadBitPos > app.mDemoBuffer.GetBitCount())
            std::abort();
        if (app.mDemoBuffer.IsReadAtEnd())
            break;
    }
    app.mPlayingDemo = false;
    return 0;
}
