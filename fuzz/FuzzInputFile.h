#pragma once
// Writes each fuzz input to one file in the run's working folder, so the readers see it as a file.

#include "FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string WriteFuzzInputFile(const char* extension, const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzWorkFolder() + "/input" + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
