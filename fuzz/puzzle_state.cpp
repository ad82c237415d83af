// The saved state of the two puzzles kept in saved games, loaded from fuzzed stores: the first
// byte picks the gears or the scattered pieces fixture of data/puzzles (compiled and loaded once),
// the second how the rest becomes a store. Even: records of (key byte, index byte, value length,
// value), the key byte choosing one of the puzzles' key prefixes or a raw key; odd: the rest is a
// store file's entries, with its checksum made to match. Each input loads into a fresh puzzle on
// the fixture's own objects, plays a little, and saves and loads again.
#include "CEventListener.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "PuzzleDriver.h"
#include "PuzzleFuzzFixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr const char* kPuzzles[] = {"gears", "beetle"};
constexpr const char* kPrefixes[] = {"gear_name_", "gear_rod_id_", "p.n", "p.o", "p.f", "p.x", "p.y", "p.a"};

struct World
{
    std::unique_ptr<PuzzleDriver> driver;
    std::vector<CompiledFixture> fixtures;
};

World& TheWorld()
{
    static World world = [] {
        World made;
        made.driver = MakeFuzzDriver("tesk_fuzz_state_");
        auto fixtures = PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR);
        for (const char* puzzle : kPuzzles)
        {
            bool found = false;
            for (const auto& [name, text] : fixtures)
            {
                if (name != puzzle)
                    continue;
                made.fixtures.push_back(CompileFixture(*made.driver, text));
                found = true;
            }
            if (!found)
                std::abort();
        }
        return made;
    }();
    return world;
}

void FillFromRecords(Tesk::ProfileStore& store, const std::uint8_t* data, std::size_t size)
{
    std::size_t i = 0;
    while (i + 3 <= size)
    {
        std::uint8_t keyByte = data[i];
        int index = data[i + 1] % 48;
        std::size_t length = data[i + 2];
        i += 3;
        if (length > size - i)
            length = size - i;
        std::string value(reinterpret_cast<const char*>(data + i), length);
        i += length;
        std::size_t prefix = keyByte % (std::size(kPrefixes) + 1);
        if (prefix < std::size(kPrefixes))
            store.SetString(store.MakeKey(kPrefixes[prefix], index), value.c_str());
        else
            store.SetString(value.c_str(), "1");
    }
}

void FillFromFile(Tesk::ProfileStore& store, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> file(4, 0);
    file.insert(file.end(), data, data + size);
    std::uint32_t sum = Tesk::ProfileChecksum(file.data() + 4, size);
    for (int b = 0; b < 4; ++b)
        file[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(sum >> (8 * b));
    store.Parse(file.data(), file.size());
}

} // namespace

// The fixtures compile before the first input, so that their time is not charged to it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    World& world = TheWorld();
    PuzzleDriver& driver = *world.driver;
    std::size_t which = data[0] % std::size(kPuzzles);
    const CompiledFixture& fixture = world.fixtures[which];
    Tesk::ProfileStore store;
    if (data[1] % 2 == 0)
        FillFromRecords(store, data + 2, size - 2);
    else
        FillFromFile(store, data + 2, size - 2);

    driver.DeletePuzzles();
    driver.Host().mCalls.clear();
    // Each input places the loose gears and scatters the pieces alike, so that a finding replays.
    Tesk::SeedClassicRand(1);
    Tesk::KivFile& scene = *driver.Scene(fixture.screen);
    scene.LoadObjectsFromBytes(fixture.dat.data(), fixture.dat.size());
    driver.EnterScreen(fixture.screen);
    driver.RunPuzzleStep(fixture.screen, kPuzzles[which]);
    driver.Hide("PANEL");
    Tesk::CEventListener& puzzle = *driver.Puzzle(fixture.screen);
    puzzle.LoadState(&store);
    driver.Update(30.0f);
    for (int i = 0; i < 4; ++i)
    {
        int x = 100 + 211 * i;
        int y = 80 + 157 * i;
        driver.MouseDown(x, y, i == 2 ? -1 : 1);
        driver.MouseMove(x + 40, y + 25);
        driver.MouseDown(x + 40, y + 25, 1);
        driver.Update(1.0f);
    }
    driver.Draw();
    Tesk::ProfileStore again;
    puzzle.SaveState(&again);
    puzzle.LoadState(&again);
    driver.Update(1.0f);
    return 0;
}
