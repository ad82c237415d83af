/*
 * Holds one replaceable hook that answers modal dialogs; an empty hook turns this off, and result
 * is then left untouched.
 */
#include "ModalHook.h"

#include <utility>

namespace Tesk
{

namespace
{

ModalHook gModalHook;

} // namespace

void SetModalHook(ModalHook hook)
{
    gModalHook = std::move(hook);
}

bool AnswerFromModalHook(const std::string& kind, const std::string& text, int& result)
{
    if (!gModalHook)
        return false;
    result = gModalHook(kind, text);
    return true;
}

} // namespace Tesk
