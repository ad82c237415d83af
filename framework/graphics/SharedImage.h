#pragma once

#include <atomic>

namespace Tesk
{

class DDImage;
class Image;
class MemoryImage;

// One entry of the application's shared-image map; deleted only by its clean-up pass.
class SharedImage
{
public:
    DDImage* mImage = nullptr;
    // Handles are made and released on the main and the loading thread.
    std::atomic<int> mRefCount{0};

    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
};

// A counted handle on a shared image, or a holder of a private image used in its place.
class SharedImageRef
{
public:
    SharedImage* mSharedImage = nullptr;
    MemoryImage* mUnsharedImage = nullptr;
    bool mOwnsUnshared = false;

    SharedImageRef() = default;
    SharedImageRef(SharedImage* sharedImage);
    // Shares the record and the private image pointer, never the ownership of the private image.
    SharedImageRef(const SharedImageRef& other);
    ~SharedImageRef();

    SharedImageRef& operator=(const SharedImageRef& other);
    SharedImageRef& operator=(SharedImage* sharedImage);
    SharedImageRef& operator=(MemoryImage* image);

    void Release();
    DDImage* GetDDImage() const;
    MemoryImage* GetMemoryImage() const;
    operator MemoryImage*() const;
    operator Image*() const;
};

} // namespace Tesk
