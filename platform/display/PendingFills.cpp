/*
 * Keeps the list of areas whose pixels are still owed to a surface, and settles them by writing,
 * dropping or handing them over. Adding, dropping, completing and taking all go through Remove,
 * which cuts the pieces around an area and so keeps them disjoint, and then through Bound, which
 * limits their number. Because no two pieces overlap, they can be written in any order and their
 * sizes can simply be added.
 */
#include "PendingFills.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Platform
{

namespace
{

// Past this many pieces, they are written rather than cut finer.
constexpr std::size_t kMostPieces = 64;

bool Nothing(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// For rectangles that don't meet, the result is inverted, so callers test it with Nothing before
// using its size.
RECT Overlap(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

std::int64_t Size(const RECT& r)
{
    return static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top);
}

} // namespace

// The part must lie inside the piece's area. A copy's source moves with the corner: a part 3
// pixels right and 2 rows down, at a source pitch of 64, starts 2 * 64 + 4 * 3 = 140 bytes further
// on.
PendingPiece PendingPart(const PendingPiece& piece, const RECT& part)
{
    PendingPiece cut = piece;
    cut.area = part;
    if (piece.source != nullptr)
        cut.source = piece.source +
                     static_cast<std::ptrdiff_t>(part.top - piece.area.top) * piece.sourcePitch +
                     std::ptrdiff_t{4} * (part.left - piece.area.left);
    return cut;
}

void WritePending(const PendingPiece& piece, uint8_t* pixels, int pitch)
{
    const RECT& a = piece.area;
    for (int y = a.top; y < a.bottom; ++y)
    {
        // The target row counts from the surface's top, the source row from the area's top, since
        // source already points at the area's first pixel.
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch) + a.left;
        if (piece.source != nullptr)
            std::memcpy(row, piece.source + static_cast<std::ptrdiff_t>(y - a.top) * piece.sourcePitch,
                        static_cast<std::size_t>(a.right - a.left) * 4);
        else
            std::fill(row, row + (a.right - a.left), piece.value);
    }
}

void PendingFills::Sources(std::vector<const void*>& out) const
{
    out.clear();
    for (const PendingPiece& piece : mPieces)
        if (piece.source != nullptr && std::find(out.begin(), out.end(), piece.from) == out.end())
            out.push_back(piece.from);
}

bool PendingFills::CopiesGone()
{
    return std::exchange(mCopiesGone, false);
}

template <typename Inside> void PendingFills::Remove(const RECT& area, Inside inside)
{
    mScratch.clear();
    for (const PendingPiece& piece : mPieces)
    {
        const RECT overlap = Overlap(piece.area, area);
        if (Nothing(overlap))
        {
            mScratch.push_back(piece);
            continue;
        }
        // A copy that is only trimmed counts too, so the flag means that Sources may have changed,
        // not that it has.
        mCopiesGone = mCopiesGone || piece.source != nullptr;
        inside(PendingPart(piece, overlap));
        const RECT& f = piece.area;
        // Full-width strips above and below the overlap, then what is left beside it. Cutting
        // (2,3)-(5,6) out of (0,0)-(10,10) leaves 30 + 40 + 6 + 15 = 91 pixels, which with the 9
        // removed make 100.
        const RECT parts[4] = {{f.left, f.top, f.right, overlap.top},
                               {f.left, overlap.bottom, f.right, f.bottom},
                               {f.left, overlap.top, overlap.left, overlap.bottom},
                               {overlap.right, overlap.top, f.right, overlap.bottom}};
        for (const RECT& part : parts)
            if (!Nothing(part))
                mScratch.push_back(PendingPart(piece, part));
    }
    mPieces.swap(mScratch);
}

void PendingFills::Bound(uint8_t* pixels, int pitch)
{
    // One cut can turn a piece into four, so the check follows every Remove; the 65th piece causes
    // all to be written.
    if (mPieces.size() <= kMostPieces)
        return;
    for (const PendingPiece& piece : mPieces)
    {
        mCopiesGone = mCopiesGone || piece.source != nullptr;
        WritePending(piece, pixels, pitch);
    }
    mPieces.clear();
}

void PendingFills::Add(const PendingPiece& piece, uint8_t* pixels, int pitch)
{
    Remove(piece.area, [](const PendingPiece&) {});
    mPieces.push_back(piece);
    Bound(pixels, pitch);
}

void PendingFills::Drop(const RECT& area, uint8_t* pixels, int pitch)
{
    Remove(area, [](const PendingPiece&) {});
    Bound(pixels, pitch);
}

void PendingFills::Complete(const RECT& area, uint8_t* pixels, int pitch)
{
    Remove(area, [&](const PendingPiece& part) { WritePending(part, pixels, pitch); });
    Bound(pixels, pitch);
}

void PendingFills::CompleteFrom(const void* from, uint8_t* pixels, int pitch)
{
    // No Bound is needed here, as the list can only shrink.
    mScratch.clear();
    for (const PendingPiece& piece : mPieces)
        if (piece.source != nullptr && piece.from == from)
        {
            mCopiesGone = true;
            WritePending(piece, pixels, pitch);
        }
        else
            mScratch.push_back(piece);
    mPieces.swap(mScratch);
}

bool PendingFills::Take(const RECT& area, std::vector<PendingPiece>& taken, uint8_t* pixels, int pitch)
{
    std::int64_t covered = 0;
    for (const PendingPiece& piece : mPieces)
        if (const RECT overlap = Overlap(piece.area, area); !Nothing(overlap))
            covered += Size(overlap);
    // Equal sizes prove full coverage only because the pieces are disjoint. An empty area is never
    // taken.
    if (Nothing(area) || covered != Size(area))
    {
        Complete(area, pixels, pitch);
        return false;
    }
    Remove(area, [&](const PendingPiece& part) { taken.push_back(part); });
    Bound(pixels, pitch);
    return true;
}

} // namespace Platform
