/*
 * Turns the bytes of an HTTP answer into a status result and body text, one small step at a time.
 * Bytes wait in mBuffer, mPos marks how far they have been read, and body bytes move to mContent
 * until the caller takes them. The headers decide how the body is read: in chunks, by count, or up
 * to the close. The caller alternates BeginPass and Pass, and appends more bytes whenever
 * BeginPass returns false.
 */
#include "HTTPAnswerParser.h"

#include "HTTPResult.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace Tesk
{

namespace
{

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

// The first call returns false, as nothing has been read yet, so the caller begins by receiving.
bool HTTPAnswerParser::BeginPass()
{
    bool consumed = mPos != mPassStart;
    // Consumed bytes are dropped so the buffer holds only what is still to be read.
    size_t consumedBytes = std::min(mPos, mBuffer.size());
    mBuffer.erase(0, consumedBytes);
    // A remainder is kept when mPos lies past the buffer: with 10 bytes held and mPos at 12, it
    // becomes 2, and the next two bytes to arrive are skipped.
    mPos -= consumedBytes;
    mPassStart = mPos;
    return consumed;
}

bool HTTPAnswerParser::Pass()
{
    if (!mInBody)
        ReadHeaderLine();
    else if (mChunked)
        ReadChunk();
    else
        ReadPlainBody();
    return mEnded;
}

void HTTPAnswerParser::ReadHeaderLine()
{
    size_t crlf = mBuffer.find("\r\n", mPos);
    if (crlf == std::string::npos)
        return;
    std::string line = mBuffer.substr(mPos, crlf - mPos);
    mPos = crlf + 2;
    if (StartsWith(line, "HTTP/1."))
    {
        // A line too short to hold a status code cannot be a success.
        std::string code = line.size() >= 12 ? line.substr(9, 3) : std::string();
        if (code == "404")
            mStatusResult = HTTP_NOT_FOUND;
        else if (code != "200")
            mStatusResult = HTTP_BAD_STATUS;
    }
    else if (StartsWith(line, "Transfer-Encoding: "))
        mChunked = mChunked || line.substr(19) != "identity";
    else if (StartsWith(line, "Content-Length: "))
    {
        mContentLeft = std::atoi(line.c_str() + 16);
        mContentLength = mContentLeft;
    }
    else if (line.empty())
        mInBody = true;
}

void HTTPAnswerParser::ReadChunk()
{
    if (mChunkLeft == 0)
    {
        size_t crlf = mBuffer.find("\r\n", mPos);
        if (crlf == std::string::npos)
            return;
        int size = 0;
        // Chunk sizes are hexadecimal without a prefix, so "1a" is parsed as "0x1a", 26 bytes.
        // Size 0 marks the last chunk; an unreadable size ends the answer too.
        if (!ParseInteger("0x" + TrimString(mBuffer.substr(mPos, crlf - mPos)), &size) || size <= 0)
        {
            mEnded = true;
            return;
        }
        mChunkLeft = size;
        mPos = crlf + 2;
    }
    // The closing "\r\n" of a chunk is skipped before it has arrived, so mPos may pass the end.
    size_t available = mBuffer.size() > mPos ? mBuffer.size() - mPos : 0;
    size_t n = std::min(static_cast<size_t>(mChunkLeft), available);
    if (n == 0)
        return;
    mContent.append(mBuffer, mPos, n);
    mPos += n;
    mChunkLeft -= static_cast<int>(n);
    if (mChunkLeft == 0)
        mPos += 2;
}

void HTTPAnswerParser::ReadPlainBody()
{
    // Without a positive count everything that arrives is body, and only the closing of the
    // connection ends it.
    if (mContentLeft <= 0)
    {
        mContent.append(mBuffer, mPos, std::string::npos);
        mPos = mBuffer.size();
        return;
    }
    size_t n = std::min(static_cast<size_t>(mContentLeft), mBuffer.size() - mPos);
    mContent.append(mBuffer, mPos, n);
    mPos += n;
    mContentLeft -= static_cast<int>(n);
    if (mContentLeft == 0)
        mEnded = true;
}

int HTTPAnswerParser::GetResultAtClose() const
{
    if (!mInBody)
        return HTTP_BAD_STATUS;
    // With a count of 100 and 60 bytes received, mContentLeft is 40 and the body counts as cut.
    if (mChunked ? !mEnded : mContentLeft > 0)
        return HTTP_SOCKET_ERROR;
    return 0;
}

std::string HTTPAnswerParser::TakeContent()
{
    std::string taken;
    taken.swap(mContent);
    return taken;
}

} // namespace Tesk
