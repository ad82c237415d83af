/*
 * Chooses the decoder from a song's first four bytes and hands the file over to it.
 */
#include "SongDecoder.h"

#include <cstdio>
#include <cstring>

namespace Platform
{

std::unique_ptr<SongDecoder> OpenSongStream(std::unique_ptr<MusicFile> file)
{
    if (!file)
        return nullptr;
    unsigned char magic[4] = {};
    const size_t got = file->Read(magic, sizeof(magic));
    // The decoder must find the file at its first byte: OpenWaveSong reads its header without
    // seeking.
    if (!file->Seek(0, SEEK_SET))
        return nullptr;
    if (got == 4 && std::memcmp(magic, "OggS", 4) == 0)
        return OpenOggSong(std::move(file));
    if (got == 4 && std::memcmp(magic, "RIFF", 4) == 0)
        return OpenWaveSong(std::move(file));
    // A tag or a frame's sync bits.
    if ((got >= 3 && std::memcmp(magic, "ID3", 3) == 0) ||
        (got >= 2 && magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0))
        return OpenMp3Song(std::move(file));
    return nullptr;
}

} // namespace Platform
