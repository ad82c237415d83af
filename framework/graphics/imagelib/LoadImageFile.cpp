#include "ImageLib.h"
#include "PakFolderProbe.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Tesk::ImageLib
{

thread_local std::uint32_t gAlphaImageColor = 0xFFFFFF;
bool gAutoLoadAlpha = true;
bool gOpaqueJPEG2000 = true;

namespace
{

struct ReaderEntry
{
    const char* extension;
    Image* (*read)(const std::string& path);
    // Whether the file is whole without decoding it; null for formats that are decoded to tell.
    bool (*isWhole)(const std::string& path);
};

constexpr ReaderEntry kReaders[] = {
    {".tga", ReadTGA, nullptr}, {".jpg", ReadJPEG, nullptr},     {".png", ReadPNG, IsWholePNG},
    {".gif", ReadGIF, nullptr}, {".j2k", ReadJPEG2000, nullptr}, {".jp2", ReadJPEG2000, nullptr},
};

bool EqualsNoCase(const std::string& text, const char* lowerCase)
{
    std::size_t i = 0;
    for (; i < text.size() && lowerCase[i] != '\0'; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return i == text.size() && lowerCase[i] == '\0';
}

// Offers take each file a load of path tries, in its order, until take accepts one.
template <typename Take> bool TakeFirstCandidate(const std::string& path, PakFolderProbe& probe, Take take)
{
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    const std::string base = hasExtension ? path.substr(0, dot) : path;
    for (const ReaderEntry& reader : kReaders)
    {
        if (!extension.empty() && !EqualsNoCase(extension, reader.extension))
            continue;
        const std::string candidate = base + reader.extension;
        if (probe.MayOpen(candidate) && take(reader, candidate))
            return true;
    }
    return false;
}

Image* ReadByExtension(const std::string& path, PakFolderProbe& probe)
{
    Image* image = nullptr;
    TakeFirstCandidate(path, probe, [&](const ReaderEntry& reader, const std::string& candidate) {
        image = reader.read(candidate);
        return image != nullptr;
    });
    return image;
}

// The names a load of path looks for its alpha mask under, in its order.
std::vector<std::string> MaskPaths(const std::string& path)
{
    // A name that is a mask's own is its own mask.
    if (!path.empty() && path.back() == '_')
        return {path};
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    return {path.substr(0, nameStart) + "_" + path.substr(nameStart), path + "_"};
}

Image* LoadWithMask(const std::string& path, bool useAlphaImage, PakFolderProbe& probe)
{
    std::unique_ptr<Image> image(ReadByExtension(path, probe));
    if (!gAutoLoadAlpha || !useAlphaImage)
        return image.release();

    std::unique_ptr<Image> mask;
    for (const std::string& maskPath : MaskPaths(path))
    {
        mask.reset(ReadByExtension(maskPath, probe));
        if (mask != nullptr)
            break;
    }
    if (mask == nullptr)
        return image.release();

    const std::size_t count = std::size_t(mask->mWidth) * std::size_t(mask->mHeight);
    std::uint32_t* maskBits = mask->mBits;
    if (image != nullptr)
    {
        if (image->mWidth == mask->mWidth && image->mHeight == mask->mHeight)
        {
            std::uint32_t* bits = image->mBits;
            for (std::size_t i = 0; i < count; ++i)
                bits[i] = (bits[i] & 0x00FFFFFF) | (maskBits[i] << 24);
        }
        return image.release();
    }
    for (std::size_t i = 0; i < count; ++i)
        maskBits[i] = (maskBits[i] << 24) | gAlphaImageColor;
    return mask.release();
}

} // namespace

Image* LoadImageFile(const std::string& path, bool useAlphaImage)
{
    // The picture and its masks share one folder: one probe rules out the names it lacks.
    PakFolderProbe probe;
    return LoadWithMask(path, useAlphaImage, probe);
}

bool IsImageFileWhole(const std::string& path)
{
    PakFolderProbe probe;
    const auto isWhole = [&probe](const std::string& name) {
        return TakeFirstCandidate(name, probe, [](const ReaderEntry& reader, const std::string& candidate) {
            if (reader.isWhole != nullptr)
                return reader.isWhole(candidate);
            return std::unique_ptr<Image>(reader.read(candidate)) != nullptr;
        });
    };
    if (isWhole(path))
        return true;
    // Without a picture of its own a load makes one from the mask alone.
    const std::vector<std::string> masks = gAutoLoadAlpha ? MaskPaths(path) : std::vector<std::string>();
    return std::any_of(masks.begin(), masks.end(), isWhole);
}

} // namespace Tesk::ImageLib
