/*
 * Gives tagged constants their compiled value or the one read from source, and finds their records
 * in the program image. The first use of a tag goes through RegisterModVal, which marks its source
 * file as used and attaches a ModValData; later uses go straight to that data. ScanModValMemory
 * separately fills each file's entries, so a file can have entries without being used.
 */
#include "ModVal.h"

#include <cstring>
#include <deque>

// Bounds of the records' section, provided by the linker when any tag is linked in.
extern "C" char __start_tesk_modval[] __attribute__((weak));
extern "C" char __stop_tesk_modval[] __attribute__((weak));

namespace Tesk
{

int64_t gModValLastWriteTime = 0;

namespace
{

const char kTag[] = "TESKMODVAL";
constexpr size_t kTagLength = 10;

ModValData* DataOf(ModValRecord* record)
{
    if (record->mNeedsRegistration)
        return RegisterModVal(record);
    return record->mData;
}

const char* LocationOf(const ModValRecord* record)
{
    return reinterpret_cast<const char*>(record) + kModValTagOffset + kTagLength;
}

} // namespace

std::map<std::string, ModValFile>& GetModValFiles()
{
    static std::map<std::string, ModValFile> files;
    return files;
}

int ModValInt(ModValRecord* record, int defaultValue)
{
    // Until mOverridden is set, the caller's compiled value passes through unchanged.
    ModValData* data = DataOf(record);
    return data->mOverridden ? data->mIntValue : defaultValue;
}

double ModValDouble(ModValRecord* record, double defaultValue)
{
    ModValData* data = DataOf(record);
    return data->mOverridden ? data->mDoubleValue : defaultValue;
}

float ModValFloat(ModValRecord* record, float defaultValue)
{
    return static_cast<float>(ModValDouble(record, defaultValue));
}

const char* ModValString(ModValRecord* record, const char* defaultValue)
{
    ModValData* data = DataOf(record);
    // An overridden result points into the stored string and holds only until that string changes.
    return data->mOverridden ? data->mStringValue.c_str() : defaultValue;
}

ModValData* RegisterModVal(ModValRecord* record)
{
    std::string path = LocationOf(record);
    // Cuts counter and line off, so all tags of one source file share one map key.
    SplitModValLocation(path, nullptr, nullptr);
    GetModValFiles()[path].mUsed = true;
    return CreateModValData(record);
}

ModValData* CreateModValData(ModValRecord* record)
{
    // Kept for the life of the program in one list: records point at their data from static
    // memory, unaligned, where no leak checker would see the pointer.
    static std::deque<ModValData> allData;
    // A deque does not move its elements when it grows at the end, so pointers already given to
    // records stay valid.
    ModValData* data = &allData.emplace_back();
    record->mNeedsRegistration = 0;
    record->mData = data;
    return data;
}

void ScanModValMemory()
{
    // The weak symbols are null when the program contains no tag.
    if (__start_tesk_modval == nullptr || +__stop_tesk_modval <= +__start_tesk_modval)
        return;
    ScanModValBlock(__start_tesk_modval, static_cast<int>(__stop_tesk_modval - __start_tesk_modval));
}

bool ScanModValBlock(const char* start, int size)
{
    bool found = false;
    const char* end = start + size;
    const char* at = start;
    while (end - at >= static_cast<ptrdiff_t>(kTagLength))
    {
        const char* hit = static_cast<const char*>(memmem(at, end - at, kTag, kTagLength));
        if (hit == nullptr)
            break;
        // Moves on by one byte only, so a false hit cannot hide a real tag close behind it.
        at = hit + 1;
        const char* text = hit + kTagLength;
        const char* textEnd = static_cast<const char*>(memchr(text, 0, end - text));
        // Skips a hit whose text has no end inside the block, or that lies too near the start to
        // have a record head before it.
        if (textEnd == nullptr || hit - start < static_cast<ptrdiff_t>(kModValTagOffset))
            continue;
        std::string path(text, textEnd);
        int counter = 0;
        int line = 0;
        if (!SplitModValLocation(path, &counter, &line))
            continue;
        ModValRecord* record = reinterpret_cast<ModValRecord*>(const_cast<char*>(hit - kModValTagOffset));
        // Keyed by counter, so the entries iterate in source order and a second scan replaces them
        // instead of adding more.
        GetModValFiles()[path].mEntries[counter] = ModValEntry{record, line};
        found = true;
    }
    return found;
}

} // namespace Tesk
