/*
 * Replaces section:offset addresses in a crash report with function names and source lines taken
 * from a linker map file in the working folder. The map is read into two ordered tables, public
 * symbols and line entries, both keyed by section and then offset. The report is then scanned for
 * address-shaped text, and a hit is overwritten in place. Without a readable map file the report
 * stays as it was.
 */
#include "CrashCatcher.h"

#include "AsciiClass.h"
#include "TextHelpers.h"
#include "TextModeReads.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace Tesk
{

namespace
{

using MapKey = std::pair<uint32_t, uint32_t>;

struct SourceLine
{
    std::string file;
    int line;
};

struct MapTables
{
    std::map<MapKey, std::string> symbols;
    std::map<MapKey, SourceLine> lines;
};

bool ParseHexText(const std::string& text, uint32_t& value)
{
    int parsed = 0;
    if (text.empty() || !ParseHex(&parsed, text))
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// The first "*.map" of the working folder, by name so the choice does not depend on the folder's
// order on disk.
std::string FindMapFile()
{
    std::error_code error;
    std::string best;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end; it.increment(error))
    {
        std::string name = it->path().filename().string();
        // The size test leaves out a file named just ".map", and the suffix must be in lower case.
        // With "b.map" and "a.map" present the result is "a.map".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0 && it->is_regular_file(error) &&
            (best.empty() || name < best))
            best = name;
    }
    return best;
}

// The caller admits lines longer than 22 characters, so the fixed columns exist: section at 1 to
// 4, offset at 6 to 13, name from 21 to the next blank. A repeated address keeps the last name
// read.
void ReadPublicSymbol(const std::string& line, MapTables& tables)
{
    uint32_t section = 0;
    uint32_t offset = 0;
    if (!ParseHexText(line.substr(1, 4), section) || !ParseHexText(line.substr(6, 8), offset))
        return;
    if (line[20] != ' ')
        return;
    size_t blank = line.find(' ', 21);
    if (blank == std::string::npos)
        return;
    tables.symbols[{section, offset}] = line.substr(21, blank - 21);
}

// A row of 80 characters holds four entries of 20: line number in 6, a separator, section in 4, a
// separator, offset in 8. In the second entry the section starts at column 27 and the offset at
// 32. An entry that does not parse is passed over and the rest of the row still counts.
void ReadLineNumbers(const std::string& line, const std::string& source, MapTables& tables)
{
    for (size_t entry = 0; entry < 80; entry += 20)
    {
        uint32_t section = 0;
        uint32_t offset = 0;
        if (!ParseHexText(line.substr(entry + 7, 4), section) ||
            !ParseHexText(line.substr(entry + 12, 8), offset))
            continue;
        tables.lines[{section, offset}] = SourceLine{source, atoi(line.substr(entry, 6).c_str())};
    }
}

bool ReadMapFile(const std::string& path, MapTables& tables)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, fclose);
    std::string source;
    char buffer[4096 + 2];
    while (TextModeGetLine(buffer, sizeof(buffer), file))
    {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.size() > 22 && line[5] == ':')
        {
            ReadPublicSymbol(line, tables);
        }
        else if (line.compare(0, 12, "Line numbers") == 0)
        {
            // "Line numbers for a.obj(a.cpp)" gives "a.cpp". A heading without '(' clears the
            // source, so the rows below it are not booked to the previous file.
            size_t open = line.find('(');
            size_t close = line.rfind(')');
            if (open == std::string::npos)
                source.clear();
            else
                source = line.substr(open + 1, close == std::string::npos || close < open ? std::string::npos
                                                                                          : close - open - 1);
        }
        else if (!source.empty() && line.size() == 80)
        {
            ReadLineNumbers(line, source, tables);
        }
    }
    return true;
}

// The entry at or before the address in its own section; null when there is none. An address
// after the last entry of its section belongs to that entry; one below the first entry of its
// section belongs to none.
template <typename Value>
const std::pair<const MapKey, Value>* FindAtOrBefore(const std::map<MapKey, Value>& table, MapKey key)
{
    // With entries 1:10 and 1:40, key 1:25 finds 1:10. Key 2:5 steps back to 1:40, which the
    // section test rejects.
    auto it = table.upper_bound(key);
    if (it == table.begin())
        return nullptr;
    --it;
    if (it->first.first != key.first)
        return nullptr;
    return &*it;
}

} // namespace

void ApplyMapFileSymbols(std::string& report)
{
    std::string mapPath = FindMapFile();
    if (mapPath.empty())
        return;
    MapTables tables;
    if (!ReadMapFile(mapPath, tables))
        return;
    for (size_t k = 4; k < report.size(); ++k)
    {
        if (report[k] != ':')
            continue;
        std::string sectionText = report.substr(k - 4, 4);
        std::string offsetText = report.substr(k + 1, 8);
        size_t hexLength = 0;
        while (hexLength < offsetText.size() && IsAsciiHexDigit(offsetText[hexLength]))
            ++hexLength;
        uint32_t section = 0;
        uint32_t offset = 0;
        if (hexLength != offsetText.size() || !ParseHexText(sectionText, section) ||
            !ParseHexText(offsetText, offset))
            continue;
        MapKey key{section, offset};
        auto symbol = FindAtOrBefore(tables.symbols, key);
        if (symbol == nullptr)
            continue;
        std::string replacement = symbol->second;
        if (auto line = FindAtOrBefore(tables.lines, key))
            replacement += FormatString("\r\n    %s line %d +0x%X", line->second.file.c_str(),
                                        line->second.line, offset - line->first.second);
        report.replace(k - 4, 4 + 1 + offsetText.size(), replacement);
        k = k - 4;
    }
}

} // namespace Tesk
