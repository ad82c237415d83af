/*
 * Turns a result code into text through a switch generated from the result list.
 */
#include "DirectXErrors.h"

#include "TextHelpers.h"

namespace Tesk
{

std::string DirectXErrorName(HRESULT value)
{
    switch (value)
    {
// Each code may appear once in the list, since duplicate case labels do not compile.
#define TESK_RESULT_NAME(name, code)                                                                         \
    case code:                                                                                               \
        return #name;
        TESK_DIRECTX_RESULTS(TESK_RESULT_NAME)
#undef TESK_RESULT_NAME
    default:
        return FormatString("%x", static_cast<unsigned>(value));
    }
}

} // namespace Tesk
