#pragma once
// Feeds one sound reader of the sound manager arbitrary bytes through a file, as it reads sounds
// from disk.

#include "AudioOutput.h"
#include "DSoundManager.h"
#include "FuzzInputFile.h"

using SoundReader = bool (Tesk::DSoundManager::*)(int, const std::string&);

inline int FuzzSoundReader(SoundReader reader, const char* extension, const std::uint8_t* data,
                           std::size_t size)
{
    static int window;
    static Tesk::DSoundManager* manager = [] {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        return new Tesk::DSoundManager(reinterpret_cast<HWND>(&window), false);
    }();
    (manager->*reader)(1, WriteFuzzInputFile(extension, data, size));
    manager->ReleaseSound(1);
    return 0;
}
