/*
 * Lays a map picture out as an isometric board and places moving things and a walking figure on
 * it. IsoGrid takes its size from the map through Resize or Fit, after which cell numbers turn
 * into columns, rows and anchor points. IsoStep blends between two of those anchors, and
 * WalkFigure draws its frames at a point the caller passes. Column and Row divide by the width, so
 * an empty grid must not be asked for them.
 */
#include "IsoBoard.h"

#include "HitTest.h"
#include "KivFile.h"
#include "PuzzleFrame.h"
#include "SceneObject.h"

#include <algorithm>
#include <string>

IsoGrid::IsoGrid(int cellWidth, int cellHeight, int originX, int originY)
    : mCellWidth(cellWidth), mCellHeight(cellHeight), mOriginX(originX), mOriginY(originY)
{
}

bool IsoGrid::Resize(const Tesk::KivFile& scene, const Tesk::SceneObject& map)
{
    int width = scene.GetFrameWidth(map.mFrame);
    int height = scene.GetFrameHeight(map.mFrame);
    bool fits = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    // A refused map zeroes both sides, so Count is 0, Contains rejects every cell and the loop
    // below adds nothing.
    mWidth = fits ? width : 0;
    mHeight = fits ? height : 0;
    mDiagonal.clear();
    // The bounds on row keep both row and column inside the map. A map 3 wide and 2 high gives the
    // order 0, 1, 3, 2, 4, 5.
    for (int diagonal = 0; diagonal < mWidth + mHeight - 1; ++diagonal)
        for (int row = std::max(0, diagonal - mWidth + 1); row <= std::min(diagonal, mHeight - 1); ++row)
            mDiagonal.push_back(diagonal - row + row * mWidth);
    return fits;
}

bool IsoGrid::Fit(PuzzleFrame& frame, const Tesk::SceneObject& map, int minCells, const char* what)
{
    // Resize must run first because Count reads the size it sets. A map that only has too few
    // cells leaves the grid sized although Fit returns false.
    if (Resize(*frame.Scene(), map) && Count() >= minCells)
        return true;
    frame.Host().LogLine(std::string(what) + " has fewer than " + std::to_string(minCells) +
                         " cells or is too large; the puzzle takes no input");
    return false;
}

int IsoGrid::Neighbour(int cell, int direction) const
{
    if (!Contains(cell))
        return -1;
    int column = Column(cell);
    int row = Row(cell);
    switch (direction)
    {
    case 0:
        // Without the edge test, cell - 1 from column 0 would land on the last column of the row
        // above.
        return column > 0 ? cell - 1 : -1;
    case 1:
        return row > 0 ? cell - mWidth : -1;
    case 2:
        return column < mWidth - 1 ? cell + 1 : -1;
    case 3:
        return row < mHeight - 1 ? cell + mWidth : -1;
    default:
        return -1;
    }
}

int IsoGrid::AnchorX(int column, int row) const
{
    // With 60 x 30 cells and the origin at 0, column 2, row 1 lies at x = 60 - 30 = 30 and, in
    // AnchorY, at y = 30 + 15 = 45.
    return mCellWidth * column / 2 - mCellWidth * row / 2 + mOriginX;
}

int IsoGrid::AnchorY(int column, int row) const
{
    return mCellHeight * column / 2 + mCellHeight * row / 2 + mOriginY;
}

bool IsoGrid::Marked(const Tesk::KivFile& scene, const Tesk::SceneObject& map, int column, int row)
{
    int pixel = Tesk::SampleFramePixel(map.mFrame, column, row, scene.mSheet.get(), &scene, true);
    return (pixel & 0xFF) > 128;
}

bool IsoStep::DrawnAt(int cell) const
{
    // At exactly 0.5 the destination has the turn, so the two cells never both draw the thing.
    return progress > 0.5f ? cell == source : cell == destination;
}

float IsoStep::X(const IsoGrid& grid) const
{
    float from = static_cast<float>(grid.AnchorX(source));
    // Since progress runs down, the blend uses 1 - progress: from 100 to 130 at progress 0.25
    // gives 100 + 30 x 0.75 = 122.5.
    return from + (static_cast<float>(grid.AnchorX(destination)) - from) * (1 - progress);
}

float IsoStep::Y(const IsoGrid& grid) const
{
    float from = static_cast<float>(grid.AnchorY(source));
    return from + (static_cast<float>(grid.AnchorY(destination)) - from) * (1 - progress);
}

void WalkFigure::Require(PuzzleFrame& frame)
{
    for (int k = 0; k < 3; ++k)
        for (int facing = 0; facing < 4; ++facing)
            mFrames[k][facing] =
                frame.Require(("WALK" + std::to_string(k) + "_" + std::to_string(facing)).c_str());
}

void WalkFigure::Hide() const
{
    for (const auto& frames : mFrames)
        for (Tesk::SceneObject* object : frames)
            object->mHidden = 1;
}

void WalkFigure::Draw(Tesk::Graphics* g, Tesk::KivFile* scene, float x, float y, int facing, float progress,
                      bool settle) const
{
    // Keeps the index within the four facings: 4 becomes 0.
    facing &= 3;
    // Objects are placed by their centre, so the figure is raised by half a frame's height and 10
    // more. Frame 0 sets the height for all three frames, which keeps them on one centre.
    float feet = y - static_cast<float>(FrameHeight(*scene, *mFrames[0][facing]) / 2) - 10;
    Tesk::SceneObject* still = mFrames[2][facing];
    if (progress <= 0)
    {
        still->mAlpha = 255;
        DrawObjectAt(g, scene, still, x, feet);
        return;
    }
    // Frame 0 fades in while frame 1 fades out. At progress 0.5 their alphas are 153 and 1.2 x 102
    // = 122.4; from about 0.17 down, frame 0 is opaque and frame 1 is gone.
    float first = std::min(255.0f, 1.2f * 255.0f * (1 - progress));
    mFrames[0][facing]->mAlpha = first;
    DrawObjectAt(g, scene, mFrames[0][facing], x, feet);
    mFrames[1][facing]->mAlpha = std::min(255.0f, 1.2f * (255.0f - first));
    DrawObjectAt(g, scene, mFrames[1][facing], x, feet);
    if (settle && progress < 0.2f)
    {
        // Rises from 153 near progress 0.2 towards 255 at 0, the alpha of the standing figure
        // above, so the arrival shows no jump.
        still->mAlpha = 255.0f - 510.0f * progress;
        DrawObjectAt(g, scene, still, x, feet);
    }
}

void DrawObjectAt(Tesk::Graphics* g, Tesk::KivFile* scene, Tesk::SceneObject* object, float x, float y)
{
    // The old position has to be compared before it is overwritten; an object that did not move
    // keeps its quad.
    if (object->mX != x || object->mY != y)
        object->InvalidateQuad();
    object->mX = x;
    object->mY = y;
    object->Draw(g, scene->mSheet.get(), scene);
}

int FrameHeight(const Tesk::KivFile& scene, const Tesk::SceneObject& object)
{
    return scene.GetFrameHeight(object.mFrame);
}
