// The resource manifest and its error popup, built with the resource manager's issue; until then
// there is no manifest to load and no resource error to show.
#include "TeskAppBase.h"

namespace Tesk
{

void TeskAppBase::LoadResourceManifest() {}

void TeskAppBase::ShowResourceError(bool exitNow)
{
    if (exitNow)
        DoExit(0);
}

} // namespace Tesk
