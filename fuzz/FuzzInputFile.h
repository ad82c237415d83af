#pragma once
// Writes each fuzz input to one temporary file of this process, so the readers see it as a file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string WriteFuzzInputFile(const char* extension, const std::uint8_t* data, std::size_t size)
{
    static const std::string base = [] {
        // A memory-backed folder keeps the file round trip cheap.
        const char* dir = std::getenv("TMPDIR");
        if (dir == nullptr)
            dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/tesk_fuzz_" + std::to_string(getpid());
    }();
    const std::string path = base + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
