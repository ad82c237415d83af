/*
 * Checks the conversions between Windows code page 1252, UTF-8 and single code points.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252Test, TextRoundTripsThroughUtf8)
{
    std::string text = "Caf\xe9 \x80 \x93quoted\x94 \x9f";
    std::string utf8 = Platform::Cp1252ToUtf8(text);
    EXPECT_EQ(utf8, "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d \xc5\xb8");
    EXPECT_EQ(Platform::Utf8ToCp1252(utf8), text);
}

// The input literal is cut before b and c because a hex escape would otherwise swallow them as
// further digits.
TEST(Cp1252Test, CharactersTheCodePageLacksAndBadSequencesAreDropped)
{
    // A CJK character, a lone continuation byte, a truncated sequence at the end.
    EXPECT_EQ(Platform::Utf8ToCp1252("a\xe4\xb8\x80"
                                     "b\x80"
                                     "c\xe2\x82"),
              "abc");
    // Code points the page lacks give -1, which no byte value can be mistaken for.
    EXPECT_EQ(Platform::UnicodeToCp1252(0x2122), 0x99);
    EXPECT_EQ(Platform::UnicodeToCp1252(0x4E00), -1);
    EXPECT_EQ(Platform::Cp1252ToUnicode(0x80), 0x20ACu);
    EXPECT_EQ(Platform::Cp1252ToUnicode(0xE9), 0xE9u);
}
