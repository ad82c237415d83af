#pragma once

#include <cstdint>

namespace Tesk
{

// The nine monochrome 32 x 32 system cursors of the game (resources 102 to 110: eight arrows and
// a magnifier), drawn around their hot spots.
struct BoardCursorShape
{
    int resource;
    const char* name;
    int hotX;
    int hotY;
};

constexpr int kBoardCursorCount = 9;
constexpr int kBoardCursorSize = 32;
extern const BoardCursorShape kBoardCursorShapes[kBoardCursorCount];

// The AND and XOR masks (1 bit a pixel, 4 bytes a row, most significant bit first) of shape i.
void DrawBoardCursorMasks(int i, std::uint8_t andMask[128], std::uint8_t xorMask[128]);

} // namespace Tesk
