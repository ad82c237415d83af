/*
 * Moves one block at a time along its long axis. Grab fixes a range for the drag, taken from the
 * board's limits and narrowed by the blocks in the way; Follow clamps the block to that range as
 * the pointer moves, and Release forgets the block. Positions are block centres, so edges are
 * worked out with half the frame size. The range is computed once per grab, which is enough
 * because Follow moves no other block.
 */
#include "SlidingBlocks.h"

#include "KivFile.h"
#include "PuzzleFrame.h"
#include "SceneObject.h"
#include "SceneText.h"

#include <cstdlib>

namespace
{

struct Size
{
    int width;
    int height;
};

Size FrameSize(const Tesk::KivFile& scene, const Tesk::SceneObject& object)
{
    return {scene.GetFrameWidth(object.mFrame), scene.GetFrameHeight(object.mFrame)};
}

} // namespace

BlockSlider::BlockSlider(PuzzleFrame& frame, const SlideLimits& limits)
    : mFrame(frame), mLimits(limits), mKey(frame.Require("BLOCK_1"))
{
}

// const covers the slider's own fields; the scene's objects are still written. Grab and
// NarrowByOtherBlocks go by the mark set here, not by the name.
void BlockSlider::Reset() const
{
    Tesk::KivFile* scene = mFrame.Scene();
    for (unsigned i = 0; i < scene->mObjects.size(); ++i)
    {
        Tesk::SceneObject& object = *scene->mObjects[i];
        object.mX = object.mHomeX;
        object.mY = object.mHomeY;
        object.mPuzzlePiece = Tesk::SceneText::StartsWithNoCase(scene->GetObjectName(i), "BLOCK") ? 1 : 0;
    }
}

bool BlockSlider::Grab(int x, int y)
{
    int index = mFrame.HitTest(x, y);
    Tesk::KivFile* scene = mFrame.Scene();
    if (index < 0 || !scene->mObjects[static_cast<std::size_t>(index)]->mPuzzlePiece)
        return false;
    mDragged = scene->mObjects[static_cast<std::size_t>(index)].get();
    mLastX = mPressX = x;
    mLastY = mPressY = y;
    Size size = FrameSize(*scene, *mDragged);
    // A square block counts as vertical.
    mHorizontal = size.width > size.height;
    if (mHorizontal)
    {
        mLower = mLimits.horizontalLower;
        // The key block gets its own far limit, which Follow later compares with mUpper to
        // recognise the exit.
        mUpper = mDragged == mKey ? mLimits.exitUpper : mLimits.horizontalUpper;
    }
    else
    {
        mLower = mLimits.verticalLower;
        mUpper = mLimits.verticalUpper;
    }
    NarrowByOtherBlocks();
    return true;
}

void BlockSlider::NarrowByOtherBlocks()
{
    Tesk::KivFile* scene = mFrame.Scene();
    Size own = FrameSize(*scene, *mDragged);
    // Along the slide axis (a) and across it (b).
    float ownA = mHorizontal ? mDragged->mX : mDragged->mY;
    float ownB = mHorizontal ? mDragged->mY : mDragged->mX;
    auto ownHalfB = static_cast<float>((mHorizontal ? own.height : own.width) / 2);
    for (const auto& object : scene->mObjects)
    {
        if (object.get() == mDragged || !object->mPuzzlePiece)
            continue;
        Size other = FrameSize(*scene, *object);
        float otherA = mHorizontal ? object->mX : object->mY;
        float otherB = mHorizontal ? object->mY : object->mX;
        auto otherHalfA = static_cast<float>((mHorizontal ? other.width : other.height) / 2);
        auto otherHalfB = static_cast<float>((mHorizontal ? other.height : other.width) / 2);
        // The other block's band is shrunk by 6 pixels a side: blocks that only touch pass.
        auto bandLow = static_cast<int>(otherB - otherHalfB + 6);
        auto bandHigh = static_cast<int>(otherB + otherHalfB - 6);
        // At y 100 and 50 high, a dragged block covers 75 to 125; a neighbour of the same height
        // at y 150 has the band 131 to 169 and is ignored, where its unshrunk 125 would have made
        // it an obstacle.
        if (bandLow > static_cast<int>(ownB + ownHalfB) || bandHigh < static_cast<int>(ownB - ownHalfB))
            continue;
        if (otherA > ownA)
        {
            // A block centred at 300 and 100 wide gives the edge 250; the smallest such edge wins.
            auto edge = static_cast<int>(otherA - otherHalfA);
            if (edge < mUpper)
                mUpper = edge;
        }
        else if (otherA < ownA)
        {
            auto edge = static_cast<int>(otherA + otherHalfA);
            if (edge > mLower)
                mLower = edge;
        }
    }
}

bool BlockSlider::Follow(int x, int y)
{
    if (mDragged == nullptr)
        return false;
    Size size = FrameSize(*mFrame.Scene(), *mDragged);
    auto half = static_cast<float>((mHorizontal ? size.width : size.height) / 2);
    float& position = mHorizontal ? mDragged->mX : mDragged->mY;
    position += static_cast<float>(mHorizontal ? x - mLastX : y - mLastY);
    // Updated even when the block is held at a limit, so that it moves back as soon as the pointer
    // turns round.
    mLastX = x;
    mLastY = y;
    if (position - half < static_cast<float>(mLower))
        position = static_cast<float>(mLower) + half;
    if (position + half > static_cast<float>(mUpper))
    {
        position = static_cast<float>(mUpper) - half;
        // mUpper still equals exitUpper only if no block lowered it, so a key block stopped by
        // another block does not count as out.
        return mHorizontal && mDragged == mKey && mUpper == mLimits.exitUpper;
    }
    return false;
}

void BlockSlider::Release(int x, int y)
{
    if (mDragged == nullptr)
        return;
    mDragged = nullptr;
    // Measured from press to release, not along the path: a drag that returns to its start stays
    // silent.
    if (std::abs(x - mPressX) > 20 || std::abs(y - mPressY) > 20)
        mFrame.PlaySound("slide");
}
