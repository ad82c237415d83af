/*
 * Passes a cursor number from a widget through its manager to the application, if both exist.
 */
#include "AppCursor.h"

#include "TeskAppBase.h"
#include "WidgetManager.h"

namespace Tesk
{

void SetAppCursor(WidgetContainer* widget, int number)
{
    if (widget->mManager != nullptr && widget->mManager->mApp != nullptr)
        widget->mManager->mApp->SetCursor(number);
}

} // namespace Tesk
