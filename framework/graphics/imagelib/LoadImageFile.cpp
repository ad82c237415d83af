#include "ImageLib.h"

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

Image* ReadByExtension(const std::string& path)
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
        if (Image* image = reader.read(base + reader.extension))
            return image;
    }
    return nullptr;
}

} // namespace

Image* LoadImageFile(const std::string& path, bool useAlphaImage)
{
    std::unique_ptr<Image> image(ReadByExtension(path));
    if (!gAutoLoadAlpha || !useAlphaImage)
        return image.release();

    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    std::unique_ptr<Image> mask(
        LoadImageFile(path.substr(0, nameStart) + "_" + path.substr(nameStart), false));
    if (mask == nullptr)
        mask.reset(LoadImageFile(path + "_", false));
    if (!path.empty() && path.back() == '_')
    {
        // Replaces a mask found before even when this one is missing.
        mask.reset(LoadImageFile(path, false));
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

} // namespace Tesk::ImageLib
