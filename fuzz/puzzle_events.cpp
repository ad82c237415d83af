// Puzzles under fuzzed scenes and input: the first byte picks a puzzle fixture of data/puzzles
// (compiled and loaded once); a 2-byte little-endian length L and L bytes replace the scene's
// objects as a ".dat" (L = 0: the fixture's own objects); the rest are 4-byte events (kind, x, y,
// argument) that the game screen would give. Each input starts a fresh puzzle.
#include "CEventListener.h"
#include "KivFile.h"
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

struct Fixture
{
    std::string puzzle;
    std::vector<std::string> objects;
    // The objects as compiled.
    std::vector<std::uint8_t> dat;
};

// At most this many full frames per input: drawing is what takes the time.
constexpr int kMaxDraws = 3;
constexpr std::size_t kMaxEvents = 256;

struct World
{
    std::unique_ptr<PuzzleDriver> driver;
    std::vector<Fixture> fixtures;
};

World& TheWorld()
{
    static World world = [] {
        World made;
        made.driver = MakeFuzzDriver("tesk_fuzz_puzzles_");
        for (const auto& [puzzle, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
            made.fixtures.push_back(
                {puzzle, PuzzleDriver::ObjectNames(text), CompileFixture(*made.driver, text).dat});
        if (made.fixtures.empty())
            std::abort();
        return made;
    }();
    return world;
}

void Play(PuzzleDriver& driver, int screen, const Fixture& fixture, const std::uint8_t* data,
          std::size_t size)
{
    int draws = 0;
    for (std::size_t i = 0; i + 4 <= size && i / 4 < kMaxEvents; i += 4)
    {
        int x = data[i + 1] * 6 - 64;
        int y = data[i + 2] * 4 - 64;
        int argument = data[i + 3];
        int kind = data[i] % 12;
        switch (kind)
        {
        case 0:
            driver.MouseMove(x, y);
            break;
        case 1:
            driver.MouseDown(x, y, argument % 7 - 3);
            break;
        case 2:
            driver.MouseUp(x, y, argument % 3);
            break;
        case 3:
            driver.Update(static_cast<float>(argument) * 4);
            break;
        case 4:
            if (draws++ < kMaxDraws)
                driver.Draw();
            break;
        case 5:
            driver.ToggleUvLamp();
            break;
        case 6:
            if (driver.Puzzle(screen) != nullptr)
                driver.Puzzle(screen)->mSkipCharge = static_cast<float>(argument) / 128;
            driver.PressHint();
            break;
        case 7:
        case 8: {
            const std::string& name =
                fixture.objects[static_cast<std::size_t>(argument) % fixture.objects.size()];
            if (kind == 7)
                driver.Hide(name.c_str());
            else
                driver.Show(name.c_str());
            break;
        }
        case 9:
            driver.EnterScreen(screen);
            break;
        case 10:
            driver.SaveState("profile.dat");
            driver.LoadState("profile.dat");
            break;
        default:
            driver.Drag(x, y, y, x, 1 + argument % 4);
            break;
        }
    }
    driver.Update(1.0f);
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
    if (size < 3)
        return 0;
    World& world = TheWorld();
    PuzzleDriver& driver = *world.driver;
    int screen = data[0] % static_cast<int>(world.fixtures.size());
    const Fixture& fixture = world.fixtures[static_cast<std::size_t>(screen)];
    std::size_t datSize = data[1] | (static_cast<std::size_t>(data[2]) << 8);
    data += 3;
    size -= 3;
    if (datSize > size)
        datSize = size;

    driver.DeletePuzzles();
    driver.Host().mCalls.clear();
    Tesk::KivFile& scene = *driver.Scene(screen);
    scene.mUvLampOn = 0;
    if (datSize > 0)
        scene.LoadObjectsFromBytes(data, datSize);
    else
        scene.LoadObjectsFromBytes(fixture.dat.data(), fixture.dat.size());
    driver.EnterScreen(screen);
    driver.RunPuzzleStep(screen, fixture.puzzle.c_str());
    Play(driver, screen, fixture, data + datSize, size - datSize);
    return 0;
}
