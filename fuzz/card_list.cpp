// Reads arbitrary bytes as a video-card list: any line length, any bytes, no final newline.
// A list holding the whole description on a line of its own must always find it.
#include "D3DTester.h"
#include "FuzzInputFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInputFile(".dat", data, size);
    Tesk::D3DTester::FindInCardList(path.c_str(), "Maker Fast 3D Pro");
    Tesk::D3DTester::FindInCardList(path.c_str(), "");
    const std::string listed =
        "\n" + std::string(reinterpret_cast<const char*>(data), size) + "\nMaker Fast 3D Pro\n";
    const std::string withCard =
        WriteFuzzInputFile(".list", reinterpret_cast<const std::uint8_t*>(listed.data()), listed.size());
    if (!Tesk::D3DTester::FindInCardList(withCard.c_str(), "Maker Fast 3D Pro"))
        std::abort();
    return 0;
}
