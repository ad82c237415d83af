// Widths files of single-strip bitmap fonts, read against a small strip image.
#include "FontData.h"
#include "FuzzInputFile.h"
#include "MemoryImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Tesk::MemoryImage* strip = [] {
        auto* image = new Tesk::MemoryImage;
        image->Create(64, 8);
        return image;
    }();
    const std::string path = WriteFuzzInputFile(".widths", data, size);
    Tesk::FontData font;
    font.LoadFromWidthsFile(strip, path);
    return 0;
}
