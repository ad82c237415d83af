#pragma once
// Result codes of an HTTP transfer; the numbers are stored in demo recordings.

namespace Tesk
{

enum HTTPResult
{
    HTTP_DONE = 0,
    HTTP_NOT_STARTED = 1,
    HTTP_NOT_COMPLETED = 2,
    HTTP_NOT_FOUND = 3,
    HTTP_BAD_STATUS = 4,
    HTTP_ABORTED = 5,
    HTTP_SOCKET_ERROR = 6,
    HTTP_INVALID_ADDR = 7,
    HTTP_CONNECT_FAIL = 8,
    HTTP_SEND_FAIL = 9
};

} // namespace Tesk
