/*
 * Passes writes to the platform writer and remembers any failure, so one bad step makes Commit
 * discard the output.
 */
#include "ImageFileWriter.h"

namespace Tesk::ImageLib
{

ImageFileWriter::ImageFileWriter(const std::string& path)
{
    if (mWriter.Open(path))
        mFile = mWriter.Stream();
}

bool ImageFileWriter::Write(const void* data, std::size_t size)
{
    if (!mWriter.Write(data, size))
        mFailed = true;
    return !mFailed;
}

bool ImageFileWriter::Commit()
{
    // File() gives null from here on.
    mFile = nullptr;
    if (mFailed)
    {
        mWriter.Discard();
        return false;
    }
    return mWriter.Commit();
}

} // namespace Tesk::ImageLib
