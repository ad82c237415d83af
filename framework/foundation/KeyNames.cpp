/*
 * Translates between key names and key codes in both directions. Single characters are handled by
 * arithmetic on their character codes, and the other names by a linear search of one shared table,
 * where the first match wins. The value 0 doubles as the code of UNKNOWN and as the answer for a
 * name that is not found.
 */
#include "KeyNames.h"

namespace Tesk
{

// Order matters where codes repeat: 21 reads back as KANA and 25 as HANJA, though HANGEUL, HANGUL
// and KANJI are accepted as names too.
const KeyNameRow gKeyNameTable[KEY_NAME_ROWS] = {
    {"UNKNOWN", 0},     {"LBUTTON", 1},   {"RBUTTON", 2},     {"CANCEL", 3},      {"MBUTTON", 4},
    {"BACK", 8},        {"TAB", 9},       {"CLEAR", 12},      {"RETURN", 13},     {"SHIFT", 16},
    {"CONTROL", 17},    {"MENU", 18},     {"PAUSE", 19},      {"CAPITAL", 20},    {"KANA", 21},
    {"HANGEUL", 21},    {"HANGUL", 21},   {"JUNJA", 23},      {"FINAL", 24},      {"HANJA", 25},
    {"KANJI", 25},      {"ESCAPE", 27},   {"CONVERT", 28},    {"NONCONVERT", 29}, {"ACCEPT", 30},
    {"MODECHANGE", 31}, {"SPACE", 32},    {"PRIOR", 33},      {"NEXT", 34},       {"END", 35},
    {"HOME", 36},       {"LEFT", 37},     {"UP", 38},         {"RIGHT", 39},      {"DOWN", 40},
    {"SELECT", 41},     {"PRINT", 42},    {"EXECUTE", 43},    {"SNAPSHOT", 44},   {"INSERT", 45},
    {"DELETE", 46},     {"HELP", 47},     {"LWIN", 91},       {"RWIN", 92},       {"APPS", 93},
    {"NUMPAD0", 96},    {"NUMPAD1", 97},  {"NUMPAD2", 98},    {"NUMPAD3", 99},    {"NUMPAD4", 100},
    {"NUMPAD5", 101},   {"NUMPAD6", 102}, {"NUMPAD7", 103},   {"NUMPAD8", 104},   {"NUMPAD9", 105},
    {"MULTIPLY", 106},  {"ADD", 107},     {"SEPARATOR", 108}, {"SUBTRACT", 109},  {"DECIMAL", 110},
    {"DIVIDE", 111},    {"F1", 112},      {"F2", 113},        {"F3", 114},        {"F4", 115},
    {"F5", 116},        {"F6", 117},      {"F7", 118},        {"F8", 119},        {"F9", 120},
    {"F10", 121},       {"F11", 122},     {"F12", 123},       {"F13", 124},       {"F14", 125},
    {"F15", 126},       {"F16", 127},     {"F17", 128},       {"F18", 129},       {"F19", 130},
    {"F20", 131},       {"F21", 132},     {"F22", 133},       {"F23", 134},       {"F24", 135},
    {"NUMLOCK", 144},   {"SCROLL", 145}};

int GetKeyCodeFromName(const std::string& name)
{
    // The longest names in the table, NONCONVERT and MODECHANGE, have 10 characters; a longer
    // entry would need this limit raised.
    if (name.size() > 10)
        return 0;
    std::string upper = name;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper.size() == 1)
    {
        unsigned char c = static_cast<unsigned char>(upper[0]);
        if (c >= 0x30 && c <= 0x5A)
            return c;
        // Moves these six characters to 219 to 224, clear of table codes such as LWIN at 91: '['
        // is 0x5B, or 91, and gives 219.
        if (c >= 0x5B && c <= 0x60)
            return c + 128;
    }
    for (const KeyNameRow& row : gKeyNameTable)
    {
        if (upper == row.mName)
            return row.mCode;
    }
    return 0;
}

std::string GetKeyNameFromCode(int code)
{
    if (code >= 48 && code <= 90)
        return std::string(1, static_cast<char>(code));
    // Takes the 128 off again, so 219 gives '['.
    if (code >= 179 && code <= 224)
        return std::string(1, static_cast<char>(code - 128));
    for (const KeyNameRow& row : gKeyNameTable)
    {
        if (row.mCode == code)
            return row.mName;
    }
    return "UNKNOWN";
}

} // namespace Tesk
