#pragma once

#include "PuzzleDriver.h"

#include <cstdint>
#include <string>

// The description of one puzzle's fixture in data/puzzles (the file named after the puzzle).
std::string PuzzleFixture(const std::string& puzzleName);

// A driver on the fixture of that puzzle, its puzzle created by a PUZZLE step on screen 0.
int AddFixtureScreen(PuzzleDriver& driver, const std::string& puzzleName);

// Each channel of two 0xAARRGGBB colours within tolerance (drawing rounds down).
bool ColourNear(std::uint32_t pixel, std::uint32_t expected, int tolerance = 2);
