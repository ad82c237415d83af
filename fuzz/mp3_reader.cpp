// Feeds the MP3 sound reader (the music library's sample loader) arbitrary bytes through a file,
// and the in-memory sound decoder the same bytes.
#include "SoundFileDecoder.h"
#include "SoundReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::DecodedSound sound;
    Platform::DecodeMp3(data, size, &sound);
    return FuzzSoundReader(&Tesk::DSoundManager::ReadMp3File, ".mp3", data, size, true);
}
