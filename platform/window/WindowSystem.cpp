/*
 * Holds the pointer to the installed backend that GetWindowSystem serves, plus two stateless
 * helpers: the unattended answer of a message box and wide text to UTF-8.
 */
#include "WindowSystem.h"

#include "Cp1252.h"
#include "HeadlessWindowSystem.h"

namespace Platform
{

namespace
{

WindowSystem* gInstalled = nullptr;

} // namespace

WindowSystem& GetWindowSystem()
{
    if (gInstalled != nullptr)
        return *gInstalled;
    static HeadlessWindowSystem fallback;
    return fallback;
}

void SetWindowSystem(WindowSystem* system)
{
    gInstalled = system;
}

int DefaultMessageBoxAnswer(int type)
{
    // Rows follow the MB_ type numbers 0 to 5; two-button rows repeat their first button in the
    // third column. Type 0x104 picks row 4, column 1: IDNO.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDOK}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDYES},   {IDRETRY, IDCANCEL, IDRETRY},
    };
    int buttons = type & MB_TYPEMASK;
    if (buttons > MB_RETRYCANCEL)
        buttons = MB_OK;
    // A default button the box does not have falls back to its first button.
    int index = (type & MB_DEFMASK) >> 8;
    if (index > 2)
        index = 0;
    return kButtons[buttons][index];
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wide : text)
    {
        // wchar_t can be 32 bits wide; only the low 16 count.
        uint32_t c = static_cast<uint32_t>(wide) & 0xFFFF;
        AppendUtf8(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c, out);
    }
    return out;
}

} // namespace Platform
