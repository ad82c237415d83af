#include "PendingFills.h"

#include <algorithm>

namespace Platform
{

namespace
{

// Past this many pieces, fills are written rather than cut finer.
constexpr std::size_t kMostPieces = 16;

bool Nothing(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

RECT Overlap(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

} // namespace

template <typename Writer> void PendingFills::Remove(const RECT& area, Writer write)
{
    mScratch.clear();
    for (const Fill& fill : mFills)
    {
        const RECT inside = Overlap(fill.area, area);
        if (Nothing(inside))
        {
            mScratch.push_back(fill);
            continue;
        }
        write(inside, fill.value);
        const RECT& f = fill.area;
        const RECT parts[4] = {{f.left, f.top, f.right, inside.top},
                               {f.left, inside.bottom, f.right, f.bottom},
                               {f.left, inside.top, inside.left, inside.bottom},
                               {inside.right, inside.top, f.right, inside.bottom}};
        for (const RECT& part : parts)
            if (!Nothing(part))
                mScratch.push_back(Fill{part, fill.value});
    }
    mFills.swap(mScratch);
}

void PendingFills::WriteFill(const RECT& area, uint32_t value, uint8_t* pixels, int pitch) const
{
    for (int y = area.top; y < area.bottom; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
        std::fill(row + area.left, row + area.right, value);
    }
}

void PendingFills::Bound(uint8_t* pixels, int pitch)
{
    if (mFills.size() <= kMostPieces)
        return;
    for (const Fill& fill : mFills)
        WriteFill(fill.area, fill.value, pixels, pitch);
    mFills.clear();
}

void PendingFills::Add(const RECT& area, uint32_t value, uint8_t* pixels, int pitch)
{
    Remove(area, [](const RECT&, uint32_t) {});
    mFills.push_back(Fill{area, value});
    Bound(pixels, pitch);
}

void PendingFills::Drop(const RECT& area, uint8_t* pixels, int pitch)
{
    Remove(area, [](const RECT&, uint32_t) {});
    Bound(pixels, pitch);
}

void PendingFills::Complete(const RECT& area, uint8_t* pixels, int pitch)
{
    Remove(area, [&](const RECT& part, uint32_t value) { WriteFill(part, value, pixels, pitch); });
    Bound(pixels, pitch);
}

} // namespace Platform
