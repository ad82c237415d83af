#pragma once
// A small HTTP/1.0 client: one request at a time on a worker thread of its own; the owner polls
// GetResultCode() until it leaves HTTP_NOT_STARTED and HTTP_NOT_COMPLETED, then reads GetContent().
// Results take part in demo recording and replay (record 17).

#include "HTTPResult.h"
#include "PlatformThreads.h"

#include <atomic>
#include <mutex>
#include <string>

namespace Tesk
{

constexpr int kDemoRecordHTTPResult = 17;

class HTTPTransfer
{
public:
    HTTPTransfer();
    virtual ~HTTPTransfer();

    void Get(const std::string& url);
    void Post(const std::string& url, const std::string& params);
    void GetRelative(const std::string& base, const std::string& rel);
    void PostRelative(const std::string& base, const std::string& rel, const std::string& params);
    // host is a name or address, optionally with ":" and a port; request is sent unchanged.
    void SendRequest(const std::string& host, const std::string& request);

    int GetResultCode();
    std::string GetContent();
    void Abort();
    void WaitFor();
    void Reset();

    int mTransferId = 0;
    std::string mSendData;
    std::string mBaseURL;
    std::string mRelURL;
    std::string mURL;
    std::string mProtocol;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    std::atomic<int> mContentLength{0};
    std::atomic<bool> mTransferPending{false};
    std::atomic<bool> mThreadRunning{false};
    std::atomic<bool> mExiting{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResult{HTTP_NOT_STARTED};
    int mLastDemoResult = HTTP_NOT_STARTED;

private:
    void PrepareTransfer(const std::string& url);
    void StartGet(const std::string& url);
    void StartPost(const std::string& url, const std::string& params);
    void StartThread();
    void Run();
    void SetResult(int result);
    void UpdateStatus();

    // The worker appends while the owner may already read (a 404 ends the result early).
    std::mutex mContentLock;
    std::string mContent;
    Platform::Thread mThread;
};

std::string MakeAbsoluteURL(const std::string& base, const std::string& rel);

extern int gHTTPTransferCount;

} // namespace Tesk
