/*
 * Checks three small groups of system helpers: key names and their codes, names for DirectX result
 * codes, and the questions about the Windows version. The key tests go both ways between name and
 * code and then walk the whole table, while the others compare fixed inputs with fixed answers.
 */
#include "DirectXErrors.h"
#include "KeyNames.h"
#include "SystemVersion.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

TEST(KeyNamesTest, CodeFromName)
{
    // Letter case does not matter, and a name that is not known gives 0. A semicolon gives its own
    // character code, 59.
    const std::pair<const char*, int> cases[] = {
        {"a", 65},      {"F5", 116},        {"f5", 116}, {"[", 219},     {"NUMPAD0", 96},
        {"UNKNOWN", 0}, {"ABCDEFGHIJK", 0}, {";", 59},   {"hangul", 21}, {"scroll", 145},
        {"", 0},        {"nosuchkey", 0},   {"`", 224},  {"9", 57}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(GetKeyCodeFromName(name), code) << name;
}

TEST(KeyNamesTest, NameFromCode)
{
    // The two directions are not exact opposites: "hangul" gives 21, but 21 gives back KANA.
    const std::pair<int, const char*> cases[] = {
        {65, "A"},     {219, "["},     {21, "KANA"},    {186, ":"}, {200, "H"}, {7, "UNKNOWN"},
        {25, "HANJA"}, {0, "UNKNOWN"}, {145, "SCROLL"}, {48, "0"},  {224, "`"}, {-1, "UNKNOWN"}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(GetKeyNameFromCode(code), name) << code;
}

TEST(KeyNamesTest, EveryRowNameGivesItsCode)
{
    EXPECT_STREQ(gKeyNameTable[0].mName, "UNKNOWN");
    EXPECT_STREQ(gKeyNameTable[KEY_NAME_ROWS - 1].mName, "SCROLL");
    for (const KeyNameRow& row : gKeyNameTable)
    {
        // Code 0 also stands for "not found", so such rows would prove nothing. Only name to code
        // is checked, because several names may share one code.
        if (row.mCode != 0)
        {
            EXPECT_EQ(GetKeyCodeFromName(row.mName), row.mCode) << row.mName;
        }
    }
}

TEST(DirectXErrorsTest, Names)
{
    EXPECT_EQ(DirectXErrorName(MakeResult(0x887601C2)), "DDERR_SURFACELOST");
    EXPECT_EQ(DirectXErrorName(DDERR_SURFACELOST), "DDERR_SURFACELOST");
    EXPECT_EQ(DirectXErrorName(MakeResult(0x80004001)), "DDERR_UNSUPPORTED");
    // A code without a name comes back as its hexadecimal digits, so DD_OK below gives "0".
    EXPECT_EQ(DirectXErrorName(MakeResult(0x80004003)), "80004003");
    EXPECT_EQ(DirectXErrorName(MakeResult(0x88760000u + 2102)), "D3DERR_NOTINBEGINSTATEBLOCK");
    EXPECT_EQ(DirectXErrorName(MakeResult(0x88780000u + 150)), "DSERR_BUFFERLOST");
    EXPECT_EQ(DirectXErrorName(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_EQ(DirectXErrorName(DD_OK), "0");
    EXPECT_TRUE(FAILED(DDERR_GENERIC));
    EXPECT_TRUE(SUCCEEDED(DD_OK));
}

TEST(SystemVersionTest, AnswersAsACurrentSystem)
{
    EXPECT_FALSE(IsWindows9x());
    EXPECT_TRUE(IsWindowsVistaOrLater());
}

} // namespace
