#include "BoardCursors.h"

#include <cmath>
#include <cstring>

namespace Tesk
{

const BoardCursorShape kBoardCursorShapes[kBoardCursorCount] = {
    {102, "up", 16, 21},       {103, "down", 16, 12},      {104, "left", 21, 16},
    {105, "right", 10, 15},    {106, "rightup", 13, 17},   {107, "leftup", 18, 19},
    {108, "leftdown", 18, 13}, {109, "rightdown", 14, 13}, {110, "magnify", 13, 11}};

namespace
{

// Directions of the arrows, in the order of the table.
const float kDirections[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};

// An arrow through the hot spot: a head of half-width 7 ahead of it and a shaft of half-width 2
// behind it. along runs in the arrow's direction, across at right angles.
bool InsideArrow(float along, float across)
{
    if (along >= 0 && along <= 9)
        return std::fabs(across) <= 9 - along;
    return along < 0 && along >= -9 && std::fabs(across) <= 2;
}

// A ring of radius 5 to 8 around the hot spot and a handle towards the lower right.
bool InsideMagnifier(float x, float y)
{
    float distance = std::sqrt(x * x + y * y);
    if (distance <= 8)
        return distance >= 5;
    float along = (x + y) / std::sqrt(2.0f);
    float across = (x - y) / std::sqrt(2.0f);
    return along > 7 && along <= 17 && std::fabs(across) <= 2;
}

bool Inside(int shape, float x, float y)
{
    if (shape == 8)
        return InsideMagnifier(x, y);
    float dx = kDirections[shape][0];
    float dy = kDirections[shape][1];
    float length = std::sqrt(dx * dx + dy * dy);
    dx /= length;
    dy /= length;
    return InsideArrow(x * dx + y * dy, x * dy - y * dx);
}

void SetBit(std::uint8_t* mask, int x, int y, bool on)
{
    std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    std::uint8_t& byte = mask[y * (kBoardCursorSize / 8) + x / 8];
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

} // namespace

void DrawBoardCursorMasks(int i, std::uint8_t andMask[128], std::uint8_t xorMask[128])
{
    // Transparent everywhere, then a white shape with a black outline one pixel wide.
    std::memset(andMask, 0xFF, 128);
    std::memset(xorMask, 0, 128);
    const BoardCursorShape& shape = kBoardCursorShapes[i];
    for (int y = 0; y < kBoardCursorSize; ++y)
        for (int x = 0; x < kBoardCursorSize; ++x)
        {
            float px = static_cast<float>(x - shape.hotX);
            float py = static_cast<float>(y - shape.hotY);
            bool inside = Inside(i, px, py);
            bool outline = !inside && (Inside(i, px - 1, py) || Inside(i, px + 1, py) ||
                                       Inside(i, px, py - 1) || Inside(i, px, py + 1));
            if (inside || outline)
                SetBit(andMask, x, y, false);
            if (inside)
                SetBit(xorMask, x, y, true);
        }
}

} // namespace Tesk
