/*
 * Runs one HTTP request at a time on a worker thread while the owner polls for the outcome. A
 * request passes through PrepareTransfer, which clears the last transfer and splits the address,
 * then fills mSendData and calls StartThread. Run connects, sends and feeds the answer to
 * HTTPAnswerParser; atomics carry its state to the owner and mContentLock guards the body.
 * UpdateStatus takes results from a playing demo in place of the network, or writes them to one
 * being recorded.
 */
#include "HTTPTransfer.h"

#include "Buffer.h"
#include "HTTPAnswerParser.h"
#include "TcpSocket.h"
#include "TransferDemoLink.h"

#include <cstdlib>

namespace Tesk
{

// Demo records name a transfer by this number, so a replay must create and start transfers in the
// same order as the recording did.
int gHTTPTransferCount = 1;
TransferDemoLink* gTransferDemoLink = nullptr;

namespace
{

constexpr int kWaitStepMs = 20;
constexpr int kSocketWaitMs = 100;
constexpr int kReceiveBytes = 256;
const char* const kUserAgent = "User-Agent: Mozilla/4.0 (compatible; brimla)\r\n";

} // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(gHTTPTransferCount++) {}

// Waits on mThreadRunning and not on mTransferPending, which can stay set during demo playback
// with no worker to clear it. The Join is still needed, since the worker writes mTransferPending
// after clearing mThreadRunning.
HTTPTransfer::~HTTPTransfer()
{
    Abort();
    while (mThreadRunning)
        Platform::SleepMilliseconds(kWaitStepMs);
    mThread.Join();
}

void HTTPTransfer::Get(const std::string& url)
{
    mBaseURL.clear();
    mRelURL = url;
    StartGet(url);
}

void HTTPTransfer::Post(const std::string& url, const std::string& params)
{
    mBaseURL.clear();
    mRelURL = url;
    StartPost(url, params);
}

void HTTPTransfer::GetRelative(const std::string& base, const std::string& rel)
{
    mBaseURL = base;
    mRelURL = rel;
    StartGet(MakeAbsoluteURL(base, rel));
}

void HTTPTransfer::PostRelative(const std::string& base, const std::string& rel, const std::string& params)
{
    mBaseURL = base;
    mRelURL = rel;
    StartPost(MakeAbsoluteURL(base, rel), params);
}

void HTTPTransfer::SendRequest(const std::string& host, const std::string& request)
{
    mBaseURL.clear();
    mRelURL.clear();
    PrepareTransfer(host);
    // Set after PrepareTransfer, because the Reset in there clears mSendData.
    mSendData = request;
    StartThread();
}

int HTTPTransfer::GetResultCode()
{
    UpdateStatus();
    return mResult;
}

std::string HTTPTransfer::GetContent()
{
    // A partial body stays hidden until there is a result. This test comes before UpdateStatus, so
    // during playback it is GetResultCode or WaitFor that must fetch the result first.
    if (mResult == HTTP_NOT_COMPLETED)
        return std::string();
    UpdateStatus();
    std::lock_guard<std::mutex> hold(mContentLock);
    return mContent;
}

// Only raises flags; the worker stops at its next check and then sets HTTP_ABORTED. mAborted goes
// first, so a worker that sees mExiting because of this call also sees the reason.
void HTTPTransfer::Abort()
{
    mAborted = true;
    mExiting = true;
}

void HTTPTransfer::WaitFor()
{
    while (mTransferPending)
    {
        // In demo playback no worker runs, and this call is what clears mTransferPending.
        UpdateStatus();
        Platform::SleepMilliseconds(kWaitStepMs);
    }
}

void HTTPTransfer::Reset()
{
    if (mThreadRunning)
    {
        Abort();
        WaitFor();
    }
    // The worker must be gone before the strings below are cleared and before mExiting is lowered,
    // or it would read changing data or carry on with the old request.
    mThread.Join();
    mTransferId = gHTTPTransferCount++;
    mResult = HTTP_NOT_STARTED;
    mLastDemoResult = HTTP_NOT_STARTED;
    {
        std::lock_guard<std::mutex> hold(mContentLock);
        mContent.clear();
    }
    mExiting = false;
    mAborted = false;
    mURL.clear();
    mSendData.clear();
    mPath.clear();
}

void HTTPTransfer::PrepareTransfer(const std::string& url)
{
    Reset();
    // Together with the one in Reset, each request uses up two numbers. Demo records depend on
    // this count.
    mTransferId = gHTTPTransferCount++;
    mURL = url;
    mExiting = false;
    mAborted = false;
    mResult = HTTP_NOT_COMPLETED;
    {
        std::lock_guard<std::mutex> hold(mContentLock);
        mContent.clear();
    }
    mContentLength = 0;
    mPort = 80;

    size_t hostStart = 0;
    size_t slashes = url.find("//");
    if (slashes != std::string::npos)
    {
        // Leaves out the colon before the slashes; an address starting with "//" gets an empty
        // protocol.
        mProtocol = url.substr(0, slashes == 0 ? 0 : slashes - 1);
        hostStart = slashes + 2;
    }
    size_t slash = url.find('/', hostStart);
    if (slash == std::string::npos)
    {
        mHost = url.substr(hostStart);
        mPath.assign(1, '/'); // not = "/": gcc 12 warns falsely of an overlapping copy in release builds
    }
    else
    {
        mHost = url.substr(hostStart, slash - hostStart);
        mPath = url.substr(slash);
    }
    // For "host:8080/a/b" the path is already split off as "/a/b", so a colon found here can only
    // start the port, 8080.
    size_t colon = mHost.find(':');
    if (colon != std::string::npos)
    {
        mPort = std::atoi(mHost.c_str() + colon + 1);
        mHost.resize(colon);
    }
}

void HTTPTransfer::StartGet(const std::string& url)
{
    PrepareTransfer(url);
    // HTTP/1.0 with "Connection: close" lets an answer without a length end with the connection.
    mSendData =
        "GET " + mPath + " HTTP/1.0\r\n" + kUserAgent + "Host: " + mHost + "\r\nConnection: close\r\n\r\n";
    StartThread();
}

void HTTPTransfer::StartPost(const std::string& url, const std::string& params)
{
    PrepareTransfer(url);
    // The length counts the bytes of params, which are sent as given, so the caller must have
    // form-encoded them.
    mSendData = "POST " + mPath + " HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
                kUserAgent + "Host: " + mHost + "\r\nContent-Length: " + std::to_string(params.size()) +
                "\r\nConnection: close\r\n\r\n" + params;
    StartThread();
}

void HTTPTransfer::StartThread()
{
    // Raised before the playback test so that WaitFor also waits for a result that comes from the
    // demo.
    mTransferPending = true;
    if (gTransferDemoLink != nullptr && gTransferDemoLink->IsPlayingDemo())
        return;
    // Set here and not in Run, so a Reset or destructor that follows at once already sees the
    // worker. If the start fails, Run never lowers the flags and the branch below does.
    mThreadRunning = true;
    if (!mThread.Start([this] { Run(); }))
    {
        SetResult(HTTP_SOCKET_ERROR);
        mThreadRunning = false;
        mTransferPending = false;
    }
}

// Raising mExiting makes every loop in Run stop, so setting a result also ends the work.
void HTTPTransfer::SetResult(int result)
{
    mResult = result;
    mExiting = true;
}

void HTTPTransfer::Run()
{
    Platform::TcpSocket socket;
    // Waits until the socket is ready or the transfer must stop; false (result set) on a failure.
    auto waitForSocket = [&](bool read, bool write) {
        // Waits in steps of 100 ms so that an abort is noticed soon. A stop returns true as well,
        // so callers test mExiting afterwards.
        while (!mExiting)
        {
            Platform::SocketWait state = socket.Wait(read, write, kSocketWaitMs);
            if (state == Platform::SocketWait::Failed)
            {
                SetResult(HTTP_SOCKET_ERROR);
                return false;
            }
            if (state == Platform::SocketWait::Ready)
                return true;
        }
        return true;
    };

    uint32_t address = 0;
    if (!socket.Open())
        SetResult(HTTP_SOCKET_ERROR);
    else if (!mExiting && !Platform::TcpSocket::Resolve(mHost, &address))
        SetResult(HTTP_INVALID_ADDR);
    else if (!mExiting)
    {
        if (!socket.StartConnect(address, mPort))
            SetResult(HTTP_CONNECT_FAIL);
        // The socket becomes writable once the connection stands. A failure here replaces the
        // socket error set by the wait with HTTP_CONNECT_FAIL; if StartConnect failed, mExiting is
        // already set and the wait returns at once.
        if (!waitForSocket(false, true))
            SetResult(HTTP_CONNECT_FAIL);

        while (!mSendData.empty() && !mExiting)
        {
            waitForSocket(false, true);
            if (mExiting)
                break;
            // Send may take only part of the data; the rest stays in mSendData for the next round.
            int sent = socket.Send(mSendData.data(), static_cast<int>(mSendData.size()));
            if (sent < 1)
                SetResult(HTTP_SEND_FAIL);
            else
                mSendData.erase(0, static_cast<size_t>(sent));
        }

        HTTPAnswerParser parser;
        char received[kReceiveBytes];
        while (!mExiting)
        {
            // One receive of up to 256 bytes can serve many passes; the socket is read only when
            // the parser has used up what it can.
            if (!parser.BeginPass())
            {
                if (!waitForSocket(true, false) || mExiting)
                    break;
                int got = socket.Receive(received, kReceiveBytes);
                if (got < 1)
                {
                    // A close is the normal end of a body without a count, so the parser decides
                    // whether the answer was cut short.
                    if (int atClose = parser.GetResultAtClose())
                        SetResult(atClose);
                    break;
                }
                parser.Append(received, got);
            }
            bool ended = parser.Pass();
            std::string arrived = parser.TakeContent();
            if (!arrived.empty())
            {
                std::lock_guard<std::mutex> hold(mContentLock);
                mContent += arrived;
            }
            mContentLength = parser.GetContentLength();
            // A 404 in the status line ends the loop here, before any of the body is read.
            if (int status = parser.GetStatusResult())
                SetResult(status);
            if (ended)
                break;
        }
    }
    socket.Close();

    // Tested last so that an abort wins over other results. If nothing has set a result by now,
    // the transfer succeeded. The flags fall only afterwards, so whoever sees them lowered finds
    // the final result.
    if (mAborted)
        SetResult(HTTP_ABORTED);
    else if (mResult == HTTP_NOT_COMPLETED)
        mResult = HTTP_DONE;
    mThreadRunning = false;
    mTransferPending = false;
}

void HTTPTransfer::UpdateStatus()
{
    TransferDemoLink* link = gTransferDemoLink;
    if (link == nullptr)
        return;
    if (link->IsPlayingDemo())
    {
        if (!link->IsDemoRecordDue(kDemoRecordHTTPResult))
            return;
        Buffer& demo = link->GetDemoBuffer();
        int readPos = demo.mReadBitPos;
        // The record may belong to another transfer; the read position is then put back so that
        // its owner can still read it.
        if (demo.ReadInt32() != mTransferId)
        {
            demo.mReadBitPos = readPos;
            return;
        }
        mResult = demo.ReadByte();
        {
            std::lock_guard<std::mutex> hold(mContentLock);
            mContent = demo.ReadCountedString();
        }
        mLastDemoResult = mResult;
        mTransferPending = false;
        link->ConsumeDemoRecord();
    }
    else if (link->IsRecordingDemo() && mResult != mLastDemoResult)
    {
        link->WriteDemoRecordHeader(kDemoRecordHTTPResult);
        Buffer& demo = link->GetDemoBuffer();
        // Read once, because the worker may change mResult between the writes. Number, result byte
        // and text must keep the order in which playback reads them.
        int result = mResult;
        demo.WriteInt32(mTransferId);
        demo.WriteByte(static_cast<uint8_t>(result));
        std::lock_guard<std::mutex> hold(mContentLock);
        demo.WriteCountedString(result == HTTP_NOT_COMPLETED ? std::string() : mContent);
        mLastDemoResult = result;
    }
}

std::string MakeAbsoluteURL(const std::string& base, const std::string& rel)
{
    if (rel.compare(0, 7, "http://") == 0)
        return rel;
    if (!rel.empty() && rel[0] == '/')
    {
        size_t slash = base.size() > 7 ? base.find('/', 7) : std::string::npos;
        return slash == std::string::npos ? base + rel : base.substr(0, slash) + rel;
    }
    size_t last = base.rfind('/');
    if (last != std::string::npos && last >= 7)
        return base.substr(0, last + 1) + rel;
    return base + "/" + rel;
}

} // namespace Tesk
