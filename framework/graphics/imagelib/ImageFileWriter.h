#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace Tesk::ImageLib
{

// Writes a file through a temporary file beside it: the target is replaced only when every write
// and the close succeeded; otherwise nothing is left behind.
class ImageFileWriter
{
public:
    explicit ImageFileWriter(const std::string& path);
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter&) = delete;
    ImageFileWriter& operator=(const ImageFileWriter&) = delete;

    // Null when the file could not be created.
    std::FILE* File() const { return mFile; }
    // False (and remembered) when not every byte was written.
    bool Write(const void* data, std::size_t size);
    // Marks the file as failed, e.g. after an encoder error.
    void Fail() { mFailed = true; }
    // Closes and moves the file into place; false when anything failed.
    bool Commit();

private:
    std::string mPath;
    std::string mTempPath;
    std::FILE* mFile = nullptr;
    bool mFailed = false;
};

} // namespace Tesk::ImageLib
