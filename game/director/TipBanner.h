#pragma once

#include <string>

namespace Tesk
{

// The game screen's tip banner at the top of the screen, as the clue and suspect presentations
// use it.
class TipBanner
{
public:
    virtual ~TipBanner() = default;
    virtual void ShowTip(const std::string& text, float seconds) = 0;
};

} // namespace Tesk
