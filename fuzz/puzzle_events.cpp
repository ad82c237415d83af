// Puzzles under fuzzed scenes and input: the first byte picks a puzzle fixture of data/puzzles
// (compiled once); a 2-byte little-endian length L and L bytes replace the scene's objects as a
// ".dat"; the rest are 4-byte events (kind, x, y, argument) that the game screen would give.
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

struct Fixture
{
    std::string puzzle;
    std::string scene;
    std::vector<std::string> objects;
};

std::string WorkFolder()
{
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr)
        dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/tesk_fuzz_puzzles_" + std::to_string(getpid());
}

const std::vector<Fixture>& Fixtures()
{
    static const std::vector<Fixture> fixtures = [] {
        std::vector<Fixture> compiled;
        PuzzleDriver driver(WorkFolder());
        for (const auto& [puzzle, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
        {
            std::string error;
            int screen = driver.AddScreen(text, error);
            if (screen < 0)
                std::abort();
            compiled.push_back({puzzle, driver.Scene(screen)->mName, PuzzleDriver::ObjectNames(text)});
        }
        if (compiled.empty())
            std::abort();
        return compiled;
    }();
    return fixtures;
}

void Play(PuzzleDriver& driver, const Fixture& fixture, const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kMaxEvents = 256;
    for (std::size_t i = 0; i + 4 <= size && i / 4 < kMaxEvents; i += 4)
    {
        int x = data[i + 1] * 6 - 64;
        int y = data[i + 2] * 4 - 64;
        int argument = data[i + 3];
        switch (data[i] % 12)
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
            driver.Draw();
            break;
        case 5:
            driver.ToggleUvLamp();
            break;
        case 6:
            if (driver.Puzzle(0) != nullptr)
                driver.Puzzle(0)->mSkipCharge = static_cast<float>(argument) / 128;
            driver.PressHint();
            break;
        case 7:
        case 8: {
            const std::string& name =
                fixture.objects[static_cast<std::size_t>(argument) % fixture.objects.size()];
            if (data[i] % 12 == 7)
                driver.Hide(name.c_str());
            else
                driver.Show(name.c_str());
            break;
        }
        case 9:
            driver.EnterScreen(0);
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
    driver.Frame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::vector<Fixture>& fixtures = Fixtures();
    const Fixture& fixture = fixtures[data[0] % fixtures.size()];
    std::size_t datSize = data[1] | (static_cast<std::size_t>(data[2]) << 8);
    data += 3;
    size -= 3;
    if (datSize > size)
        datSize = size;

    PuzzleDriver driver(WorkFolder());
    if (driver.LoadScreen(fixture.scene) != 0)
        std::abort();
    if (datSize > 0)
        driver.Scene(0)->LoadObjectsFromBytes(data, datSize);
    driver.RunPuzzleStep(0, fixture.puzzle.c_str());
    Play(driver, fixture, data + datSize, size - datSize);
    return 0;
}
