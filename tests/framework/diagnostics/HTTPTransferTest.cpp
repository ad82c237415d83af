/*
 * Runs HTTPTransfer against loopback servers with scripted answers and checks the result code, the
 * content and the exact request text. A transfer works on its own thread, so the tests start it,
 * wait through RunToEnd and only then compare, except where they look at a running one on purpose.
 * The demo tests put a DemoStream behind gTransferDemoLink: when recording, results are written
 * into its bit buffer, and when playing, they are read from it in place of the network. The last
 * test checks joining a relative address to a base.
 */
#include "HTTPTransfer.h"
#include "Buffer.h"
#include "LoopbackServer.h"
#include "TransferDemoLink.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

std::string LocalURL(int port, const std::string& path = "/")
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Waiting comes first because a transfer still running reports HTTP_NOT_COMPLETED.
int RunToEnd(HTTPTransfer& transfer)
{
    transfer.WaitFor();
    return transfer.GetResultCode();
}

// One scripted answer and what the transfer must make of it. The answer is a list of pieces so
// that it can be split at awkward places; an empty list means the server says nothing. With
// keepOpen the end has to be found from the answer itself, as no close marks it.
struct AnswerCase
{
    const char* name;
    std::vector<std::string> answer;
    bool keepOpen;
    int result;
    std::string content;
};

class HTTPAnswerTest : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(HTTPAnswerTest, GivesResultAndBody)
{
    const AnswerCase& c = GetParam();
    LoopbackServer server(c.answer, c.keepOpen);
    HTTPTransfer transfer;
    transfer.Get(LocalURL(server.GetPort(), "/file.txt"));
    EXPECT_EQ(RunToEnd(transfer), c.result);
    EXPECT_EQ(transfer.GetContent(), c.content);
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";
// Built from kOk, which must stand above it: strings at this level are initialised in the order
// they are written.
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

// ChunkedInPieces splits the data inside a chunk and between "\r" and "\n": "hel" and "lo" fill
// the chunk of 5, "abc" the chunk of 3, and the 0 ends the body as "helloabc". A body cut short
// keeps what came, such as "abc" of 10, but gives HTTP_SOCKET_ERROR, while a connection cut before
// the headers are complete gives HTTP_BAD_STATUS. The names become part of the test names, so they
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, HTTPAnswerTest,
    testing::Values(
        AnswerCase{"Sized", {kOk + "Content-Length: 5\r\n\r\nhello"}, false, HTTP_DONE, "hello"},
        AnswerCase{
            "SizedEndsWithoutClose", {kOk + "Content-Length: 3\r\n\r\nabcdef"}, true, HTTP_DONE, "abc"},
        AnswerCase{"ToEndOfConnection", {kOk + "\r\nall of ", "it"}, false, HTTP_DONE, "all of it"},
        AnswerCase{"ChunkedInPieces",
                   {kChunked + "5\r\nhel", "lo\r", "\n3\r\nabc\r\n0\r\n\r\n"},
                   true,
                   HTTP_DONE,
                   "helloabc"},
        AnswerCase{"OtherEncodingIsChunked",
                   {kOk + "Transfer-Encoding: gzip\r\n\r\n2\r\nab\r\n0\r\n\r\n"},
                   false,
                   HTTP_DONE,
                   "ab"},
        AnswerCase{"ChunkExtensionEndsBody", {kChunked + "5;x=1\r\nhello\r\n0\r\n\r\n"}, true, HTTP_DONE, ""},
        AnswerCase{"NotFound", {"HTTP/1.0 404 Not Found\r\n\r\ngone"}, true, HTTP_NOT_FOUND, ""},
        AnswerCase{"Redirect", {"HTTP/1.0 302 Found\r\n\r\n"}, true, HTTP_BAD_STATUS, ""},
        AnswerCase{"ShortStatusLine", {"HTTP/1.0 20\r\n\r\nbody"}, false, HTTP_BAD_STATUS, ""},
        AnswerCase{"CutBeforeAnswer", {}, false, HTTP_BAD_STATUS, ""},
        AnswerCase{"CutInHeaders", {kOk + "Content-Le"}, false, HTTP_BAD_STATUS, ""},
        AnswerCase{
            "SizedBodyCutShort", {kOk + "Content-Length: 10\r\n\r\nabc"}, false, HTTP_SOCKET_ERROR, "abc"},
        AnswerCase{
            "ChunkedWithoutLastChunk", {kChunked + "5\r\nhello\r\n"}, false, HTTP_SOCKET_ERROR, "hello"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST(HTTPTransferTest, GetSendsItsRequestText)
{
    LoopbackServer server({kOk + "\r\n"});
    HTTPTransfer transfer;
    transfer.Get(LocalURL(server.GetPort(), "/a/b?c=1"));
    EXPECT_EQ(RunToEnd(transfer), HTTP_DONE);
    // The Host line carries no port, although the address had one.
    EXPECT_EQ(server.GetRequest(), "GET /a/b?c=1 HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; brimla)\r\n"
                                   "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

TEST(HTTPTransferTest, PostSendsParamsUnchanged)
{
    LoopbackServer server({kOk + "Content-Length: 2\r\n\r\nok"});
    HTTPTransfer transfer;
    transfer.Post(LocalURL(server.GetPort(), "/up"), "a=1&b=x y");
    EXPECT_EQ(RunToEnd(transfer), HTTP_DONE);
    EXPECT_EQ(transfer.GetContent(), "ok");
    EXPECT_EQ(transfer.mContentLength, 2);
    // The parameters go out as given, with the space not encoded, so "a=1&b=x y" counts 9
    // characters.
    EXPECT_EQ(server.GetRequest(), "POST /up HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                   "User-Agent: Mozilla/4.0 (compatible; brimla)\r\nHost: 127.0.0.1\r\n"
                                   "Content-Length: 9\r\nConnection: close\r\n\r\na=1&b=x y");
}

TEST(HTTPTransferTest, SendRequestTakesHostWithPort)
{
    LoopbackServer server({kOk + "\r\nthanks"});
    HTTPTransfer transfer;
    // The text is sent as it stands with no header added; the port is taken from the host string.
    transfer.SendRequest("127.0.0.1:" + std::to_string(server.GetPort()), "PUT / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(RunToEnd(transfer), HTTP_DONE);
    EXPECT_EQ(transfer.GetContent(), "thanks");
    EXPECT_EQ(server.GetRequest(), "PUT / HTTP/1.0\r\n\r\n");
}

TEST(HTTPTransferTest, RefusedConnectionIsConnectFail)
{
    HTTPTransfer transfer;
    transfer.Get(LocalURL(ClosedLoopbackPort()));
    EXPECT_EQ(RunToEnd(transfer), HTTP_CONNECT_FAIL);
}

TEST(HTTPTransferTest, UnresolvedHostIsInvalidAddress)
{
    HTTPTransfer transfer;
    // Nothing stands between the "//" and the next slash, so the host is empty.
    transfer.Get("http:///nothing");
    EXPECT_EQ(RunToEnd(transfer), HTTP_INVALID_ADDR);
}

TEST(HTTPTransferTest, AbortWhileWaitingGivesAborted)
{
    // With no answer and the connection kept open, only the abort can end this transfer.
    LoopbackServer server({}, true);
    HTTPTransfer transfer;
    transfer.Get(LocalURL(server.GetPort()));
    server.GetRequest();
    EXPECT_EQ(transfer.GetResultCode(), HTTP_NOT_COMPLETED);
    transfer.Abort();
    EXPECT_EQ(RunToEnd(transfer), HTTP_ABORTED);
}

TEST(HTTPTransferTest, NewRequestResetsARunningOne)
{
    LoopbackServer stalled({}, true);
    LoopbackServer answering({kOk + "\r\nsecond"});
    HTTPTransfer transfer;
    transfer.Get(LocalURL(stalled.GetPort()));
    int firstId = transfer.mTransferId;
    // Started without waiting for or resetting the first. The id must rise and the content must
    // come from the second server, so nothing of the stalled request may leak into the result.
    transfer.Get(LocalURL(answering.GetPort()));
    EXPECT_GT(transfer.mTransferId, firstId);
    EXPECT_EQ(RunToEnd(transfer), HTTP_DONE);
    EXPECT_EQ(transfer.GetContent(), "second");
}

// Demo stream double: long records are a flag bit 0 and a 5-bit id; every record is due at once.
class DemoStream : public TransferDemoLink
{
public:
    bool IsPlayingDemo() override { return mPlaying; }
    bool IsRecordingDemo() override { return !mPlaying; }
    bool IsDemoRecordDue(int id) override
    {
        if (mBuffer.IsReadAtEnd())
            return false;
        int start = mBuffer.mReadBitPos;
        // On a match the read position stays behind the 6-bit header, ready for the record's own
        // data. Otherwise the bits read so far are given back, so that another id can be asked for
        // at the same place.
        if (mBuffer.ReadBits(1, false) == 0 && mBuffer.ReadBits(5, false) == id)
            return true;
        mBuffer.mReadBitPos = start;
        return false;
    }
    void ConsumeDemoRecord() override { ++mConsumed; }
    // Writes what IsDemoRecordDue reads: a 0 bit, then the id, which has to fit in 5 bits, 0 to
    // 31.
    void WriteDemoRecordHeader(int id) override
    {
        mBuffer.WriteBits(0, 1);
        mBuffer.WriteBits(id, 5);
    }
    Buffer& GetDemoBuffer() override { return mBuffer; }

    // Picks the mode; playing and recording exclude each other, and the stream records unless this
    // is set.
    bool mPlaying = false;
    int mConsumed = 0;
    Buffer mBuffer;
};

class HTTPTransferDemoTest : public testing::Test
{
protected:
    void SetUp() override { gTransferDemoLink = &mDemo; }
    // The link points into this fixture, so it is cleared before the fixture goes away; the other
    // tests run without one.
    void TearDown() override { gTransferDemoLink = nullptr; }
    DemoStream mDemo;
};

TEST_F(HTTPTransferDemoTest, RecordsEachNewResult)
{
    LoopbackServer server({kOk + "Content-Length: 4\r\n\r\ndata"});
    // Holding the answer makes sure that the first look finds the transfer unfinished, which gives
    // the first of the two records.
    server.HoldAnswer();
    HTTPTransfer transfer;
    transfer.Get(LocalURL(server.GetPort()));
    int id = transfer.mTransferId;
    EXPECT_EQ(transfer.GetResultCode(), HTTP_NOT_COMPLETED);
    server.ReleaseAnswer();
    EXPECT_EQ(RunToEnd(transfer), HTTP_DONE);

    Buffer& demo = mDemo.mBuffer;
    demo.RewindRead();
    EXPECT_EQ(demo.ReadBits(1, false), 0);
    EXPECT_EQ(demo.ReadBits(5, false), kDemoRecordHTTPResult);
    EXPECT_EQ(demo.ReadInt32(), id);
    EXPECT_EQ(demo.ReadByte(), HTTP_NOT_COMPLETED);
    EXPECT_EQ(demo.ReadCountedString(), "");
    EXPECT_EQ(demo.ReadBits(1, false), 0);
    EXPECT_EQ(demo.ReadBits(5, false), kDemoRecordHTTPResult);
    EXPECT_EQ(demo.ReadInt32(), id);
    EXPECT_EQ(demo.ReadByte(), HTTP_DONE);
    EXPECT_EQ(demo.ReadCountedString(), "data");
    // Two records and nothing more: a result is written when it changes, with the transfer's id,
    // the code as a byte and the content.
    EXPECT_TRUE(demo.IsReadAtEnd());
}

TEST_F(HTTPTransferDemoTest, ReplayOpensNoSocketAndWaitsForItsOwnRecord)
{
    HTTPTransfer transfer;
    mDemo.mPlaying = true;
    // The closed port would give a connect failure if any traffic happened.
    transfer.Get(LocalURL(ClosedLoopbackPort(), "/x"));
    int id = transfer.mTransferId;
    mDemo.WriteDemoRecordHeader(kDemoRecordHTTPResult);
    // A record for another transfer. It must be left alone: the result stays open and nothing is
    // consumed.
    mDemo.mBuffer.WriteInt32(id + 1);
    mDemo.mBuffer.WriteByte(HTTP_DONE);
    mDemo.mBuffer.WriteCountedString("other");

    EXPECT_EQ(transfer.GetResultCode(), HTTP_NOT_COMPLETED);
    EXPECT_FALSE(transfer.mThreadRunning);
    EXPECT_EQ(mDemo.mConsumed, 0);

    Buffer fresh;
    // The foreign record still stands at the read position and would block the one written next,
    // so the stream starts over with an empty buffer.
    mDemo.mBuffer = fresh;
    mDemo.WriteDemoRecordHeader(kDemoRecordHTTPResult);
    mDemo.mBuffer.WriteInt32(id);
    mDemo.mBuffer.WriteByte(HTTP_NOT_FOUND);
    mDemo.mBuffer.WriteCountedString("recorded");
    EXPECT_EQ(transfer.GetResultCode(), HTTP_NOT_FOUND);
    EXPECT_EQ(transfer.GetContent(), "recorded");
    EXPECT_EQ(mDemo.mConsumed, 1);
}

TEST_F(HTTPTransferDemoTest, URLPartsAreSplit)
{
    // In playback a request opens no socket, so made-up hosts can be used and only the splitting
    // is seen.
    mDemo.mPlaying = true;
    HTTPTransfer transfer;
    transfer.Get("http://example.test:8080/a/b");
    EXPECT_EQ(transfer.mProtocol, "http");
    EXPECT_EQ(transfer.mHost, "example.test");
    EXPECT_EQ(transfer.mPort, 8080);
    EXPECT_EQ(transfer.mPath, "/a/b");
    transfer.Get("example.test");
    EXPECT_EQ(transfer.mHost, "example.test");
    // Without a scheme, port or path the whole text is the host, and port 80 and "/" are filled
    // in.
    EXPECT_EQ(transfer.mPort, 80);
    EXPECT_EQ(transfer.mPath, "/");
    transfer.SendRequest("example.test:81", "x");
    EXPECT_EQ(transfer.mPort, 81);
    EXPECT_EQ(transfer.mSendData, "x");
}

TEST(MakeAbsoluteURLTest, JoinsBaseAndRelative)
{
    struct Case
    {
        const char* base;
        const char* rel;
        const char* joined;
    };
    // A full address replaces the base, and a leading slash keeps only its host. Anything else
    // takes the place of what follows the base's last slash, so "page" gives way to "next"; a base
    // with no path gets a slash first.
    const Case cases[] = {
        {"http://h/dir/page", "http://other/x", "http://other/x"},
        {"http://h/dir/page", "/root", "http://h/root"},
        {"http://h", "/root", "http://h/root"},
        {"http://h/dir/page", "next", "http://h/dir/next"},
        {"http://h", "next", "http://h/next"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAbsoluteURL(c.base, c.rel), c.joined) << c.base << " + " << c.rel;
}

} // namespace
