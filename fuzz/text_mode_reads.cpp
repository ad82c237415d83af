// Text-mode reads of a disk file: whole reads in chunks, character reads and line reads must each
// give the bytes with every CR of a CR LF dropped. The first two bytes choose the read sizes.
#include "FuzzInputFile.h"
#include "PakFile.h"
#include "PakInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

std::string Expected(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size; ++i)
        if (!(data[i] == '\r' && i + 1 < size && data[i + 1] == '\n'))
            out += static_cast<char>(data[i]);
    return out;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The game's file layer, as the program has it from its start; nothing else here links it in.
    static const Tesk::PakInterface* const files = Tesk::gPakInterface;
    (void)files;
    if (size < 2)
        return 0;
    const int chunk = 1 + data[0] * 37 % 9000;
    const int lineSize = 1 + data[1] % 64;
    data += 2;
    size -= 2;
    const std::string path = WriteFuzzInputFile(".txt", data, size);
    const std::string expected = Expected(data, size);

    Tesk::PakFileHandle* handle = Tesk::PakFileOpen(path.c_str(), "r");
    Check(handle != nullptr);
    std::string read;
    std::vector<char> buffer(static_cast<std::size_t>(chunk));
    int got;
    while ((got = Tesk::PakFileRead(buffer.data(), 1, chunk, handle)) > 0)
        read.append(buffer.data(), static_cast<std::size_t>(got));
    Check(read == expected);

    Tesk::PakFileSeek(handle, 0, SEEK_SET);
    std::string chars;
    int ch;
    while ((ch = Tesk::PakFileGetChar(handle)) != -1)
        chars += static_cast<char>(ch);
    Check(chars == expected);

    Tesk::PakFileSeek(handle, 0, SEEK_SET);
    std::string lines;
    std::vector<char> line(static_cast<std::size_t>(lineSize));
    for (;;)
    {
        std::fill(line.begin(), line.end(), '\x01');
        if (Tesk::GetPakInterface()->GetLine(line.data(), lineSize, handle) == nullptr)
            break;
        const auto end = std::find(line.rbegin(), line.rend(), '\0').base();
        Check(end != line.begin());
        lines.append(line.data(), static_cast<std::size_t>(end - line.begin() - 1));
        if (lineSize == 1)
            break;
    }
    Check(lineSize == 1 || lines == expected);
    Tesk::PakFileClose(handle);
    return 0;
}
