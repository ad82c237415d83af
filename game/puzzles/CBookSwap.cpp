/*
 * Mirrors the row of five at the start, book 3 staying in the middle, and on a skip returns each
 * book to its home x before the base class's own skip runs.
 */
#include "CBookSwap.h"

#include "SceneObject.h"

CBookSwap::CBookSwap(Tesk::KivFile* scene, PuzzleHost& host)
    : SwapRow(scene, host, {"CBookSwap", 5, ExchangedProperty::X, "book", "CE_BOOK_SWAP_INSTRUCTIONS"})
{
    if (mFrame.IsInert())
        return;
    ExchangePieces(1, 5);
    ExchangePieces(2, 4);
}

bool CBookSwap::Skip()
{
    if (!mFrame.IsInert())
        for (Tesk::SceneObject* book : mPieces)
        {
            book->mX = book->mHomeX;
            book->InvalidateQuad();
        }
    return SwapRow::Skip();
}
