// Developer keys and overlays, built with their own issue; until then no key is taken and no
// overlay is drawn.
#include "TeskAppBase.h"

namespace Tesk
{

bool TeskAppBase::DebugKeyDown(int)
{
    return false;
}

void TeskAppBase::DrawFpsOverlay() {}
void TeskAppBase::DrawMouseOverlay(int, int) {}
void TeskAppBase::DrawDemoTimeOverlay() {}

} // namespace Tesk
