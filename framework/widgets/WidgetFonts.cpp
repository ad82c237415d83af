#include "WidgetFonts.h"

namespace Tesk
{

// No system font type exists in this build yet: widgets without a font draw their shapes and
// pictures but no text.
Font* CreateWidgetFont(TeskAppBase*, int, int)
{
    return nullptr;
}

} // namespace Tesk
