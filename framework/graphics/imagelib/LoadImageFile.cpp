#include "ImageLib.h"
#include "PakFolderProbe.h"

#include <memory>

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
};

constexpr ReaderEntry kReaders[] = {
    {".tga", ReadTGA}, {".jpg", ReadJPEG},     {".png", ReadPNG},
    {".gif", ReadGIF}, {".j2k", ReadJPEG2000}, {".jp2", ReadJPEG2000},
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

Image* ReadByExtension(const std::string& path, PakFolderProbe& probe)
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
        if (!probe.MayOpen(candidate))
            continue;
        if (Image* image = reader.read(candidate))
            return image;
    }
    return nullptr;
}

Image* LoadWithMask(const std::string& path, bool useAlphaImage, PakFolderProbe& probe)
{
    std::unique_ptr<Image> image(ReadByExtension(path, probe));
    if (!gAutoLoadAlpha || !useAlphaImage)
        return image.release();

    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    std::unique_ptr<Image> mask(
        LoadWithMask(path.substr(0, nameStart) + "_" + path.substr(nameStart), false, probe));
    if (mask == nullptr)
        mask.reset(LoadWithMask(path + "_", false, probe));
    if (!path.empty() && path.back() == '_')
    {
        // Replaces a mask found before even when this one is missing.
        mask.reset(LoadWithMask(path, false, probe));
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

} // namespace Tesk::ImageLib
