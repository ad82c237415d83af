/*
 * Wraps one non-blocking IPv4 socket. The usual order is Resolve, Open, StartConnect, then Wait
 * for writability before the first Send. Wait is where a failed connect comes to light, because
 * StartConnect also returns true while the connect is still under way.
 */
#include "TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform
{

bool TcpSocket::Resolve(const std::string& host, uint32_t* networkOrderAddress)
{
    in_addr dotted{};
    // A dotted address is taken as it is, with no name lookup.
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1)
    {
        *networkOrderAddress = dotted.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    *networkOrderAddress = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool TcpSocket::Open()
{
    // Opening again drops the old connection instead of leaking its descriptor.
    Close();
    mFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return mFd >= 0;
}

bool TcpSocket::StartConnect(uint32_t networkOrderAddress, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = networkOrderAddress;
    if (connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    // An interrupted connect goes on in the background, just like one in progress.
    return errno == EINPROGRESS || errno == EINTR;
}

SocketWait TcpSocket::Wait(bool read, bool write, int timeoutMs)
{
    pollfd entry{};
    entry.fd = mFd;
    entry.events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    int count = poll(&entry, 1, timeoutMs);
    // A signal counts as a time-out, possibly an early one, so the caller simply waits again.
    if (count < 0)
        return errno == EINTR ? SocketWait::Timeout : SocketWait::Failed;
    if (count == 0)
        return SocketWait::Timeout;
    // A connect that failed shows as writable with an error pending; the peer closing shows as
    // readable (and is then read as 0 bytes).
    int pending = 0;
    socklen_t size = sizeof(pending);
    // Reading SO_ERROR also clears it, so a pending error is reported by one Wait only.
    if (getsockopt(mFd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0 || pending != 0)
        return SocketWait::Failed;
    if ((entry.revents & (POLLERR | POLLNVAL)) != 0)
        return SocketWait::Failed;
    // A hang-up counts as ready even if reading was not asked for.
    if ((entry.revents & (POLLIN | POLLOUT | POLLHUP)) != 0)
        return SocketWait::Ready;
    return SocketWait::Timeout;
}

int TcpSocket::Send(const char* data, int length)
{
    // May send only part of the data; the caller goes on from the count returned. A full send
    // buffer gives -1, like a real error.
    ssize_t sent = send(mFd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int TcpSocket::Receive(char* out, int capacity)
{
    ssize_t got = recv(mFd, out, static_cast<size_t>(capacity), 0);
    return got < 0 ? -1 : static_cast<int>(got);
}

void TcpSocket::Close()
{
    if (mFd >= 0)
        close(mFd);
    // Makes a second Close, such as the destructor's, do nothing.
    mFd = -1;
}

} // namespace Platform
