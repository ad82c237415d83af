#pragma once

#include "DoubleRect.h"
#include "Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tesk
{

class Graphics;
class Image;
class MemoryImage;

// A smooth stretch onto the 2D screen, drawn as the screen draws one (the stretched part made in
// a picture of its own, then blended with the tint), with that picture kept while the stretch
// stays the same: a band that moves a pixel every few frames is stretched again only then.
class KeptStretch
{
public:
    // Draws source stretched to dest (in g's coordinates) as g.DrawImageStretched does, with the
    // kept picture where g draws onto such a screen and the source holds its pixels as words.
    void Draw(Graphics& g, Image* source, const Rect& dest);

private:
    std::unique_ptr<MemoryImage> mPicture;
    // What the kept picture was made from: the source's pixels (compared, not its address: a
    // new picture may take the place of a freed one), its width and the part of it stretched.
    std::vector<std::uint32_t> mSourceBits;
    int mSourceWidth = 0;
    DoubleRect mSourcePart;

    // False, drawing nothing, where the stretch cannot be drawn from a kept picture.
    bool DrawKept(Graphics& g, MemoryImage& source, const Rect& dest);
    bool Holds(const MemoryImage& source, const DoubleRect& part, const Rect& shown) const;
};

} // namespace Tesk
