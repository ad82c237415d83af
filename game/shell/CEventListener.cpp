/*
 * Sets up a listener and supplies the default panel test, true from row 671 on an 800-row screen.
 */
#include "CEventListener.h"

#include "TeskAppBase.h"

namespace Tesk
{

CEventListener::CEventListener(int id, KivFile* scene) : mID(id), mScene(scene) {}

bool CEventListener::IsInBottomPanel(int y)
{
    return y > gTeskAppBase->mHeight - 130;
}

} // namespace Tesk
