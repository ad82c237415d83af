/*
 * Writes the input to a .j2k file and decodes it with ReadJPEG2000, skipping every input when the
 * codec cannot be loaded.
 */
#include "FuzzInputFile.h"
#include "ImageLib.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static void* codec = Tesk::ImageLib::LoadJ2KCodec();
    if (codec == nullptr)
        return 0;
    const std::string path = WriteFuzzInputFile(".j2k", data, size);
    std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadJPEG2000(path));
    return 0;
}
