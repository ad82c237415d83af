#include "FuzzInputFile.h"
#include "ImageLib.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInputFile(".png", data, size);
    std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(path));
    // The game's look at a file before play may let a file through that does not decode, but
    // never stop one that does.
    if (image != nullptr && !Tesk::ImageLib::IsWholePNG(path))
        std::abort();
    return 0;
}
