#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"
#include "ResetButton.h"

#include <cstdint>
#include <vector>

struct LockPiece
{
    Tesk::SceneObject* object = nullptr;
    // The slot, 0..2 each.
    std::int32_t column = 0;
    std::int32_t row = 0;
    // Where an invalid move sends the piece back.
    std::int32_t savedColumn = 0;
    std::int32_t savedRow = 0;
    // The open side: -1 none, 0 top, 90 right, 180 bottom, 270 left.
    std::int32_t opening = -1;
    // 0 the bullet, 1 small, 2 big.
    std::int32_t size = 0;
    // Must end in the slot of the other key pieces.
    std::uint8_t key = 0;
};

// Pieces of three sizes in a 3 x 3 grid of slots; a smaller piece enters a bigger one through its
// open side and a nest travels together. The player strokes the bullet one slot at a time until
// every key piece rests in one slot. Dormant while the scene's "BULLET" is passive.
class CLockPuzzle : public Tesk::CEventListener
{
public:
    // variant 0 is "lock1", 1 "lock2".
    CLockPuzzle(Tesk::KivFile* scene, PuzzleHost& host, int variant);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void DrawOverlay(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return Live(); }
    std::string GetInstructions() override;
    int GetInstructionsOffset() override { return -20; }

    const std::vector<LockPiece>& Pieces() const { return mPieces; }

private:
    PuzzleFrame mFrame;
    int mPressX = -1;
    int mPressY = -1;
    bool mSolved = false;
    unsigned mVariant;
    float mSolvedTime = 0;
    float mUndoTimer = 0;
    bool mBulletHeld = false;
    float mDormantTimer = 0;
    std::vector<LockPiece> mPieces;
    // The variant's pieces in their starting slots.
    std::vector<LockPiece> mStart;
    ResetButton mButton;
    Tesk::SceneObject* mBulletHole;

    // Not inert and "BULLET" not passive.
    bool Live() const;
    bool Gliding(const LockPiece& piece) const;
    void Layout();
    void PositionPieces(bool instant);
    // The first piece in array order on the slot (larger than after, when given); null for none.
    const LockPiece* FindPieceAt(int column, int row, const LockPiece* after) const;
    void Stroke(int dx, int dy);
};
