// Re-reads arbitrary bytes as a source file holding tweakable values on lines 1 to 4.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzInputFile.h"
#include "HeadlessWindowSystem.h"
#include "ModVal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::HeadlessWindowSystem windows;
    Platform::SetWindowSystem(&windows);
    std::string path = WriteFuzzInputFile(".cpp", data, size);
    // Records laid out as the tags lay them out: two on line 2, one each on lines 1 and 4.
    std::vector<char> block;
    int lines[] = {1, 2, 2, 4};
    for (int counter = 0; counter < 4; ++counter)
    {
        std::string location = path + std::to_string(counter) + "," + std::to_string(lines[counter]);
        Tesk::ModValRecord head{1, nullptr, {'T', 'E', 'S', 'K', 'M', 'O', 'D', 'V', 'A', 'L'}};
        const char* bytes = reinterpret_cast<const char*>(&head);
        block.insert(block.end(), bytes, bytes + sizeof(head));
        block.insert(block.end(), location.c_str(), location.c_str() + location.size() + 1);
    }
    if (!Tesk::ScanModValBlock(block.data(), static_cast<int>(block.size())))
        std::abort();
    for (auto& [line, entry] : Tesk::GetModValFiles()[path].mEntries)
        Tesk::ModValString(entry.mRecord, "");
    Tesk::ReparseModValues();
    Tesk::GetModValFiles().erase(path);
    Platform::SetWindowSystem(nullptr);
    return 0;
}
