#pragma once

#include "MemoryImage.h"

namespace Tesk
{

class DDInterface;

// The display image: a MemoryImage whose pixels the display back end may also keep in a
// surface of its own.
class DDImage : public MemoryImage
{
public:
    DDInterface* mDDInterface;

    explicit DDImage(DDInterface* display);
    ~DDImage() override;
};

} // namespace Tesk
