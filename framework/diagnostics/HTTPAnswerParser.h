#pragma once
// Reads an HTTP answer as it arrives: the status line and the headers the transfer needs, then a
// body that runs to the end of the connection, has a "Content-Length: " count, or comes in chunks.
// Each Pass() handles at most one header line or one piece of body, so a caller can stop right
// after the status line has decided the result.

#include <string>

namespace Tesk
{

class HTTPAnswerParser
{
public:
    void Append(const char* data, int length) { mBuffer.append(data, static_cast<size_t>(length)); }
    // Starts a pass; false when the previous pass consumed nothing (more bytes are needed).
    bool BeginPass();
    // One pass over what has arrived; true when the answer is complete and receiving ends.
    bool Pass();
    // Result code the status line set (3 or 4), 0 while none.
    int GetStatusResult() const { return mStatusResult; }
    // Result code for a connection that ended now: an answer cut before its body is a bad status,
    // a body cut before its end is a socket error, anything else 0.
    int GetResultAtClose() const;

    int GetContentLength() const { return mContentLength; }
    // Body bytes that arrived since the last call.
    std::string TakeContent();

private:
    void ReadHeaderLine();
    void ReadChunk();
    void ReadPlainBody();

    std::string mBuffer;
    std::string mContent;
    size_t mPos = 0;
    size_t mPassStart = 0;
    bool mInBody = false;
    bool mChunked = false;
    bool mEnded = false;
    int mChunkLeft = 0;
    int mContentLeft = 0;
    int mContentLength = 0;
    int mStatusResult = 0;
};

} // namespace Tesk
