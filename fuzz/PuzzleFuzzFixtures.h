#pragma once
// What the puzzle fuzz targets share: a harness in a folder of its own (in memory where the system
// offers it), and the fixtures of data/puzzles compiled into it once with their objects' bytes.

#include "FuzzWorkFolder.h"
#include "KivFile.h"
#include "PuzzleDriver.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

struct CompiledFixture
{
    int screen;
    // The objects as compiled.
    std::vector<std::uint8_t> dat;
};

inline std::unique_ptr<PuzzleDriver> MakeFuzzDriver(const std::string& stem)
{
    return std::make_unique<PuzzleDriver>(FuzzWorkFolder() + "/" + stem);
}

// A fixture that does not compile ends the run: the targets fuzz puzzles, not the fixtures.
inline CompiledFixture CompileFixture(PuzzleDriver& driver, const std::string& text)
{
    std::string error;
    int screen = driver.AddScreen(text, error);
    if (screen < 0)
        std::abort();
    const std::string& scene = driver.Scene(screen)->mName;
    std::ifstream in("Data/" + scene + "/" + scene + ".dat", std::ios::binary);
    return {screen, std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>())};
}
