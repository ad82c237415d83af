/*
 * Runs a puzzle in which two clicked pieces exchange one property until each piece has its home
 * value again. MouseDown drives it: a first pick is highlighted, a second leads to the exchange,
 * and the same Highlight call that dims the row reports whether it is solved. Once mSolved is set,
 * clicks and skipping are refused.
 */
#include "SwapRow.h"

#include "KivFile.h"
#include "PuzzleKind.h"

#include <string>

SwapRow::SwapRow(Tesk::KivFile* scene, PuzzleHost& host, const Setup& setup)
    : CEventListener(kPuzzleGeneric, scene), mFrame(setup.className, scene, host), mSetup(setup)
{
    for (int i = 1; i <= setup.pieceCount; ++i)
        mPieces.push_back(mFrame.Require(std::to_string(i).c_str()));
    if (mFrame.IsInert())
        return;
    // Dereferences each entry of mPieces, so it has to come after the inert check.
    Highlight(-1);
}

bool SwapRow::Highlight(int selectedPiece)
{
    bool allHome = true;
    for (int i = 0; i < mSetup.pieceCount; ++i)
    {
        Tesk::SceneObject& piece = *mPieces[static_cast<std::size_t>(i)];
        float home = mSetup.property == ExchangedProperty::Y ? piece.mHomeY : piece.mHomeX;
        float now = mSetup.property == ExchangedProperty::Y ? piece.mY : piece.mX;
        if (static_cast<int>(home) != static_cast<int>(now))
            allHome = false;
        int level = i == selectedPiece ? 255 : 128;
        piece.mRed = level;
        piece.mGreen = level;
        piece.mBlue = level;
    }
    return allHome;
}

void SwapRow::ExchangePieces(int a, int b)
{
    // Callers pass numbers from 1 to pieceCount on a puzzle that is not inert; mSolved is not
    // worked out again here.
    ExchangeProperty(*mPieces[static_cast<std::size_t>(a - 1)], *mPieces[static_cast<std::size_t>(b - 1)],
                     mSetup.property);
}

void SwapRow::Update(float)
{
    mFrame.BeginUpdate();
}

void SwapRow::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert() || IsLocked())
        return;
    int index = mFrame.HitTest(x, y);
    if (index < 0)
        return;
    // The first character alone decides: with 5 pieces, names starting with '1' to '5' pass.
    char digit = mScene->GetObjectName(static_cast<unsigned>(index))[0];
    if (digit < '1' || digit >= '1' + mSetup.pieceCount)
        return;
    mFrame.PlaySound(mSetup.sound);
    int first = -1;
    if (!mPick.Click(index, first))
    {
        Highlight(digit - '1');
        return;
    }
    // mPick works with scene indexes, not piece numbers, hence mObjects here instead of
    // ExchangePieces.
    ExchangeProperty(*mScene->mObjects[static_cast<std::size_t>(first)],
                     *mScene->mObjects[static_cast<std::size_t>(index)], mSetup.property);
    mSolved = Highlight(-1);
    if (mSolved)
        mFrame.FireScreenHandler("SOLVED");
}

bool SwapRow::CanSkip()
{
    return !mSolved && !mFrame.IsInert() && !IsLocked();
}

bool SwapRow::Skip()
{
    // Closes the puzzle to further clicks without firing "SOLVED", which MouseDown does.
    mSolved = true;
    return false;
}

std::string SwapRow::GetInstructions()
{
    return CanSkip() ? mFrame.GetString(mSetup.instructionsId) : std::string();
}
