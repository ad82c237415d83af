#include "CreatePuzzle.h"

#include "CBookSwap.h"
#include "CBugPuzzle.h"
#include "CColorSpiders.h"
#include "CColorSwap.h"
#include "CELock.h"
#include "CFlowersPuzzle.h"
#include "CMechanismFX.h"
#include "CSpider.h"
#include "CTiles.h"
#include "CUVLamp.h"
#include "CValves.h"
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
    {"bug", 0, &Make<CBugPuzzle>},
    {"safe", 0, nullptr},
    {"safe1", 0, nullptr},
    {"beetle", 0, nullptr},
    {"lock1", 0, nullptr},
    {"lock2", 1, nullptr},
    {"sokoban", 0, nullptr},
    {"maze", 0, nullptr},
    {"gears", 0, nullptr},
    {"flowers", 0, &Make<CFlowersPuzzle>},
    {"barndoor", 0, nullptr},
    {"ring", 0, nullptr},
    {"suitcase", 0, nullptr},
    {"tvpanel", 0, nullptr},
    {"keypadlock", 0, nullptr},
    {"bomb", 0, nullptr},
    {"switch", 0, nullptr},
    {"valves", 0, &Make<CValves>},
    {"picklock", 0, nullptr},
    {"elock", 0, &Make<CELock>},
    {"scales", 0, nullptr},
    {"colorswap", 0, &Make<CColorSwap>},
    {"colorspiders", 0, &Make<CColorSpiders>},
    {"tiles", 0, &Make<CTiles>},
    {"diskjigsaw", 0, nullptr},
    {"telescope", 0, nullptr},
    {"uv_lamp", 0, &Make<CUVLamp>},
    {"spider", 0, &Make<CSpider>},
    {"piano", 0, nullptr},
    {"computer", 0, nullptr},
    {"bricks", 0, nullptr},
    {"chain", 0, nullptr},
    {"MechanismFX", 0, &Make<CMechanismFX>},
    {"PictureTurn", 0, nullptr},
    {"BookSwap", 0, &Make<CBookSwap>},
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
