/*
 * Turns a puzzle's name into a new puzzle object through one table of names, variants and factory
 * functions. CreatePuzzle looks the name up with FindPuzzleEntry and calls the factory it finds,
 * so a new puzzle needs its include and a table row, with no change to the lookup.
 */
#include "CreatePuzzle.h"

#include "CBarnDoor.h"
#include "CBeetlePuzzle.h"
#include "CBomb.h"
#include "CBookSwap.h"
#include "CBricks.h"
#include "CBugPuzzle.h"
#include "CChain.h"
#include "CColorSpiders.h"
#include "CColorSwap.h"
#include "CComputer.h"
#include "CDiskJigsaw.h"
#include "CELock.h"
#include "CFlowersPuzzle.h"
#include "CGears.h"
#include "CKeypadlock.h"
#include "CLockPuzzle.h"
#include "CMaze.h"
#include "CMechanismFX.h"
#include "CPiano.h"
#include "CPicklock.h"
#include "CPictureTurn.h"
#include "CRingPuzzle.h"
#include "CSafe1Puzzle.h"
#include "CSafePuzzle.h"
#include "CScales.h"
#include "CSokoban.h"
#include "CSpider.h"
#include "CSuitcasePuzzle.h"
#include "CSwitch.h"
#include "CTVPanelPuzzle.h"
#include "CTelescope.h"
#include "CTiles.h"
#include "CUVLamp.h"
#include "CValves.h"
#include "SceneText.h"

#include <array>

namespace
{

// The unnamed int is ignored; it gives this function the same signature as MakeVariant, so that
// both fit the table's make field.
template <typename Puzzle>
std::unique_ptr<Tesk::CEventListener> Make(Tesk::KivFile* scene, PuzzleHost& host, int)
{
    return std::make_unique<Puzzle>(scene, host);
}

// For a class that serves several names: "lock1" and "lock2" both build CLockPuzzle, with variant
// 0 and 1.
template <typename Puzzle>
std::unique_ptr<Tesk::CEventListener> MakeVariant(Tesk::KivFile* scene, PuzzleHost& host, int variant)
{
    return std::make_unique<Puzzle>(scene, host, variant);
}

// The size must match the number of rows: an extra row does not compile, while a missing one
// leaves a blank entry at the end for FindPuzzleEntry to run into.
constexpr std::array<PuzzleTableEntry, 35> kPuzzles = {{
    {"bug", 0, &Make<CBugPuzzle>},
    {"safe", 0, &Make<CSafePuzzle>},
    {"safe1", 0, &Make<CSafe1Puzzle>},
    {"beetle", 0, &Make<CBeetlePuzzle>},
    {"lock1", 0, &MakeVariant<CLockPuzzle>},
    {"lock2", 1, &MakeVariant<CLockPuzzle>},
    {"sokoban", 0, &Make<CSokoban>},
    {"maze", 0, &Make<CMaze>},
    {"gears", 0, &Make<CGears>},
    {"flowers", 0, &Make<CFlowersPuzzle>},
    {"barndoor", 0, &Make<CBarnDoor>},
    {"ring", 0, &Make<CRingPuzzle>},
    {"suitcase", 0, &Make<CSuitcasePuzzle>},
    {"tvpanel", 0, &Make<CTVPanelPuzzle>},
    {"keypadlock", 0, &Make<CKeypadlock>},
    {"bomb", 0, &Make<CBomb>},
    {"switch", 0, &Make<CSwitch>},
    {"valves", 0, &Make<CValves>},
    {"picklock", 0, &Make<CPicklock>},
    {"elock", 0, &Make<CELock>},
    {"scales", 0, &Make<CScales>},
    {"colorswap", 0, &Make<CColorSwap>},
    {"colorspiders", 0, &Make<CColorSpiders>},
    {"tiles", 0, &Make<CTiles>},
    {"diskjigsaw", 0, &Make<CDiskJigsaw>},
    {"telescope", 0, &Make<CTelescope>},
    {"uv_lamp", 0, &Make<CUVLamp>},
    {"spider", 0, &Make<CSpider>},
    {"piano", 0, &Make<CPiano>},
    {"computer", 0, &Make<CComputer>},
    {"bricks", 0, &Make<CBricks>},
    {"chain", 0, &Make<CChain>},
    {"MechanismFX", 0, &Make<CMechanismFX>},
    {"PictureTurn", 0, &Make<CPictureTurn>},
    {"BookSwap", 0, &Make<CBookSwap>},
}};

} // namespace

std::span<const PuzzleTableEntry> PuzzleTable()
{
    return kPuzzles;
}

// Compares without regard to case and returns the first match, so names must differ in more than
// case. The result points into the static table: it stays valid and must not be deleted. A null or
// unknown name gives null.
const PuzzleTableEntry* FindPuzzleEntry(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const PuzzleTableEntry& entry : kPuzzles)
        if (Tesk::SceneText::EqualsNoCase(entry.name, name))
            return &entry;
    return nullptr;
}

// The caller owns the new puzzle; a null or unknown name gives an empty pointer, so the result
// must be checked before use.
std::unique_ptr<Tesk::CEventListener> CreatePuzzle(const char* name, Tesk::KivFile* scene, PuzzleHost& host)
{
    const PuzzleTableEntry* entry = FindPuzzleEntry(name);
    if (entry == nullptr)
        return nullptr;
    return entry->make(scene, host, entry->variant);
}
