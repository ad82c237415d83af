/*
 * Moves a bullet and the pieces nested around it through a grid of slots, one slot for each mouse
 * stroke. Stroke changes the slots in mPieces at once, and PositionPieces then lets the scene's
 * objects glide there. An invalid move is carried out as well, and Update takes it back when
 * mUndoTimer runs out. Update also finds the solution, once the pieces rest and the key pieces
 * share a slot, and fires "SOLVED" after a delay. A reset copies mStart over mPieces.
 */
#include "CLockPuzzle.h"

#include "KivFile.h"
#include "PuzzleKind.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"

#include <algorithm>

namespace
{

struct StartingPiece
{
    const char* name;
    int column;
    int row;
    int opening;
    int size;
    bool key;
};

// The bullet must come first, as mStart.front() and mPieces.front() stand for it. Sizes must not
// fall along a table, because FindPieceAt returns the first match and Stroke walks a nest from
// small to big with it.
const StartingPiece kVariant0[] = {
    {"BULLET", 1, 1, -1, 0, true}, {"SMALL_0", 2, 1, 270, 1, true}, {"BIG_0", 0, 1, 0, 2, true}};
const StartingPiece kVariant1[] = {{"BULLET", 0, 0, -1, 0, true},
                                   {"SMALL_0", 0, 2, 0, 1, true},
                                   {"BIG_0", 1, 1, 0, 2, true},
                                   {"BIG_270", 2, 0, 270, 2, false}};

// Columns 0, 1 and 2 give 228, 320 and 412; SlotY gives 139, 230 and 321 for its rows.
float SlotX(int column)
{
    return static_cast<float>(column * 92 + 228);
}

float SlotY(int row)
{
    return static_cast<float>(row * 91 + 139);
}

} // namespace

CLockPuzzle::CLockPuzzle(Tesk::KivFile* scene, PuzzleHost& host, int variant)
    : CEventListener(kPuzzleLock, scene), mFrame("CLockPuzzle", scene, host),
      mVariant(variant == 1 ? 1u : 0u), mButton(mFrame), mBulletHole(mFrame.Find("BULLET_HOLE"))
{
    // Generic because the two tables differ in length and therefore in type.
    auto addPieces = [this](const auto& table) {
        for (const StartingPiece& start : table)
        {
            LockPiece piece;
            piece.object = mFrame.Require(start.name);
            piece.column = piece.savedColumn = start.column;
            piece.row = piece.savedRow = start.row;
            piece.opening = start.opening;
            piece.size = start.size;
            piece.key = start.key ? 1 : 0;
            mStart.push_back(piece);
        }
    };
    if (mVariant == 0)
        addPieces(kVariant0);
    else
        addPieces(kVariant1);
    if (mFrame.IsInert())
        return;
    Layout();
    PositionPieces(true);
}

bool CLockPuzzle::Live() const
{
    // The inert test comes first, so the bullet's object is not touched in an inert puzzle.
    return !mFrame.IsInert() && !mStart.front().object->IsPassive();
}

bool CLockPuzzle::Gliding(const LockPiece& piece) const
{
    return (piece.object->mFlags & Tesk::FLAG_MOVING_HOME) != 0;
}

void CLockPuzzle::Layout()
{
    mPieces = mStart;
    if (!Live())
    {
        // While dormant, Update counts this down and calls Layout again, which rearms it if the
        // bullet is still passive. At 0.01 per unit of elapsed, that is a new try every 100 units.
        mDormantTimer = 1.0f;
        return;
    }
    // The puzzle draws its pieces itself.
    for (const auto& object : mScene->mObjects)
        object->mHidden = 1;
}

void CLockPuzzle::PositionPieces(bool instant)
{
    for (LockPiece& piece : mPieces)
    {
        Tesk::SceneObject* object = piece.object;
        object->mHomeX = SlotX(piece.column);
        object->mHomeY = SlotY(piece.row);
        if (instant)
        {
            object->mX = object->mHomeX;
            object->mY = object->mHomeY;
        }
        else
        {
            object->mFlags |= Tesk::FLAG_MOVING_HOME;
            object->mSteadyReturn = 1;
        }
    }
    // The scene may lack "BULLET_HOLE"; the pointer is null then.
    if (mBulletHole != nullptr)
    {
        const Tesk::SceneObject* bullet = mPieces.front().object;
        mBulletHole->mX = bullet->mX;
        mBulletHole->mY = bullet->mY;
        mBulletHole->mHomeX = bullet->mHomeX;
        mBulletHole->mHomeY = bullet->mHomeY;
    }
}

const LockPiece* CLockPuzzle::FindPieceAt(int column, int row, const LockPiece* after) const
{
    // Passing the last result as "after" gives the next bigger piece of the nest, and null ends
    // the walk.
    for (const LockPiece& piece : mPieces)
        if (piece.column == column && piece.row == row && (after == nullptr || piece.size > after->size))
            return &piece;
    return nullptr;
}

void CLockPuzzle::MouseDown(int x, int y, int)
{
    if (!Live())
        return;
    // Releasing the button does not drop the bullet, so it can be clicked and then stroked without
    // dragging. A second press drops it here and starts nothing else.
    if (mBulletHeld)
    {
        mBulletHeld = false;
        return;
    }
    if (mSolved)
        return;
    mButton.Press();
    mPressX = x;
    mPressY = y;
    const LockPiece& bullet = mPieces.front();
    // A press takes the bullet only where its picture gives a non-zero sample, and not during a
    // glide.
    if (!Gliding(bullet) && bullet.object->SamplePixel(mFrame.SceneX(x), mFrame.SceneY(y),
                                                       mScene->mSheet.get(), mScene, false) != 0)
        mBulletHeld = true;
}

void CLockPuzzle::MouseMove(int x, int y)
{
    if (!Live())
        return;
    if (!mBulletHeld)
        mButton.Track(x, y);
    if (mBulletHeld && !Gliding(mPieces.front()))
        Stroke(x - mPressX, y - mPressY);
}

void CLockPuzzle::Stroke(int dx, int dy)
{
    // The entry side a piece in the target must have open, and the side through which pieces
    // leave the moving nest.
    int stepColumn = 0;
    int stepRow = 0;
    int entry = 0;
    int exit = 0;
    // Horizontal movement is tested first, so a stroke of (35, 60) goes right. Moving right enters
    // a piece through its left side, 270, and leaves the nest through the right one, 90. At 30
    // pixels or less nothing happens and the bullet stays held.
    if (dx > 30)
        stepColumn = 1, entry = 270, exit = 90;
    else if (dx < -30)
        stepColumn = -1, entry = 90, exit = 270;
    else if (dy < -30)
        stepRow = -1, entry = 180, exit = 0;
    else if (dy > 30)
        stepRow = 1, entry = 0, exit = 180;
    else
        return;
    const int column = mPieces.front().column;
    const int row = mPieces.front().row;
    const int targetColumn = std::clamp(column + stepColumn, 0, 2);
    const int targetRow = std::clamp(row + stepRow, 0, 2);
    // At the edge the clamp gives the same slot: from column 2 a stroke to the right stays at 2.
    // The bullet remains held, so the stroke can still turn another way.
    if (targetColumn == column && targetRow == row)
        return;
    mFrame.PlaySound("SAFE_BUTTON");

    int largest = 0;
    for (const LockPiece& piece : mPieces)
        if (piece.column == column && piece.row == row)
            largest = std::max(largest, piece.size);
    const LockPiece* inTarget = FindPieceAt(targetColumn, targetRow, nullptr);
    // The piece in the target must open towards the nest and be bigger than its largest piece. In
    // variant 0, a first stroke right meets "SMALL_0", open at 270 and of size 1 against 0, and is
    // valid. A stroke left meets "BIG_0", which is big enough but open at 0 instead of 90, and is
    // undone.
    if (inTarget != nullptr && (inTarget->opening != entry || inTarget->size <= largest))
        mUndoTimer = 0.05f;

    // From the smallest piece outward; the outermost stays when it opens to the exit side.
    std::vector<std::size_t> moving;
    // The whole nest is listed before anything moves, because only the full list tells which piece
    // is outermost.
    for (const LockPiece* piece = FindPieceAt(column, row, nullptr); piece != nullptr;
         piece = FindPieceAt(column, row, piece))
        moving.push_back(static_cast<std::size_t>(piece - mPieces.data()));
    for (std::size_t i = 0; i < moving.size(); ++i)
    {
        LockPiece& piece = mPieces[moving[i]];
        // With the bullet inside "SMALL_0", open at 270, a stroke left takes the bullet out alone,
        // while a stroke up carries both. A lone bullet has opening -1, which equals no exit, so
        // it always moves.
        if (i + 1 == moving.size() && piece.opening == exit)
            continue;
        piece.savedColumn = column;
        piece.savedRow = row;
        piece.column = targetColumn;
        piece.row = targetRow;
    }
    PositionPieces(false);
    // Each slot needs a new press.
    mBulletHeld = false;
}

void CLockPuzzle::MouseUp(int, int, int)
{
    if (!Live())
        return;
    if (mButton.Release(false))
    {
        Layout();
        PositionPieces(true);
    }
}

void CLockPuzzle::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mFrame.IsInert())
        return;
    float dt = elapsed * 0.01f;
    if (mDormantTimer > 0)
    {
        mDormantTimer -= dt;
        if (mDormantTimer <= 0)
            Layout();
        return;
    }
    if (!Live())
        return;
    if (mUndoTimer > 0)
    {
        mUndoTimer -= dt;
        // This has to happen before the glide ends: once a piece rests, the loop below stores its
        // new slot as the saved one, and there would be nothing to go back to.
        if (mUndoTimer <= 0)
        {
            mUndoTimer = 0;
            for (LockPiece& piece : mPieces)
            {
                piece.column = piece.savedColumn;
                piece.row = piece.savedRow;
            }
            PositionPieces(false);
        }
    }
    if (!mSolved)
    {
        // Assumed solved until a gliding piece or a key piece in another slot disproves it. A move
        // waiting for its undo is still gliding and so does not count as a solution.
        mSolved = true;
        const LockPiece* firstKey = nullptr;
        for (LockPiece& piece : mPieces)
        {
            if (Gliding(piece))
                mSolved = false;
            else
            {
                piece.savedColumn = piece.column;
                piece.savedRow = piece.row;
            }
            if (!piece.key)
                continue;
            if (firstKey == nullptr)
                firstKey = &piece;
            else if (piece.column != firstKey->column || piece.row != firstKey->row)
                mSolved = false;
        }
        if (!mSolved)
            return;
    }
    float before = mSolvedTime;
    mSolvedTime += dt;
    // True only in the update that crosses 1.0, about 100 units of elapsed after solving, so the
    // handler fires once.
    if (before < 1.0f && mSolvedTime >= 1.0f)
        mFrame.FireScreenHandler("SOLVED");
}

void CLockPuzzle::Draw(Tesk::Graphics* g)
{
    if (!Live())
        return;
    // Array order is drawing order, so a bigger piece covers the smaller ones it holds.
    for (const LockPiece& piece : mPieces)
        piece.object->Draw(g, mScene->mSheet.get(), mScene);
}

void CLockPuzzle::DrawOverlay(Tesk::Graphics* g)
{
    if (Live())
        mButton.Draw(g, true, true);
}

std::string CLockPuzzle::GetInstructions()
{
    return Live() ? mFrame.GetString("LOCK_PUZZLE_INSTRUCTIONS") : std::string();
}
