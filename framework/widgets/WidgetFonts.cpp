/*
 * Allocates a new unstyled system font on each call, caching nothing.
 */
#include "WidgetFonts.h"

#include "SysFont.h"

namespace Tesk
{

Font* CreateWidgetFont(TeskAppBase* app, int pointSize, int charset)
{
    return new SysFont(app, "Arial Unicode MS", pointSize, charset, false, false, false);
}

} // namespace Tesk
