#include "FuzzInputFile.h"
#include "ImageLib.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInputFile(".png", data, size);
    std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(path));
    return 0;
}
