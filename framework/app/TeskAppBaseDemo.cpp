// Demo recording and playback. The record stream is built with its own issue; until then nothing
// is recorded or replayed, and outside reads go straight to their source.
#include "PakFile.h"
#include "TeskAppBase.h"

namespace Tesk
{

void TeskAppBase::DemoReplayRecords() {}

bool TeskAppBase::ReadBufferFromFile(const std::string& path, Buffer& out, bool)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Read to the real end rather than trusting a size told beforehand.
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    int got;
    while ((got = PakFileRead(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    PakFileClose(file);
    out.Reset();
    out.SetData(bytes);
    return true;
}

} // namespace Tesk
