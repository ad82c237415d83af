/*
 * Keeps the one clipboard pointer that edit fields share, null until set, never freed here.
 */
#include "EditClipboard.h"

namespace Tesk
{

namespace
{

EditClipboard* gEditClipboard = nullptr;

} // namespace

EditClipboard* GetEditClipboard()
{
    return gEditClipboard;
}

void SetEditClipboard(EditClipboard* clipboard)
{
    gEditClipboard = clipboard;
}

} // namespace Tesk
