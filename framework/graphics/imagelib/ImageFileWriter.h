#pragma once

#include "PlatformFiles.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace Tesk::ImageLib
{

// Writes a picture file through the platform's safe writer: the target (or, through links, the file
// they end at) is replaced only when every write and the close succeeded; otherwise nothing is left
// behind. What is no regular file is never written.
class ImageFileWriter
{
public:
    explicit ImageFileWriter(const std::string& path);

    // Null when the file could not be created; encoders may write to it directly.
    std::FILE* File() const { return mFile; }
    // False (and remembered) when not every byte was written.
    bool Write(const void* data, std::size_t size);
    // Marks the file as failed, e.g. after an encoder error.
    void Fail() { mFailed = true; }
    // Closes and moves the file into place; false when anything failed.
    bool Commit();

private:
    Platform::SafeFileWriter mWriter;
    std::FILE* mFile = nullptr;
    bool mFailed = false;
};

} // namespace Tesk::ImageLib
