#pragma once

#include "CEventListener.h"
#include "PairExchange.h"
#include "PuzzleFrame.h"

#include <vector>

// A row of pieces "1" to "N" put back in order by exchanging one property of two clicked pieces;
// the picked piece is shown bright, every other one dimmed. The bar lock and the book shelf.
class SwapRow : public Tesk::CEventListener
{
public:
    struct Setup
    {
        const char* className;
        int pieceCount;
        ExchangedProperty property;
        const char* sound;
        const char* instructionsId;
    };

    SwapRow(Tesk::KivFile* scene, PuzzleHost& host, const Setup& setup);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

protected:
    PuzzleFrame mFrame;
    // Pieces by number - 1; all present unless the puzzle is inert.
    std::vector<Tesk::SceneObject*> mPieces;
    bool mSolved = false;

    // Input is refused while this holds.
    virtual bool IsLocked() const { return false; }
    // Only the piece of index selectedPiece is bright (-1: none); true when every piece has its
    // home value again, whole pixels compared.
    bool Highlight(int selectedPiece);
    // Exchanges pieces a and b (numbers from 1).
    void ExchangePieces(int a, int b);

private:
    Setup mSetup;
    PickTwo mPick;
};
