#pragma once
// One IPv4 TCP connection over POSIX sockets, non-blocking from the start. Sends never raise
// SIGPIPE; a connect in progress is finished by waiting for writability and then checking the
// socket's pending error.

#include <cstdint>
#include <string>

namespace Platform
{

enum class SocketWait
{
    Ready,   // readable or writable as asked
    Timeout, // nothing within the time-out
    Failed   // the wait failed or the socket carries an error
};

class TcpSocket
{
public:
    TcpSocket() = default;
    ~TcpSocket() { Close(); }
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A dotted address or a host name; false when it does not resolve to an IPv4 address.
    static bool Resolve(const std::string& host, uint32_t* networkOrderAddress);

    bool Open();
    bool IsOpen() const { return mFd >= 0; }
    // True when connected or when the connect is in progress.
    bool StartConnect(uint32_t networkOrderAddress, int port);
    SocketWait Wait(bool read, bool write, int timeoutMs);
    // Bytes sent or received; below 1 on failure (0 from Receive: the peer closed).
    int Send(const char* data, int length);
    int Receive(char* out, int capacity);
    void Close();

private:
    int mFd = -1;
};

} // namespace Platform
