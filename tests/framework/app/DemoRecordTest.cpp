// The record stream: bit encodings as written, and the same input handed to the widgets on replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DemoProbe.h"

namespace
{

using TeskTest::BitWriter;
using TeskTest::StreamBytes;

using LoggedApp = TeskTest::LoggedApp<>;

// The recorder is fed window messages and the player gets nothing but the recorder's stream bytes,
// so whatever the player logs must have come through the encoding. Update counts are set by hand
// instead of running the main loop.
class DemoRecordTest : public ::testing::Test
{
protected:
    DemoRecordTest() { recorder.app.mRecordingDemo = true; }

    // Plays the recorder's stream into a fresh application, replaying at each update up to `last`.
    void Replay(int last)
    {
        player.app.mPlayingDemo = true;
        player.app.mDemoBuffer.SetData(StreamBytes(recorder.app));
        // Every update is visited in turn, since a record's delta counts from the one before it
        // and a long gap is spread over several records.
        for (int update = 0; update <= last; ++update)
        {
            player.app.mUpdateCount = update;
            player.app.DemoReplayRecords();
        }
    }

    // Declared first because both applications keep a reference to it, and members are destroyed
    // in reverse order.
    TeskTest::HeadlessBackend backend;
    LoggedApp recorder{backend};
    LoggedApp player{backend};
};

// Builds a wheel message's parameter, with the delta in the high word. The cast to 16 bits keeps a
// negative delta from spreading into higher bits: -120 becomes 0xFF88, then 0xFF880000.
WPARAM WheelParam(int delta)
{
    return static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16;
}

} // namespace

// A delta has four bits and so reaches 15 at most. Forty updates are written as 15 + 15 + 10,
// where the two records with id 31 only pass time and the third carries the key.
TEST_F(DemoRecordTest, AGapOfFortyUpdatesIsTwoFillersAndADeltaOfTen)
{
    recorder.app.mUpdateCount = 40;
    recorder.Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(StreamBytes(recorder.app),
              BitWriter().Long(15, 31).Long(15, 31).Long(10, 3).Put('A', 8).Bytes());
    EXPECT_EQ(recorder.app.mDemoRecordCount, 2);

    Replay(45);
    EXPECT_EQ(player.log.mEvents, (std::vector<std::string>{"40: down 65"}));
    EXPECT_EQ(player.app.mDemoRecordCount, 2);
}

// Relative moves store six bits per axis. From 100,100 to 131,68 is +31,-32 and is written as an
// absolute position; from there to 162,37 is +31,-31 and fits, with -31 stored as 33. The third
// message repeats the position and adds no record.
TEST_F(DemoRecordTest, MouseMovesFarAwayAreAbsoluteAndNearOnesRelative)
{
    // Both sides must start from the same pointer position, because a relative move means nothing
    // without it.
    recorder.app.mDemoMouseX = 100;
    recorder.app.mDemoMouseY = 100;
    player.app.mDemoMouseX = 100;
    player.app.mDemoMouseY = 100;
    recorder.Send(WM_MOUSEMOVE, 0, MAKELPARAM(131, 68));
    recorder.Send(WM_MOUSEMOVE, 0, MAKELPARAM(162, 37));
    recorder.Send(WM_MOUSEMOVE, 0, MAKELPARAM(162, 37));
    EXPECT_EQ(
        StreamBytes(recorder.app),
        BitWriter().Long(0, 0).Put(131, 12).Put(68, 12).Short(0, 0).Put(31, 6).Put(-31 & 63, 6).Bytes());

    Replay(0);
    EXPECT_EQ(player.log.mEvents, recorder.log.mEvents);
    EXPECT_EQ(player.log.mEvents, (std::vector<std::string>{"0: move 131,68", "0: move 162,37"}));
}

// After the short header come one bit for down or up and a three-bit code. The right button's -1
// is stored as 7 and must come back as -1. A double click is a press with code 2, yet its release
// is the plain left one. All messages are at 0,0, where the stream's pointer starts, so no move
// records come between them.
TEST_F(DemoRecordTest, ButtonsAreShortRecordsWithTheirCodes)
{
    recorder.Send(WM_RBUTTONDOWN, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_RBUTTONUP, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_MBUTTONDOWN, 0, MAKELPARAM(0, 0));
    recorder.Send(WM_MBUTTONUP, 0, MAKELPARAM(0, 0));
    BitWriter expected;
    expected.Short(0, 1).Put(1, 1).Put(7, 3).Short(0, 1).Put(0, 1).Put(7, 3);
    expected.Short(0, 1).Put(1, 1).Put(1, 3).Short(0, 1).Put(0, 1).Put(1, 3);
    expected.Short(0, 1).Put(1, 1).Put(2, 3).Short(0, 1).Put(0, 1).Put(1, 3);
    expected.Short(0, 1).Put(1, 1).Put(3, 3).Short(0, 1).Put(0, 1).Put(3, 3);
    EXPECT_EQ(StreamBytes(recorder.app), expected.Bytes());

    Replay(0);
    ASSERT_FALSE(recorder.log.mEvents.empty());
    EXPECT_EQ(player.log.mEvents, recorder.log.mEvents);
    EXPECT_EQ(player.log.mEvents.front(), "0: press 0,0 -1");
}

// The stream holds whole notches of 120, not raw deltas: -120 becomes -1, stored as 0xFF, and 360
// becomes 3.
TEST_F(DemoRecordTest, AWheelNotchDownIsEightBitsOfMinusOne)
{
    recorder.Send(WM_MOUSEWHEEL, WheelParam(-120));
    recorder.Send(WM_MOUSEWHEEL, WheelParam(360));
    EXPECT_EQ(StreamBytes(recorder.app), BitWriter().Long(0, 21).Put(0xFF, 8).Long(0, 21).Put(3, 8).Bytes());
    Replay(0);
    EXPECT_EQ(player.log.mEvents, (std::vector<std::string>{"0: wheel -1", "0: wheel 3"}));
}

// All five messages arrive at update 3, so only the first record has a delta of 3 and the rest
// have 0. The close comes last because recording stops at shutdown.
TEST_F(DemoRecordTest, KeysCharactersAndWindowStateHaveTheirRecords)
{
    recorder.app.mUpdateCount = 3;
    recorder.Send(WM_KEYUP, 'B');
    recorder.Send(WM_CHAR, 0xE9);
    recorder.Send(WM_ACTIVATEAPP, 1);
    recorder.Send(WM_SIZE, SIZE_MINIMIZED);
    recorder.Send(WM_CLOSE);
    BitWriter expected;
    expected.Long(3, 4).Put('B', 8).Long(0, 5).Put(0, 1).Put(0xE9, 8).Long(0, 1).Put(1, 1);
    expected.Long(0, 2).Put(1, 8).Long(0, 6);
    EXPECT_EQ(StreamBytes(recorder.app), expected.Bytes());

    Replay(3);
    // The character 0xE9 is 233, which reads as -23 in a signed char.
    EXPECT_EQ(player.log.mEvents, (std::vector<std::string>{"3: up 66", "3: char -23"}));
    EXPECT_TRUE(player.app.mActive);
    EXPECT_TRUE(player.app.mMinimized);
    EXPECT_TRUE(player.app.mShutdown);
}

TEST_F(DemoRecordTest, NothingIsRecordedAfterShutdown)
{
    recorder.app.Shutdown();
    // Queued directly instead of through Send, so the message is certain to be waiting when the
    // queue is processed after the shutdown.
    recorder.app.mMessageQueue.push_back(MSG{recorder.window, WM_KEYDOWN, 'A', 0});
    recorder.app.ProcessQueuedMessages(false);
    EXPECT_EQ(recorder.app.mDemoBuffer.GetBitCount(), 0);
}

TEST_F(DemoRecordTest, LiveInputIsIgnoredDuringPlayback)
{
    player.app.mPlayingDemo = true;
    player.Send(WM_KEYDOWN, 'Q');
    player.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(player.log.mEvents.empty());
}

// The move is too far to be relative, so it takes 34 bits: a 10-bit header and two 12-bit
// coordinates. Two bytes leave the header and half of x. No partial move may reach the widgets,
// and the reader goes to the end of the stream so that later updates do not try the remains again.
TEST_F(DemoRecordTest, ACutRecordEndsTheStreamAndUpdatesGoOn)
{
    recorder.Send(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    std::vector<uint8_t> bytes = StreamBytes(recorder.app);
    bytes.resize(2);
    player.app.mPlayingDemo = true;
    player.app.mDemoBuffer.SetData(bytes);
    player.app.DemoReplayRecords();
    EXPECT_TRUE(player.log.mEvents.empty());
    EXPECT_TRUE(player.app.mDemoBuffer.IsReadAtEnd());
    EXPECT_TRUE(player.app.UpdateApp());
}

// The player takes this record through its own call, not through DemoReplayRecords, and both
// values must differ from nothing but the recorder's settings.
TEST_F(DemoRecordTest, TheDisplayModeRecordIsReadAfterTheFirstWindow)
{
    recorder.app.mIsWindowed = false;
    recorder.app.mVSyncRefreshRate = 75;
    recorder.app.DemoSyncDisplayMode();
    EXPECT_EQ(StreamBytes(recorder.app), BitWriter().Long(0, 23).Put(0, 8).Put(75, 8).Bytes());
    player.app.mPlayingDemo = true;
    player.app.mDemoBuffer.SetData(StreamBytes(recorder.app));
    player.app.ReadDemoDisplayMode();
    EXPECT_FALSE(player.app.mIsWindowed);
    EXPECT_EQ(player.app.mVSyncRefreshRate, 75);
}

// EXPECT_DEATH runs its statement in a child process, so the parent's application lives on and
// still has to be destroyed normally.
TEST(DemoThreadDeathTest, TheStreamRefusesAnotherThread)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    app.mRecordingDemo = true;
    app.mPrimaryThreadId = 1;
    EXPECT_DEATH(app.DemoCheckpointInt(5), "off the primary thread");
    // The recording's end would write its end record here, off the made-up primary thread too.
    app.mRecordingDemo = false;
}
