/*
 * Builds the two hand cursors from small tables of rectangles instead of image data. Each public
 * function hands its table and hot spot to Outlined, which asks Inside about every pixel of the 32
 * x 32 grid and sets the AND and XOR bits to match. The tables are constant and the masks are
 * returned by value, so calls share no changing state.
 */
#include "AppCursors.h"

#include <cstring>

namespace Tesk
{

namespace
{

struct Box
{
    int left;
    int top;
    int right; // inclusive
    int bottom;
};

bool Inside(const Box* boxes, int count, int x, int y)
{
    for (int i = 0; i < count; ++i)
        if (x >= boxes[i].left && x <= boxes[i].right && y >= boxes[i].top && y <= boxes[i].bottom)
            return true;
    return false;
}

// White where the boxes are, a one-pixel black outline around them, see-through elsewhere.
CursorMasks Outlined(const Box* boxes, int count, int hotX, int hotY)
{
    CursorMasks masks{};
    // AND 1 with XOR 0 leaves the screen as it is, so every pixel the loop skips stays
    // see-through.
    std::memset(masks.andMask, 0xFF, sizeof masks.andMask);
    masks.hotX = hotX;
    masks.hotY = hotY;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            bool white = Inside(boxes, count, x, y);
            bool edge = false;
            for (int dy = -1; dy <= 1 && !white && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = Inside(boxes, count, x + dx, y + dy);
            if (!white && !edge)
                continue;
            // Four bytes a row, the leftmost pixel in the top bit: x = 11, y = 4 gives index 17
            // and bit 0x10.
            int index = y * 4 + x / 8;
            auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
            // A cleared AND bit alone draws black; the XOR bit then turns it white.
            masks.andMask[index] &= static_cast<uint8_t>(~bit);
            if (white)
                masks.xorMask[index] |= bit;
        }
    return masks;
}

} // namespace

CursorMasks HandCursorMasks()
{
    static const Box kHand[] = {
        {11, 4, 13, 17},                                      // index finger
        {15, 11, 17, 17},                                     // curled fingers
        {19, 12, 21, 17}, {23, 13, 24, 18}, {11, 17, 24, 26}, // palm
        {6, 16, 10, 19},                                      // thumb
        {8, 18, 10, 22},
    };
    return Outlined(kHand, sizeof kHand / sizeof kHand[0], 11, 4);
}

CursorMasks DraggingCursorMasks()
{
    static const Box kOpenHand[] = {
        {9, 7, 11, 16},  {13, 4, 15, 16}, {17, 5, 19, 16}, {21, 8, 23, 16}, // fingers
        {9, 15, 23, 26},                                                    // palm
        {4, 15, 8, 18},                                                     // thumb
        {6, 18, 8, 21},
    };
    return Outlined(kOpenHand, sizeof kOpenHand / sizeof kOpenHand[0], 15, 10);
}

} // namespace Tesk
