#pragma once
// Feeds one sound reader of the sound manager arbitrary bytes through a file, as it reads sounds
// from disk.

#include "AudioOutput.h"
#include "DSoundManager.h"
#include "FuzzInputFile.h"

using SoundReader = bool (Tesk::DSoundManager::*)(int, const std::string&);

// withSampleLibrary: the manager also reads through the music library's sample loader (MP3).
inline int FuzzSoundReader(SoundReader reader, const char* extension, const std::uint8_t* data,
                           std::size_t size, bool withSampleLibrary = false)
{
    static int window;
    static Tesk::DSoundManager* manager = [withSampleLibrary] {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        return new Tesk::DSoundManager(reinterpret_cast<HWND>(&window), withSampleLibrary);
    }();
    (manager->*reader)(1, WriteFuzzInputFile(extension, data, size));
    manager->ReleaseSound(1);
    return 0;
}
