#include "PreloadedImages.h"

#include "DDImage.h"

#include <utility>

namespace Tesk
{

PreloadedImages::PreloadedImages() = default;

PreloadedImages::~PreloadedImages() = default;

void PreloadedImages::Put(const std::string& path, bool scanAlpha, std::uint32_t alphaColor,
                          std::unique_ptr<DDImage> image)
{
    std::unique_ptr<DDImage> replaced;
    std::lock_guard<std::mutex> hold(mLock);
    Entry& entry = mImages[path];
    // Let go after the lock, as in Take.
    replaced = std::move(entry.image);
    entry = Entry{scanAlpha, alphaColor, std::move(image)};
}

std::unique_ptr<DDImage> PreloadedImages::Take(const std::string& path, bool scanAlpha,
                                               std::uint32_t alphaColor)
{
    // Images are deleted outside the lock: a deletion takes the display's lock, which a caller of
    // Take may hold.
    std::unique_ptr<DDImage> image;
    bool same = false;
    {
        std::lock_guard<std::mutex> hold(mLock);
        auto found = mImages.find(path);
        if (found == mImages.end())
            return nullptr;
        same = found->second.scanAlpha == scanAlpha && found->second.alphaColor == alphaColor;
        image = std::move(found->second.image);
        mImages.erase(found);
    }
    if (!same)
        image.reset();
    return image;
}

void PreloadedImages::Clear()
{
    std::map<std::string, Entry> dropped;
    {
        std::lock_guard<std::mutex> hold(mLock);
        dropped.swap(mImages);
    }
}

} // namespace Tesk
