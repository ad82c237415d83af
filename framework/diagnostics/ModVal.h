#pragma once
// Constants a developer can tune without rebuilding: a literal wrapped in M(...) (or M1(...) to
// M9(...)) returns the compiled value until its source line is edited and ReparseModValues runs
// (the Alt+R debug key); from then on it returns the value read from the source.
//
// Each tag leaves a record in its own section of the program image: a flag, the data pointer,
// the characters "TESKMODVAL" and the location text "<source path><counter>,<line>". The reparse
// finds the records by searching that section for the tag characters. Counters rise in source
// order within a file, which the reparse relies on. The tags themselves are in ModValTags.h.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Tesk
{

struct ModValData
{
    bool mOverridden = false;
    int mIntValue = 0;
    double mDoubleValue = 0.0;
    std::string mStringValue;
};

#pragma pack(push, 1)
// The fixed head of every record; the location text follows the tag characters.
struct ModValRecord
{
    uint8_t mNeedsRegistration;
    ModValData* mData;
    char mTag[10];
};

template <size_t N> struct ModValRecordWithText
{
    ModValRecord mHead;
    char mLocation[N];
};
#pragma pack(pop)

constexpr size_t kModValTagOffset = offsetof(ModValRecord, mTag);

struct ModValEntry
{
    ModValRecord* mRecord;
    int mLine;
};

struct ModValFile
{
    bool mUsed = false;
    std::map<int, ModValEntry> mEntries;
};

int ModValInt(ModValRecord* record, int defaultValue);
double ModValDouble(ModValRecord* record, double defaultValue);
float ModValFloat(ModValRecord* record, float defaultValue);
const char* ModValString(ModValRecord* record, const char* defaultValue);

// The accessor of the literal's own type.
inline int ModValGet(ModValRecord* record, int value)
{
    return ModValInt(record, value);
}
inline double ModValGet(ModValRecord* record, double value)
{
    return ModValDouble(record, value);
}
inline float ModValGet(ModValRecord* record, float value)
{
    return ModValFloat(record, value);
}
inline const char* ModValGet(ModValRecord* record, const char* value)
{
    return ModValString(record, value);
}

ModValData* RegisterModVal(ModValRecord* record);
ModValData* CreateModValData(ModValRecord* record);
// Re-reads every source file with a used tag and sets the values found; true when a file changed
// since the last run. Errors and the no-change warning are shown in a message box.
bool ReparseModValues();

std::map<std::string, ModValFile>& GetModValFiles();
// Named constants a literal may use instead of a number.
extern std::map<std::string, int> gModValConstants;
// Newest write time (seconds since 1970) seen; 0 until the first reparse.
extern int64_t gModValLastWriteTime;

void ScanModValMemory();
bool ScanModValBlock(const char* start, int size);
// Cuts "<path><counter>,<line>" to the path; either out-pointer may be null.
bool SplitModValLocation(std::string& text, int* counter, int* line);
bool ParseModValString(const char* text, std::string* value);
bool ParseModValInt(const char* text, int* value);
bool ParseModValDouble(double* value, const char* text);

} // namespace Tesk
