#pragma once
// How far a demo's record stream reaches, found from the record headers and the payload each
// record id carries, without playing it.

#include <cstddef>
#include <cstdint>

namespace Tesk
{

struct DemoStreamReach
{
    // The update of the stream's last whole record (0 when there is none): a record cut short or an
    // id no writer uses ends the stream there.
    int64_t lastUpdate = 0;
    // That record is a filler, as the one a recording ends with.
    bool endsWithFiller = false;
};

DemoStreamReach FindDemoStreamReach(const uint8_t* stream, size_t size);

} // namespace Tesk
