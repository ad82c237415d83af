// Feeds the HTTP answer reader arbitrary bytes, split into arrivals by the first byte, and checks
// that the body never holds more than what arrived.
#include "HTTPAnswerParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t piece = data[0] % 64 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    Tesk::HTTPAnswerParser parser;
    size_t body = 0;
    bool ended = false;
    while (!ended)
    {
        if (!parser.BeginPass())
        {
            if (left == 0)
                break;
            size_t n = left < piece ? left : piece;
            parser.Append(bytes, static_cast<int>(n));
            bytes += n;
            left -= n;
        }
        ended = parser.Pass() || parser.GetStatusResult() != 0;
        body += parser.TakeContent().size();
    }
    parser.GetResultAtClose();
    if (body > size)
        std::abort();
    return 0;
}
