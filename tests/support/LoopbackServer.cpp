/*
 * Serves one scripted connection on a thread of its own, which starts once the port is known.
 * Serve waits for a connection, collects the request, honours a hold, sends the pieces and then
 * sets mAnswered, which GetRequest waits for. Every wait is short and repeated, so that mStop can
 * end it.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int ListenOnLoopback(int* port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, so the system picks a free one, and getsockname reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    *port = ntohs(address.sin_port);
    return fd;
}

bool WaitReadable(int fd, const std::atomic<bool>& stop)
{
    pollfd entry{fd, POLLIN, 0};
    while (!stop)
        if (poll(&entry, 1, 20) > 0)
            return true;
    return false;
}

size_t AnnouncedBodyLength(const std::string& head)
{
    size_t at = head.find("Content-Length: ");
    // 16 is the length of the searched text, its trailing space included.
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 16, nullptr, 10);
}

} // namespace

LoopbackServer::LoopbackServer(std::vector<std::string> answer, bool keepOpen)
    : mAnswer(std::move(answer)), mKeepOpen(keepOpen)
{
    mListenFd = ListenOnLoopback(&mPort);
    mThread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer()
{
    mStop = true;
    // The thread still polls mListenFd until it ends, so the join comes before the close.
    mThread.join();
    close(mListenFd);
}

std::string LoopbackServer::GetRequest()
{
    while (!mAnswered && !mStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return mRequest;
}

void LoopbackServer::Serve()
{
    if (!WaitReadable(mListenFd, mStop))
        return;
    int fd = accept(mListenFd, nullptr, nullptr);
    if (fd < 0)
        return;
    char chunk[512];
    size_t headEnd = std::string::npos;
    while (WaitReadable(fd, mStop))
    {
        ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        mRequest.append(chunk, static_cast<size_t>(got));
        headEnd = mRequest.find("\r\n\r\n");
        // With the blank line at 100 and a body of 20, reading ends at 124 bytes.
        if (headEnd != std::string::npos && mRequest.size() >= headEnd + 4 + AnnouncedBodyLength(mRequest))
            break;
    }
    while (mHeld && !mStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const std::string& piece : mAnswer)
    {
        // Without MSG_NOSIGNAL, a client that has already hung up would end the test process with
        // SIGPIPE.
        send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    mAnswered = true;
    while (mKeepOpen && !mStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close(fd);
}

int ClosedLoopbackPort()
{
    int port = 0;
    int fd = ListenOnLoopback(&port);
    close(fd);
    return port;
}
