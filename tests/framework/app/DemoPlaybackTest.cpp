// A scripted run recorded through the main loop and played back from its file.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DemoFile.h"
#include "DemoProbe.h"
#include "Folders.h"
#include "PlatformFiles.h"
#include "TempDir.h"

namespace
{

// Reads files and leaves checkpoints at fixed updates, and logs what it read; the completion of
// loading reads a file too.
class ScriptedApp : public Tesk::TeskAppBase
{
public:
    void Update() override
    {
        TeskAppBase::Update();
        if ((mUpdateCount == 12 && !mSkipFirstRead) || mUpdateCount == 30)
            Read(mDataPath);
        if (mUpdateCount == 20)
        {
            DemoCheckpointInt(mUpdateCount * 7);
            DemoCheckpointString("halfway");
            mReads.push_back("exists " + std::to_string(FileExists(mDataPath)));
            int value = mUpdateCount;
            DemoSyncInt(value);
            mReads.push_back("value " + std::to_string(value));
        }
    }

    void LoadingThreadCompleted() override
    {
        ++mCompletions;
        Read(mLoadPath);
    }

    void Read(const std::string& path)
    {
        Tesk::Buffer buffer;
        bool found = ReadBufferFromFile(path, buffer);
        std::string text(buffer.mData.begin(), buffer.mData.begin() + buffer.GetByteCount());
        mReads.push_back(std::to_string(mUpdateCount) + ": " + (found ? text : "missing"));
    }

    std::string mDataPath;
    std::string mLoadPath;
    std::vector<std::string> mReads;
    int mCompletions = 0;
    // A run that went another way: the read the recording made at update 12 is not made.
    bool mSkipFirstRead = false;
};

// Steps the main loop until shutdown; `script` runs once when its update count is reached.
struct ScriptedRun : TeskTest::LoggedApp<ScriptedApp>
{
    explicit ScriptedRun(TeskTest::HeadlessBackend& backend) : LoggedApp(backend)
    {
        app.mProductVersion = "Demo 1.0";
    }

    // Plays the demo at `path` until it closes the run or `updates` updates have run; false, with
    // the reason in `error`, when the file is refused.
    bool TryPlayUntil(const std::string& path, int updates, std::string& error)
    {
        app.mPlayingDemo = true;
        app.mDemoFileName = path;
        app.mLoadingThreadCompleted = true;
        if (!app.ReadDemoFile(error))
            return false;
        RunToEnd({{updates, [&] { app.Shutdown(); }}});
        return true;
    }

    void PlayUntil(const std::string& path, int updates)
    {
        std::string error;
        ASSERT_TRUE(TryPlayUntil(path, updates, error)) << error;
    }

    void RunToEnd(std::map<int, std::function<void()>> script)
    {
        bool ended = TeskTest::StepUntil(
            app, backend.clock,
            [&] {
                auto due = script.find(app.mUpdateCount);
                if (due != script.end())
                {
                    due->second();
                    script.erase(due);
                }
                return app.mShutdown.load();
            },
            200000);
        ASSERT_TRUE(ended) << "the run did not end; update " << app.mUpdateCount;
    }
};

class DemoPlaybackTest : public ::testing::Test
{
protected:
    DemoPlaybackTest()
    {
        demoPath = dir.File("runs/first.dmo");
        dataPath = dir.Write("data.txt", "level one");
        loadPath = dir.Write("load.txt", "loaded");
    }

    void Record()
    {
        ScriptedRun run(backend);
        run.app.mRecordingDemo = true;
        run.app.mRunSeed = 4321;
        run.app.mDemoFileName = demoPath;
        run.app.mDataPath = dataPath;
        run.app.mLoadPath = loadPath;
        run.app.AddDemoMarker("start");
        Platform::HeadlessWindowSystem& w = backend.windows;
        HWND window = run.window;
        run.RunToEnd({
            {2, [&] { w.InjectMouseMove(window, 50, 60); }},
            {5, [&] { run.app.mLoadingThreadCompleted = true; }},
            {8, [&] { w.InjectMouseButton(window, WM_LBUTTONDOWN, 50, 60); }},
            {9, [&] { w.InjectMouseMove(window, 400, 300); }},
            {11, [&] { w.InjectMouseButton(window, WM_LBUTTONUP, 401, 299); }},
            {15, [&] { run.app.AddDemoMarker("middle"); }},
            {16, [&] { w.InjectKeyDown(window, 'H'); }},
            {17, [&] { w.InjectChar(window, 'h'); }},
            {18, [&] { w.InjectKeyUp(window, 'H'); }},
            {25, [&] { w.InjectWheel(window, -240); }},
            {70, [&] { w.PostMessage(window, WM_CLOSE, 0, 0); }},
        });
        ASSERT_TRUE(run.app.WriteDemoFile());
        recordedEvents = run.log.mEvents;
        recordedReads = run.app.mReads;
        recordedUpdates = run.app.mUpdateCount;
        EXPECT_EQ(run.app.mCompletions, 1);
    }

    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    std::string demoPath;
    std::string dataPath;
    std::string loadPath;
    std::vector<std::string> recordedEvents;
    std::vector<std::string> recordedReads;
    int recordedUpdates = 0;
};

} // namespace

TEST_F(DemoPlaybackTest, AReplayGivesTheSameInputAtTheSameUpdatesAndTheRecordedFileContents)
{
    Record();
    ASSERT_GE(recordedEvents.size(), 8u);
    ASSERT_TRUE(Platform::DeleteFile(dataPath));
    ASSERT_TRUE(Platform::WriteWholeFile(loadPath, "changed"));

    ScriptedRun play(backend);
    play.app.mPlayingDemo = true;
    play.app.mDemoFileName = demoPath;
    play.app.mDataPath = dataPath;
    play.app.mLoadPath = loadPath;
    play.app.mLoadingThreadCompleted = true;
    std::string error;
    ASSERT_TRUE(play.app.ReadDemoFile(error)) << error;
    EXPECT_EQ(play.app.mRunSeed, 4321u);
    EXPECT_EQ(play.app.mDemoLength, recordedUpdates);
    ASSERT_EQ(play.app.mDemoMarkers.size(), 2u);
    EXPECT_EQ(play.app.mDemoMarkers.back(), (std::pair<std::string, int>{"middle", 15}));

    Platform::HeadlessWindowSystem& w = backend.windows;
    HWND window = play.window;
    play.RunToEnd({
        {3, [&] { w.InjectMouseButton(window, WM_LBUTTONDOWN, 10, 10); }},
        {4, [&] { w.InjectKeyDown(window, 'Z'); }},
    });

    EXPECT_EQ(play.log.mEvents, recordedEvents);
    EXPECT_EQ(play.app.mReads, recordedReads);
    EXPECT_EQ(play.app.mReads.front(), "5: loaded");
    EXPECT_EQ(play.app.mReads[1], "12: level one");
    EXPECT_EQ(play.app.mUpdateCount, recordedUpdates);
    EXPECT_EQ(play.app.mCompletions, 1);
    // Everything up to the close was consumed; only the end record's 10 bits after it and the last
    // byte's unused bits remain.
    const int unread = play.app.mDemoBuffer.GetBitCount() - play.app.mDemoBuffer.mReadBitPos;
    EXPECT_GE(unread, 10);
    EXPECT_LT(unread, 10 + 8);
}

// A file cut anywhere never plays: cut before its stream it is invalid, cut inside it the message
// names the file.
TEST_F(DemoPlaybackTest, EveryCutOfTheFileIsRefusedAndACutStreamIsNamed)
{
    Record();
    std::string bytes;
    ASSERT_TRUE(Platform::ReadWholeFile(demoPath, &bytes, Tesk::MAX_DEMO_FILE_BYTES));
    // Magic, version, seed, the text's length and text, the marker block's length and block, the
    // update count: the stream starts after them.
    size_t markerBlock = 4 + (2 + 5 + 4) + (2 + 6 + 4);
    size_t streamStart = 14 + 8 + 4 + markerBlock + 4;
    ASSERT_GT(bytes.size(), streamStart);
    const std::string path = dir.File("cut.dmo");
    const std::string cutShort =
        "The demo file " + path + " is cut short or damaged: its records end before update " +
        std::to_string(recordedUpdates) + ", where its header says the recording ended.";
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        dir.Write("cut.dmo", bytes.substr(0, cut));
        ScriptedRun play(backend);
        play.app.mPlayingDemo = true;
        play.app.mDemoFileName = path;
        std::string error;
        EXPECT_FALSE(play.app.ReadDemoFile(error)) << cut;
        EXPECT_EQ(error, cut <= streamStart ? "Invalid demo file." : cutShort) << cut;
    }
}

TEST_F(DemoPlaybackTest, AValueRecordTheRunDoesNotTakeEndsPlaybackNamingItInsteadOfFreezingTheRun)
{
    Record();
    ScriptedRun play(backend);
    play.app.mDataPath = dataPath;
    play.app.mLoadPath = loadPath;
    play.app.mSkipFirstRead = true;
    testing::internal::CaptureStderr();
    play.PlayUntil(demoPath, recordedUpdates + 50);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_NE(said.find("record 15 (file read) due at update 12 was not taken"), std::string::npos) << said;
    EXPECT_EQ(play.app.mUpdateCount, recordedUpdates + 50) << "the run plays on without the demo";
    EXPECT_TRUE(play.app.mDemoBuffer.IsReadAtEnd());
    // The input recorded after the record that was not taken is not replayed.
    for (const std::string& event : play.log.mEvents)
        EXPECT_LE(std::stoi(event), 12) << event;
    EXPECT_EQ(play.app.mReads.back(), "30: level one") << "later reads are live";
}

TEST_F(DemoPlaybackTest, EveryByteOfARealRecordingMutatedEndsThePlaybackOrPlaysOn)
{
    Record();
    std::string bytes;
    ASSERT_TRUE(Platform::ReadWholeFile(demoPath, &bytes, Tesk::MAX_DEMO_FILE_BYTES));
    const size_t streamStart = 14 + 8 + 4 + (4 + (2 + 5 + 4) + (2 + 6 + 4)) + 4;
    ASSERT_GT(bytes.size(), streamStart + 8);
    for (size_t at = streamStart; at < bytes.size(); ++at)
    {
        for (uint8_t mask : {0xFF, 0x01, 0x10, 0x80})
        {
            std::string mutated = bytes;
            mutated[at] = static_cast<char>(mutated[at] ^ mask);
            const std::string path = dir.Write("mutated.dmo", mutated);
            ScriptedRun play(backend);
            play.app.mDataPath = dataPath;
            play.app.mLoadPath = loadPath;
            // Replayed keys never switch the screen mode here: this application has no display.
            play.app.mFullscreenFailed = true;
            testing::internal::CaptureStderr();
            std::string error;
            const bool played = play.TryPlayUntil(path, recordedUpdates + 20, error);
            testing::internal::GetCapturedStderr();
            // A file its reader refuses never starts, which ends it as surely.
            if (played)
            {
                EXPECT_TRUE(play.app.mShutdown) << "byte " << at << " mask " << int(mask);
            }
        }
    }
}

// The session's end (a signal, the display gone) ends a recorded run through its shutdown: its
// replay ends at the same update, with the same input, rather than play on without an end. During
// playback the session's end is a live close.
TEST_F(DemoPlaybackTest, ARunEndedByTheSessionsEndReplaysToItsEndThere)
{
    std::vector<std::string> events;
    int recorded = 0;
    {
        ScriptedRun run(backend);
        run.app.mRecordingDemo = true;
        run.app.mDemoFileName = demoPath;
        run.app.mDataPath = dataPath;
        run.app.mLoadPath = loadPath;
        Platform::HeadlessWindowSystem& w = backend.windows;
        HWND window = run.window;
        run.RunToEnd({
            {5, [&] { run.app.mLoadingThreadCompleted = true; }},
            {8, [&] { w.InjectMouseButton(window, WM_LBUTTONDOWN, 50, 60); }},
            {44, [&] { w.PostMessage(window, WM_ENDSESSION, TRUE, 0); }},
        });
        ASSERT_TRUE(run.app.WriteDemoFile());
        events = run.log.mEvents;
        recorded = run.app.mUpdateCount;
        ASSERT_GE(recorded, 44);
    }

    ScriptedRun play(backend);
    play.app.mDataPath = dataPath;
    play.app.mLoadPath = loadPath;
    play.PlayUntil(demoPath, recorded + 1000);
    EXPECT_EQ(play.app.mUpdateCount, recorded) << "the replay ends where the run ended";
    EXPECT_FALSE(play.app.mClosedByUser);
    EXPECT_EQ(play.log.mEvents, events);

    ScriptedRun stopped(backend);
    stopped.app.mDataPath = dataPath;
    stopped.app.mLoadPath = loadPath;
    stopped.app.mPlayingDemo = true;
    stopped.app.mDemoFileName = demoPath;
    stopped.app.mLoadingThreadCompleted = true;
    std::string error;
    ASSERT_TRUE(stopped.app.ReadDemoFile(error)) << error;
    HWND window = stopped.window;
    stopped.RunToEnd({{20, [&] { backend.windows.PostMessage(window, WM_ENDSESSION, TRUE, 0); }}});
    EXPECT_LT(stopped.app.mUpdateCount, recorded);
    EXPECT_TRUE(stopped.app.mClosedByUser);
}
