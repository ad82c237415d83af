#include "SharedImage.h"

#include "DDImage.h"
#include "TeskAppBase.h"

namespace Tesk
{

namespace
{
SharedImage* Hold(SharedImage* sharedImage)
{
    if (sharedImage != nullptr)
        sharedImage->mRefCount.fetch_add(1);
    return sharedImage;
}
} // namespace

SharedImageRef::SharedImageRef(SharedImage* sharedImage) : mSharedImage(Hold(sharedImage)) {}

SharedImageRef::SharedImageRef(const SharedImageRef& other)
    : mSharedImage(Hold(other.mSharedImage)), mUnsharedImage(other.mUnsharedImage)
{
}

SharedImageRef::~SharedImageRef()
{
    Release();
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other)
{
    // The new record is counted before the old one is let go, so assigning a handle to itself
    // (or to another handle on the same record) never lets the count reach 0 on the way.
    SharedImage* held = Hold(other.mSharedImage);
    Release();
    mSharedImage = held;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImage* sharedImage)
{
    SharedImage* held = Hold(sharedImage);
    Release();
    mSharedImage = held;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(MemoryImage* image)
{
    // Reassigning the held private image must not delete it.
    if (image != nullptr && image == mUnsharedImage)
        mUnsharedImage = nullptr;
    Release();
    mUnsharedImage = image;
    return *this;
}

void SharedImageRef::Release()
{
    if (mOwnsUnshared)
        delete mUnsharedImage;
    mUnsharedImage = nullptr;
    if (mSharedImage != nullptr)
    {
        if (mSharedImage->mRefCount.fetch_sub(1) == 1 && gTeskAppBase != nullptr)
            gTeskAppBase->mCleanupSharedImages = true;
        mSharedImage = nullptr;
    }
}

DDImage* SharedImageRef::GetDDImage() const
{
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}

MemoryImage* SharedImageRef::GetMemoryImage() const
{
    if (mUnsharedImage != nullptr)
        return mUnsharedImage;
    return GetDDImage();
}

SharedImageRef::operator MemoryImage*() const
{
    return GetMemoryImage();
}

SharedImageRef::operator Image*() const
{
    return GetMemoryImage();
}

} // namespace Tesk
