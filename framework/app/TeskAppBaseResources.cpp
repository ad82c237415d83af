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
    PopupA(mResourceManager->GetErrorText());
    if (exitNow)
        DoExit(0);
}

} // namespace Tesk
