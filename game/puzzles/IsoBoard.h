#pragma once

#include <vector>

class PuzzleFrame;

namespace Tesk
{
class Graphics;
class KivFile;
class SceneObject;
} // namespace Tesk

// An isometric board of square cells, row-major (cell = column + row x width), whose layout is
// read from small map pictures of the scene: one map pixel per cell.
class IsoGrid
{
public:
    // Larger maps are refused: the cells are allocated from the map's size.
    static constexpr int kMaxSide = 128;

    IsoGrid(int cellWidth, int cellHeight, int originX, int originY);

    // Takes the size of map's current frame; false (grid left empty) when the map has no frame or
    // is larger than kMaxSide on a side.
    bool Resize(const Tesk::KivFile& scene, const Tesk::SceneObject& map);
    // Resize, also refusing a map of fewer than minCells cells; a refusal is logged as one line
    // that begins with what (the puzzle and its map).
    bool Fit(PuzzleFrame& frame, const Tesk::SceneObject& map, int minCells, const char* what);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Count() const { return mWidth * mHeight; }
    int Column(int cell) const { return cell % mWidth; }
    int Row(int cell) const { return cell / mWidth; }
    bool Contains(int cell) const { return cell >= 0 && cell < Count(); }

    // Directions: 0 column - 1, 1 row - 1, 2 column + 1, 3 row + 1. -1 off the grid.
    int Neighbour(int cell, int direction) const;
    // The cell's anchor point in scene coordinates.
    int AnchorX(int cell) const { return AnchorX(Column(cell), Row(cell)); }
    int AnchorY(int cell) const { return AnchorY(Column(cell), Row(cell)); }
    int AnchorX(int column, int row) const;
    int AnchorY(int column, int row) const;
    // Every cell by increasing column + row, then increasing row: back to front.
    const std::vector<int>& DiagonalOrder() const { return mDiagonal; }

    // The map marks the cell: the blue of its pixel (column, row) is above 128; off its frame it
    // does not.
    static bool Marked(const Tesk::KivFile& scene, const Tesk::SceneObject& map, int column, int row);

private:
    int mCellWidth;
    int mCellHeight;
    int mOriginX;
    int mOriginY;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<int> mDiagonal;
};

// A step between two cells: drawn in the source cell's turn during its first half and in the
// destination's turn after, at the point between their anchors.
struct IsoStep
{
    int source = -1;
    int destination = -1;
    // 1 at the start of the step, down to 0.
    float progress = 0;

    bool Moving() const { return progress > 0 && destination >= 0; }
    // The moving thing is drawn in this cell's turn.
    bool DrawnAt(int cell) const;
    float X(const IsoGrid& grid) const;
    float Y(const IsoGrid& grid) const;
};

// The figure that walks a board: walk frame k (0..2) of facing f (0..3) is the scene object
// "WALK<k>_<f>"; walk frame 2 is the figure standing.
class WalkFigure
{
public:
    // Looks the twelve frames up; a missing one makes the puzzle inert.
    void Require(PuzzleFrame& frame);
    void Hide() const;
    // Feet at the anchor (x, y): standing still, or in a step with the cross-fade of frames 0 and
    // 1; frame 2 fades in over the last fifth of the step when settle is true.
    void Draw(Tesk::Graphics* g, Tesk::KivFile* scene, float x, float y, int facing, float progress,
              bool settle) const;

private:
    Tesk::SceneObject* mFrames[3][4] = {};
};

// Places a scene object's centre at (x, y) and draws it on its scene's sheet.
void DrawObjectAt(Tesk::Graphics* g, Tesk::KivFile* scene, Tesk::SceneObject* object, float x, float y);
// The height of the object's current frame.
int FrameHeight(const Tesk::KivFile& scene, const Tesk::SceneObject& object);
