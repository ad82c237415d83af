#pragma once
// Names of keyboard keys and their virtual-key codes.

#include <string>

namespace Tesk
{

struct KeyNameRow
{
    char mName[12];
    int mCode;
};

constexpr int KEY_NAME_ROWS = 87;
extern const KeyNameRow gKeyNameTable[KEY_NAME_ROWS];

// 0 for an unknown name (names are compared without regard to case).
int GetKeyCodeFromName(const std::string& name);
// "UNKNOWN" for an unknown code.
std::string GetKeyNameFromCode(int code);

} // namespace Tesk
