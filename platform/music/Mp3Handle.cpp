/*
 * Initialises libmpg123 once per process and makes handles limited to 16-bit output, which the
 * caller must delete.
 */
#include "Mp3Handle.h"

#include <mutex>

namespace Platform
{

mpg123_handle* NewMp3Handle()
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return nullptr;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Empties the default format list first; otherwise the library could still choose an encoding
    // not added below.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return handle;
}

} // namespace Platform
