#include "FuzzInputFile.h"
#include "ImageLib.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

constexpr char kMaskExtension[] = "_.png";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Named as the mask of a picture that is not there ("input_" beside no "input"), which a load
    // makes the picture of.
    const std::string path = WriteFuzzInputFile(kMaskExtension, data, size);
    const std::string picture = path.substr(0, path.size() - std::strlen(kMaskExtension));
    std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(path));
    // The game's look at a file before play may let a file through that does not decode, but
    // never stop one that does, nor a picture a load makes of it.
    if (image != nullptr && !Tesk::ImageLib::IsWholePNG(path))
        std::abort();
    std::unique_ptr<Tesk::ImageLib::Image> loaded(Tesk::ImageLib::LoadImageFile(picture, true));
    if (loaded != nullptr && !Tesk::ImageLib::IsImageFileWhole(picture))
        std::abort();
    return 0;
}
