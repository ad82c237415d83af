// Feeds the AU sound reader arbitrary bytes through a file, as it reads sounds from disk.
#include "AudioOutput.h"
#include "DSoundManager.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int window;
    // A memory-backed folder keeps the file round trip cheap.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/fuzz_au_reader_" + std::to_string(getpid()) + ".au";
    static Tesk::DSoundManager* manager = [] {
        Platform::SetAudioBackend(Platform::AudioBackend::Null);
        return new Tesk::DSoundManager(reinterpret_cast<HWND>(&window), false);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    manager->ReadAuFile(1, path);
    manager->ReleaseSound(1);
    return 0;
}
