#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Tesk
{

class DDImage;

// Pictures decoded ahead of their first use, on any thread; each is taken once, by the load that
// asks for the same path, alpha scan and mask colour.
class PreloadedImages
{
public:
    PreloadedImages();
    ~PreloadedImages();
    PreloadedImages(const PreloadedImages&) = delete;
    PreloadedImages& operator=(const PreloadedImages&) = delete;

    // Keeps image for path; an image kept before for the same path is let go.
    void Put(const std::string& path, bool scanAlpha, std::uint32_t alphaColor,
             std::unique_ptr<DDImage> image);
    // The image kept for path, now the caller's, when it was made the same way; null otherwise. An
    // image made another way is let go: the caller decodes its own.
    std::unique_ptr<DDImage> Take(const std::string& path, bool scanAlpha, std::uint32_t alphaColor);
    void Clear();

private:
    struct Entry
    {
        bool scanAlpha = false;
        std::uint32_t alphaColor = 0;
        std::unique_ptr<DDImage> image;
    };

    std::mutex mLock;
    std::map<std::string, Entry> mImages;
};

} // namespace Tesk
