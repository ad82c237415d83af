// Feeds the Ogg Vorbis sound reader arbitrary bytes through a file.
#include "SoundReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzSoundReader(&Tesk::DSoundManager::ReadOggFile, ".ogg", data, size);
}
