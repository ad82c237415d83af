// The resource manifest and the resource error popup.
#include "TeskAppBase.h"

#include "ResourceManager.h"

namespace Tesk
{

void TeskAppBase::LoadResourceManifest()
{
    if (!mResourceManager->ParseResourcesFile("properties\\resources.xml"))
        ShowResourceError(true);
}

void TeskAppBase::ShowResourceError(bool exitNow)
{
    // A fatal error must not end the process as a success: callers and scripts see the code.
    if (exitNow)
        EndWithFatalError(mResourceManager->GetErrorText());
    PopupA(mResourceManager->GetErrorText());
}

} // namespace Tesk
