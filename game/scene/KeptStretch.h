#pragma once

#include "DoubleRect.h"
#include "Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tesk
{

class Graphics;
class MemoryImage;

// A smooth stretch onto the 2D screen, drawn as the screen draws one (the stretched part made in
// a picture of its own, then blended with the tint), with that picture kept while the stretch
// stays the same: a band that moves a pixel every few frames is stretched again only then.
class KeptStretch
{
public:
    // Draws source stretched to dest (in g's coordinates) and returns true when g draws onto a
    // screen that makes its smooth stretches that way and the source holds its pixels as words;
    // otherwise draws nothing and returns false.
    bool Draw(Graphics& g, MemoryImage& source, const Rect& dest);

private:
    std::unique_ptr<MemoryImage> mPicture;
    // What the kept picture was made from: the source's pixels (compared, not its address: a
    // new picture may take the place of a freed one), its width and the part of it stretched.
    std::vector<std::uint32_t> mSourceBits;
    int mSourceWidth = 0;
    DoubleRect mSourcePart;

    bool Holds(const MemoryImage& source, const DoubleRect& part, const Rect& shown) const;
};

} // namespace Tesk
