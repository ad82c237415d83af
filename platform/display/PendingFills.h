#pragma once
// Solid fills of a 32-bit surface's areas not yet written: a later draw that covers an area whole
// makes its fill unneeded, and everything else that reaches the pixels writes it first.

#include "DirectDrawTypes.h"

#include <cstdint>
#include <vector>

namespace Platform
{

class PendingFills
{
public:
    bool Empty() const { return mFills.empty(); }
    // Each takes the surface's pixels (32-bit, pitch bytes a row), for the fills it writes: those
    // the area asks for, and all when they come in too many pieces.

    // The area (non-empty) is to hold value; it replaces what was pending there.
    void Add(const RECT& area, uint32_t value, uint8_t* pixels, int pitch);
    // What is pending inside the area is left unwritten: its pixels are being drawn whole.
    void Drop(const RECT& area, uint8_t* pixels, int pitch);
    // Writes what is pending inside the area.
    void Complete(const RECT& area, uint8_t* pixels, int pitch);

private:
    struct Fill
    {
        RECT area;
        uint32_t value;
    };
    // Replaces the fills by what is left of them outside the area; `write` first gets each part
    // inside it.
    template <typename Writer> void Remove(const RECT& area, Writer write);
    void WriteFill(const RECT& area, uint32_t value, uint8_t* pixels, int pitch) const;
    void Bound(uint8_t* pixels, int pitch);

    std::vector<Fill> mFills; // disjoint
    std::vector<Fill> mScratch;
};

} // namespace Platform
