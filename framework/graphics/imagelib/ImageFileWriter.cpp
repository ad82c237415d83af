#include "ImageFileWriter.h"

#include "PlatformFiles.h"

namespace Tesk::ImageLib
{

// The path is mapped as every reader maps it: '\' separators, folders found without regard to case.
ImageFileWriter::ImageFileWriter(const std::string& path)
    : mPath(Platform::MapPath(path)), mTempPath(mPath + ".tmp")
{
    mFile = std::fopen(mTempPath.c_str(), "wb");
}

ImageFileWriter::~ImageFileWriter()
{
    if (mFile != nullptr)
    {
        std::fclose(mFile);
        std::remove(mTempPath.c_str());
    }
}

bool ImageFileWriter::Write(const void* data, std::size_t size)
{
    if (mFile == nullptr || std::fwrite(data, 1, size, mFile) != size)
        mFailed = true;
    return !mFailed;
}

bool ImageFileWriter::Commit()
{
    if (mFile == nullptr)
        return false;
    const bool written = !mFailed && std::fflush(mFile) == 0 && std::ferror(mFile) == 0;
    const bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    if (!written || !closed || std::rename(mTempPath.c_str(), mPath.c_str()) != 0)
    {
        std::remove(mTempPath.c_str());
        return false;
    }
    return true;
}

} // namespace Tesk::ImageLib
