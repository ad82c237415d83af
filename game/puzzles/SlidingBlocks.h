#pragma once

class PuzzleFrame;

namespace Tesk
{
class SceneObject;
} // namespace Tesk

// The slide ranges of one board, in scene pixels: the edges of a dragged block stay within them.
struct SlideLimits
{
    int horizontalLower;
    int horizontalUpper;
    // The upper horizontal limit of "BLOCK_1", which is also its exit.
    int exitUpper;
    int verticalLower;
    int verticalUpper;
};

// A board of blocks (objects named "BLOCK...") that slide along one axis each: horizontally when
// wider than tall. A dragged block stops at the board's limits and at the blocks in its way.
class BlockSlider
{
public:
    // Looks "BLOCK_1" up; without it the puzzle is inert.
    BlockSlider(PuzzleFrame& frame, const SlideLimits& limits);

    Tesk::SceneObject* Key() const { return mKey; }
    bool Dragging() const { return mDragged != nullptr; }
    // Every object goes home; the blocks get the piece mark, everything else loses it.
    void Reset() const;
    // Starts dragging the block under the screen point; false when there is none.
    bool Grab(int x, int y);
    // The dragged block follows the pointer; true when "BLOCK_1" was stopped at its exit.
    bool Follow(int x, int y);
    // Ends the drag; "slide" plays when the pointer went more than 20 pixels along either axis.
    void Release(int x, int y);

private:
    PuzzleFrame& mFrame;
    SlideLimits mLimits;
    Tesk::SceneObject* mKey;
    Tesk::SceneObject* mDragged = nullptr;
    bool mHorizontal = false;
    int mLastX = 0;
    int mLastY = 0;
    int mPressX = 0;
    int mPressY = 0;
    int mLower = 0;
    int mUpper = 0;

    void NarrowByOtherBlocks();
};
