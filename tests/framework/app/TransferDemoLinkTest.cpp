/*
 * Records an HTTP transfer into a demo stream and plays it back with no server. The application
 * sets up the global link on construction and clears it on destruction, so the recorder has to be
 * gone before the player is made. The two runs share the transfer number and the update count,
 * which lets the replayed transfer meet its recorded result.
 */
#include "TransferDemoLink.h"
#include "HTTPResult.h"
#include "HTTPTransfer.h"
#include "LoopbackServer.h"
#include "TeskAppBase.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Polls until the transfer leaves its two unfinished states, for at most 500 waits of 10 ms, about
// 5 seconds. After that it returns the unfinished state, which fails the caller's check instead of
// hanging the test.
int FinalResult(Tesk::HTTPTransfer& transfer)
{
    int result = Tesk::HTTP_NOT_STARTED;
    for (int wait = 0; wait < 500; ++wait)
    {
        result = transfer.GetResultCode();
        if (result != Tesk::HTTP_NOT_STARTED && result != Tesk::HTTP_NOT_COMPLETED)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
}

TEST(TransferDemoLink, TheApplicationRecordsTransferResultsAndReplaysThemWithoutTraffic)
{
    constexpr int kTransferId = 500;
    std::vector<uint8_t> stream;
    {
        Tesk::TeskAppBase recorder;
        EXPECT_NE(Tesk::gTransferDemoLink, nullptr);
        recorder.mRecordingDemo = true;
        recorder.mUpdateCount = 4;
        LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"});
        Tesk::HTTPTransfer transfer;
        Tesk::gHTTPTransferCount = kTransferId;
        transfer.Get("http://127.0.0.1:" + std::to_string(server.GetPort()) + "/page");
        ASSERT_EQ(FinalResult(transfer), Tesk::HTTP_DONE);
        // Copied out while the recorder still exists, since its buffer goes with it at the end of
        // the block.
        stream = recorder.mDemoBuffer.mData;
    }
    EXPECT_EQ(Tesk::gTransferDemoLink, nullptr);

    Tesk::TeskAppBase player;
    player.mPlayingDemo = true;
    player.mDemoBuffer.SetData(stream);
    player.mUpdateCount = 4;
    Tesk::HTTPTransfer transfer;
    Tesk::gHTTPTransferCount = kTransferId;
    // Nothing listens there: the answer can only come from the stream.
    transfer.Get("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/page");
    EXPECT_EQ(FinalResult(transfer), Tesk::HTTP_DONE);
    EXPECT_EQ(transfer.GetContent(), "hello");
}

} // namespace
