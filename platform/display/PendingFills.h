#pragma once
// Solid fills and copies into a 32-bit surface's areas not yet written: a later draw that covers
// an area whole makes them unneeded, a draw that blends over them whole can take their pixels as
// its own, and everything else that reaches the pixels writes them first.

#include "DirectDrawTypes.h"

#include <cstdint>
#include <vector>

namespace Platform
{

// An area to hold one pixel value, or, where source is set, the pixels from there: pixel (x, y)
// of the area is the word at source + (y - top) sourcePitch + 4 (x - left).
struct PendingPiece
{
    RECT area;
    uint32_t value;
    const uint8_t* source;
    int sourcePitch;
    const void* from; // whose pixels source points into
};

class PendingFills
{
public:
    bool Empty() const { return mPieces.empty(); }
    // Whose pixels the waiting copies read, each once, in `out`.
    void Sources(std::vector<const void*>& out) const;
    // Whether a copy was cut or written since the last call.
    bool CopiesGone();

    // Each takes the surface's pixels (32-bit, pitch bytes a row), for the pieces it writes: those
    // the area asks for, and all when they come in too many pieces.

    // The piece's area (non-empty) is to hold what it says; it replaces what was pending there.
    void Add(const PendingPiece& piece, uint8_t* pixels, int pitch);
    // What is pending inside the area is left unwritten: its pixels are being drawn whole.
    void Drop(const RECT& area, uint8_t* pixels, int pitch);
    // Writes what is pending inside the area.
    void Complete(const RECT& area, uint8_t* pixels, int pitch);
    // Writes every piece copied from `from`.
    void CompleteFrom(const void* from, uint8_t* pixels, int pitch);
    // Where pieces cover the area whole, moves them (cut to it) to `taken`, whose taker writes them;
    // otherwise writes them, as Complete. Whether they were taken.
    bool Take(const RECT& area, std::vector<PendingPiece>& taken, uint8_t* pixels, int pitch);

private:
    // Replaces the pieces by what is left of them outside the area; `inside` first gets each part
    // inside it.
    template <typename Inside> void Remove(const RECT& area, Inside inside);
    void Bound(uint8_t* pixels, int pitch);

    std::vector<PendingPiece> mPieces; // disjoint
    std::vector<PendingPiece> mScratch;
    bool mCopiesGone = false;
};

// The piece cut to a part of its area.
PendingPiece PendingPart(const PendingPiece& piece, const RECT& part);

// Writes the piece into the pixels.
void WritePending(const PendingPiece& piece, uint8_t* pixels, int pitch);

} // namespace Platform
