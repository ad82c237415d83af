#pragma once
// How far a demo's record stream reaches, found from the record headers and the payload each
// record id carries, without playing it.

#include <cstddef>
#include <cstdint>

namespace Tesk
{

struct DemoStreamReach
{
    // The update of the last whole record (0 when there is none).
    int64_t update = 0;
    // Only the zero bits that round the stream up to whole bytes follow that record: the stream is
    // neither cut inside a record nor damaged.
    bool whole = false;
};

DemoStreamReach FindDemoStreamReach(const uint8_t* stream, size_t size);

} // namespace Tesk
