#include "CreatePuzzle.h"

#include "CBomb.h"
#include "CComputer.h"
#include "CKeypadlock.h"
#include "CMechanismFX.h"
#include "CPiano.h"
#include "CSafe1Puzzle.h"
#include "CSafePuzzle.h"
#include "CSuitcasePuzzle.h"
#include "CSwitch.h"
#include "CTVPanelPuzzle.h"
#include "CUVLamp.h"
#include "SceneText.h"

#include <array>

namespace
{

template <typename Puzzle>
std::unique_ptr<Tesk::CEventListener> Make(Tesk::KivFile* scene, PuzzleHost& host, int)
{
    return std::make_unique<Puzzle>(scene, host);
}

constexpr std::array<PuzzleTableEntry, 35> kPuzzles = {{
    {"bug", 0, nullptr},
    {"safe", 0, &Make<CSafePuzzle>},
    {"safe1", 0, &Make<CSafe1Puzzle>},
    {"beetle", 0, nullptr},
    {"lock1", 0, nullptr},
    {"lock2", 1, nullptr},
    {"sokoban", 0, nullptr},
    {"maze", 0, nullptr},
    {"gears", 0, nullptr},
    {"flowers", 0, nullptr},
    {"barndoor", 0, nullptr},
    {"ring", 0, nullptr},
    {"suitcase", 0, &Make<CSuitcasePuzzle>},
    {"tvpanel", 0, &Make<CTVPanelPuzzle>},
    {"keypadlock", 0, &Make<CKeypadlock>},
    {"bomb", 0, &Make<CBomb>},
    {"switch", 0, &Make<CSwitch>},
    {"valves", 0, nullptr},
    {"picklock", 0, nullptr},
    {"elock", 0, nullptr},
    {"scales", 0, nullptr},
    {"colorswap", 0, nullptr},
    {"colorspiders", 0, nullptr},
    {"tiles", 0, nullptr},
    {"diskjigsaw", 0, nullptr},
    {"telescope", 0, nullptr},
    {"uv_lamp", 0, &Make<CUVLamp>},
    {"spider", 0, nullptr},
    {"piano", 0, &Make<CPiano>},
    {"computer", 0, &Make<CComputer>},
    {"bricks", 0, nullptr},
    {"chain", 0, nullptr},
    {"MechanismFX", 0, &Make<CMechanismFX>},
    {"PictureTurn", 0, nullptr},
    {"BookSwap", 0, nullptr},
}};

} // namespace

std::span<const PuzzleTableEntry> PuzzleTable()
{
    return kPuzzles;
}

const PuzzleTableEntry* FindPuzzleEntry(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const PuzzleTableEntry& entry : kPuzzles)
        if (Tesk::SceneText::EqualsNoCase(entry.name, name))
            return &entry;
    return nullptr;
}

std::unique_ptr<Tesk::CEventListener> CreatePuzzle(const char* name, Tesk::KivFile* scene, PuzzleHost& host)
{
    const PuzzleTableEntry* entry = FindPuzzleEntry(name);
    if (entry == nullptr || entry->make == nullptr)
        return nullptr;
    return entry->make(scene, host, entry->variant);
}
