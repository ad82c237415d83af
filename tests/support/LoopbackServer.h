#pragma once
// A one-connection HTTP server on 127.0.0.1 for transfer tests: it reads the request up to the
// blank line (and any body announced by Content-Length), sends the scripted answer pieces with a
// short pause between them, and then closes or keeps the connection open until told to stop.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer
{
public:
    explicit LoopbackServer(std::vector<std::string> answer, bool keepOpen = false);
    ~LoopbackServer();

    int GetPort() const { return mPort; }
    // The request as received, complete once the answer has been sent.
    std::string GetRequest();
    void Stop() { mStop = true; }
    // Until released, the request is read but nothing is sent: a test sees the transfer waiting
    // however quickly the machine would have answered. Called before the request is made.
    void HoldAnswer() { mHeld = true; }
    void ReleaseAnswer() { mHeld = false; }

private:
    void Serve();

    std::vector<std::string> mAnswer;
    bool mKeepOpen;
    int mListenFd = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mHeld{false};
    std::atomic<bool> mAnswered{false};
    std::string mRequest;
    std::thread mThread;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedLoopbackPort();
