#pragma once

#include <array>

// The combinations of the code locks and keypads, in one place because the game's clue texts tell
// them to the player and two puzzles share one code: the eight digits the computer's screen shows
// are the ones the bomb pad expects.
namespace PuzzleCodes
{

// The safe's six dials, first to last.
constexpr std::array<int, 6> kSafe = {2, 8, 0, 4, 6, 1};
// The letter safe's word: its first five wheels.
constexpr const char* kSafeWord = "RAVEN";
// The suitcase's three dials, left to right.
constexpr std::array<int, 3> kSuitcase = {7, 3, 5};
// The TV panel's three sign dials, in degrees (multiples of 30).
constexpr std::array<int, 3> kTvPanelAngles = {90, 0, 240};
// The door keypad's four keys, in any order.
constexpr std::array<int, 4> kKeypad = {1, 3, 6, 8};
// The computer's badge login.
constexpr std::array<int, 4> kComputerLogin = {1, 9, 0, 7};

// One fixed digit of the computer's 14 x 30 screen field (index = row * 30 + column).
struct ScreenDigit
{
    int index;
    int digit;
};

// The bomb pad's eight digits, read row by row off the computer's screen.
constexpr std::array<ScreenDigit, 8> kComputerScreen = {{
    {64, 5},
    {101, 0},
    {170, 2},
    {187, 9},
    {265, 7},
    {284, 3},
    {332, 8},
    {378, 4},
}};

constexpr std::array<int, 8> BombCode()
{
    std::array<int, 8> code{};
    for (std::size_t i = 0; i < code.size(); ++i)
        code[i] = kComputerScreen[i].digit;
    return code;
}

constexpr std::array<int, 8> kBomb = BombCode();

} // namespace PuzzleCodes
