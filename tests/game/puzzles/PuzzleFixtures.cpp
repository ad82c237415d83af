/*
 * Finds a puzzle's description by exact name, turns it into a driver screen with its puzzle
 * created, and compares pixels channel by channel.
 */
#include "PuzzleFixtures.h"

#include <gtest/gtest.h>

std::string PuzzleFixture(const std::string& puzzleName)
{
    for (const auto& [name, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
        if (name == puzzleName)
            return text;
    // A non-fatal failure: the caller goes on with an empty description.
    ADD_FAILURE() << "no fixture for " << puzzleName;
    return {};
}

int AddFixtureScreen(PuzzleDriver& driver, const std::string& puzzleName)
{
    std::string error;
    int screen = driver.AddScreen(PuzzleFixture(puzzleName), error);
    EXPECT_GE(screen, 0) << error;
    if (screen >= 0)
        driver.RunPuzzleStep(screen, puzzleName.c_str());
    return screen;
}

bool ColourNear(std::uint32_t pixel, std::uint32_t expected, int tolerance)
{
    // Alpha is compared too, as the fourth channel, at shift 24.
    for (int shift = 0; shift < 32; shift += 8)
    {
        int a = static_cast<int>((pixel >> shift) & 0xFF);
        int b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}
