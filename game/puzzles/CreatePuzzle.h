#pragma once

#include <memory>
#include <span>

class PuzzleHost;

namespace Tesk
{
class CEventListener;
class KivFile;
} // namespace Tesk

using PuzzleFactory = std::unique_ptr<Tesk::CEventListener> (*)(Tesk::KivFile* scene, PuzzleHost& host,
                                                                int variant);

// One name a script's PUZZLE step may give, and the maker of its class.
struct PuzzleTableEntry
{
    const char* name;
    int variant;
    PuzzleFactory make;
};

// Every puzzle name in the order names are matched; the director registers from this table.
std::span<const PuzzleTableEntry> PuzzleTable();
// The first entry whose whole name equals name without case; null when none does.
const PuzzleTableEntry* FindPuzzleEntry(const char* name);
// The puzzle of that name on the scene; null for a name not in the table.
std::unique_ptr<Tesk::CEventListener> CreatePuzzle(const char* name, Tesk::KivFile* scene, PuzzleHost& host);
