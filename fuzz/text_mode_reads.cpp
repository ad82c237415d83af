// Text-mode reads of a disk file: whole reads in chunks, character reads and line reads must each
// give the bytes with every CR of a CR LF dropped; a mix of reads, seeks, tells and pushed-back
// characters must follow a model of the place in the file. The first two bytes choose the read
// sizes; the file's own bytes choose the mix.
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

// The next character at disk place at (moved past it), or -1 at the end.
int ModelChar(const std::uint8_t* data, std::size_t size, std::size_t& at)
{
    if (at >= size)
        return -1;
    const int ch = data[at++];
    if (ch == '\r' && at < size && data[at] == '\n')
        return data[at++];
    return ch;
}

void CheckMixedCalls(Tesk::PakFileHandle* handle, const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    Tesk::PakFileSeek(handle, 0, SEEK_SET);
    char buffer[600];
    for (std::size_t step = 0; step < std::min<std::size_t>(size, 64); ++step)
    {
        const int op = data[step] % 5, amount = data[(step * 7 + 1) % size];
        if (op == 0)
            Check(Tesk::PakFileGetChar(handle) == ModelChar(data, size, at));
        else if (op == 1)
        {
            const int wanted = amount * 2 + 1;
            const int got = Tesk::PakFileRead(buffer, 1, wanted, handle);
            int expected = 0;
            for (int ch; expected < wanted && (ch = ModelChar(data, size, at)) != -1; ++expected)
                Check(static_cast<std::uint8_t>(buffer[expected]) == ch);
            Check(got == expected);
        }
        else if (op == 2)
        {
            at = std::min<std::size_t>(size, static_cast<std::size_t>(amount) * size / 255);
            Check(Tesk::PakFileSeek(handle, static_cast<int>(at), SEEK_SET) == 0);
        }
        else if (op == 3)
            Check(Tesk::PakFileTell(handle) == static_cast<int>(at));
        else
        {
            // A character pushed back comes again, and the reads after it go on as before.
            std::size_t after = at;
            const int ch = ModelChar(data, size, after);
            Check(Tesk::PakFileGetChar(handle) == ch);
            if (ch != -1)
                Check(Tesk::PakFileUngetChar(ch, handle) == ch);
            Check(Tesk::PakFileGetChar(handle) == ch);
            at = after;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The game's file layer, as the program has it from its start. Naming the global is what links
    // the start-up set-up in, and a use the compiler cannot drop keeps that name.
    Check(Tesk::gPakInterface != nullptr && Tesk::GetPakInterface() == Tesk::gPakInterface);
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

    if (size > 0)
        CheckMixedCalls(handle, data, size);
    Tesk::PakFileClose(handle);
    return 0;
}
