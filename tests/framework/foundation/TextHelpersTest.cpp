/*
 * Covers the text helpers: formatting, number parsing, letter case, conversion between narrow and
 * wide text, searching, UTF-8 decoding, URL and XML encoding, and variable substitution. Most
 * tests are tables of input and expected result, and several helpers are run in both their narrow
 * and wide forms. Failing input gets as much attention as good input, because the parsers also
 * write to their output when they refuse a text, whereas the UTF-8 decoder leaves it alone.
 */
#include "TextHelpers.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

TEST(FormatStringTest, LengthsAroundTheLocalBuffer)
{
    // 159 characters and the terminator fill 160 places exactly, so 159, 160 and 161 lie on both
    // sides of that limit. The large lengths need far more room but stay below the cap tested
    // next.
    for (size_t length : {0u, 1u, 159u, 160u, 161u, 5000u, 700000u})
    {
        std::string text(length, 'x');
        EXPECT_EQ(FormatString("%s", text.c_str()), text) << length;
        std::wstring wide(length, L'y');
        EXPECT_EQ(FormatString(L"%ls", wide.c_str()), wide) << length;
    }
    EXPECT_EQ(FormatString("%d|%5.2f|%s", -12, 3.14159, "ok"), "-12| 3.14|ok");
    EXPECT_EQ(FormatString(L"%d|%ls", 7, L"w"), L"7|w");
}

TEST(FormatStringTest, TextBeyondTheCapIsCut)
{
    std::string huge(2000000, 'a');
    // The cap counts characters, not bytes, as the wide text is cut at the same number.
    EXPECT_EQ(FormatString("%s", huge.c_str()), std::string(1310720, 'a'));
    std::wstring wide(2000000, L'b');
    EXPECT_EQ(FormatString(L"%ls", wide.c_str()), std::wstring(1310720, L'b'));
}

TEST(FormatStringTest, FormatterErrorGivesEmptyText)
{
    // Characters the default locale cannot convert make the formatters fail.
    const wchar_t unconvertible[] = {0x20AC, 0};
    EXPECT_EQ(FormatString("%ls", unconvertible), "");
    // In a wide format %s takes narrow text, so this tries the conversion in the other direction.
    EXPECT_EQ(FormatString(L"%s", "\xE9"), L"");
}

TEST(TextHelpersTest, FormatThousands)
{
    // Negative numbers give empty text rather than a signed result.
    const std::pair<int, const char*> cases[] = {{0, "0"},        {999, "999"},
                                                 {1000, "1,000"}, {1234567, "1,234,567"},
                                                 {-5, ""},        {2147483647, "2,147,483,647"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatThousands(value), text);
}

TEST(TextHelpersTest, ParseInteger)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Hex is written 0x1f, but after a minus sign just x: -x10 is -16 and -0x10 is refused. A lone
    // minus passes as 0. Overflow wraps round: 4294967297 is 2^32 + 1 and gives 1.
    const Case cases[] = {{"42", true, 42},   {"-42", true, -42},  {"0x1f", true, 31},
                          {"0X1F", true, 31}, {"-x10", true, -16}, {"-0x10", false, 0},
                          {"12x", false, 0},  {"", false, 0},      {"-", true, 0},
                          {" 1", false, 0},   {"x10", false, 0},   {"4294967297", true, 1}};
    for (const Case& c : cases)
    {
        // Starting from 99 shows that a refused text still sets the value to 0; 12x does not leave
        // 12 behind.
        int value = 99;
        EXPECT_EQ(ParseInteger(std::string(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        int wide = 99;
        std::string narrow = c.text;
        EXPECT_EQ(ParseInteger(std::wstring(narrow.begin(), narrow.end()), &wide), c.ok) << c.text;
        EXPECT_EQ(wide, c.value);
    }
}

TEST(TextHelpersTest, ParseDouble)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // Accepts digits, one dot and a leading minus. Exponents and a plus sign are refused, while a
    // lone minus or dot counts as 0.
    const Case cases[] = {{"3.25", true, 3.25}, {"-0.5", true, -0.5}, {"1e3", false, 0},
                          {"1.2.3", false, 0},  {"-", true, 0},       {".", true, 0},
                          {"7.", true, 7},      {"", false, 0},       {"+1", false, 0}};
    for (const Case& c : cases)
    {
        double value = 99;
        EXPECT_EQ(ParseDouble(std::string(c.text), &value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    double wide = 0;
    EXPECT_TRUE(ParseDouble(std::wstring(L"-2.5"), &wide));
    EXPECT_DOUBLE_EQ(wide, -2.5);
}

TEST(TextHelpersTest, ParseHex)
{
    int value = 0;
    EXPECT_TRUE(ParseHex(&value, "ff"));
    EXPECT_EQ(value, 255);
    EXPECT_TRUE(ParseHex(&value, "7FFFFFFF"));
    EXPECT_EQ(value, 2147483647);
    EXPECT_FALSE(ParseHex(&value, "g1"));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(ParseHex(&value, "1g"));
    // Unlike ParseInteger, a failure keeps what was worked out so far: the 1 had already been
    // moved up one hex digit, 1 * 16, when the g was met.
    EXPECT_EQ(value, 16);
    EXPECT_TRUE(ParseHex(&value, ""));
    EXPECT_EQ(value, 0);
}

TEST(TextHelpersTest, Trim)
{
    EXPECT_EQ(TrimString(std::string("  a b \t")), "a b");
    EXPECT_EQ(TrimString(std::string("   ")), "");
    EXPECT_EQ(TrimString(std::wstring(L"\r\n x \v")), L"x");
}

TEST(TextHelpersTest, CaseHelpersTakeBytesAsUnsigned)
{
    // Bytes from 0x80 up are negative where char is signed, which the standard case functions do
    // not allow. They must come through unchanged. The minus also ends the last escape, since a
    // digit straight after \x80 would be read as part of it.
    std::string mixed = "abcXYZ\xE9\xFF\x80-1";
    EXPECT_EQ(StringToUpper(mixed), "ABCXYZ\xE9\xFF\x80-1");
    EXPECT_EQ(UpperCase(mixed), StringToUpper(mixed));
    EXPECT_EQ(StringToLower(mixed), "abcxyz\xE9\xFF\x80-1");
    EXPECT_EQ(LowerCase(mixed), StringToLower(mixed));
    EXPECT_EQ(StringToUpper(std::wstring(L"ab\u0100")), L"AB\u0100");
    EXPECT_EQ(StringToLower(std::wstring(L"AB")), L"ab");
    EXPECT_EQ(LowerCase(std::wstring(L"AB")), L"ab");
}

TEST(TextHelpersTest, WideningAndNarrowing)
{
    // Each byte becomes the character with the same number, so 0xE9 becomes U+00E9.
    EXPECT_EQ(WidenString("a\xE9"), std::wstring(L"a\u00E9"));
    EXPECT_EQ(ToWideString("z"), L"z");
    EXPECT_EQ(NarrowString(L"a\u00E9"), "a\xE9");
    // U+20AC does not fit in one byte, and a single such character empties the whole result,
    // including the a.
    EXPECT_EQ(NarrowString(L"a\u20AC"), "");
    EXPECT_EQ(FromWideString(L"q"), "q");
    EXPECT_EQ(ToStdString("s"), "s");
    EXPECT_EQ(FromStdString("s"), "s");
}

TEST(TextHelpersTest, SearchAndCompare)
{
    EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6);
    // Empty text never holds a match, not even for an empty search text, which is otherwise found
    // at 0.
    EXPECT_EQ(FindNoCase("", ""), -1);
    EXPECT_EQ(FindNoCase("abc", ""), 0);
    EXPECT_EQ(FindNoCase("abc", "abcd"), -1);
    // The number limits how much of the prefix is compared: 5 leaves out " world". A limit beyond
    // the prefix is harmless, but a text shorter than the compared part fails, and a limit of 0
    // fits anything.
    EXPECT_TRUE(StartsWithNoCase("Hello", "HELLO world", 5));
    EXPECT_TRUE(StartsWithNoCase("Hello", "he", 10));
    EXPECT_FALSE(StartsWithNoCase("He", "hello", 10));
    EXPECT_TRUE(StartsWithNoCase("anything", "zzz", 0));
    EXPECT_FALSE(StartsWithNoCase("abc", "abd", 3));
    EXPECT_TRUE(StartsWithNoCase("abc", "abc", 10));
    EXPECT_TRUE(StringLessNoCase("apple", "Banana"));
    // Texts that differ only in case are equal, so neither is less, as sorting requires.
    EXPECT_FALSE(StringLessNoCase("APPLE", "apple"));
    EXPECT_TRUE(StringLessNoCase("app", "APPLE"));
}

TEST(TextHelpersTest, DecodeUtf8Char)
{
    struct Case
    {
        std::string bytes;
        int bytesLeft;
        int used;
        wchar_t value;
    };
    // A used count of 0 marks refused input: overlong forms, surrogates, U+FFFE, stray or missing
    // continuation bytes, or no bytes left. Four and five byte forms are consumed whole but give
    // U+FFFD. For C3 A9 the value is (3 << 6) + 0x29 = 0xE9.
    const Case cases[] = {
        {"\xC3\xA9", 2, 2, 0xE9},
        {"\xC0\x80", 2, 0, 0},
        {"\xE2\x82", 2, 0, 0},
        {"\xED\xA0\x80", 3, 0, 0},
        {"\xEF\xBB\xBF", 3, 3, 0xFEFF},
        {"A", 1, 1, 'A'},
        {"\x80", 1, 0, 0},
        {"\xFE", 1, 0, 0},
        {"\xF0\x9F\x98\x80", 4, 4, 0xFFFD},
        {"\xEF\xBF\xBE", 3, 0, 0},
        {"\xE0\x80\x80", 3, 0, 0},
        {"\xC3\x28", 2, 0, 0},
        {"\xF8\x88\x80\x80\x80", 5, 5, 0xFFFD},
        {"A", 0, 0, 0},
        {"\xE2\x82\xAC", 3, 3, 0x20AC},
    };
    for (const Case& c : cases)
    {
        const char* cursor = c.bytes.data();
        wchar_t out = L'?';
        EXPECT_EQ(DecodeUtf8Char(&cursor, c.bytesLeft, &out), c.used) << c.bytes;
        EXPECT_EQ(cursor, c.bytes.data() + c.used);
        // On refusal neither the cursor nor the output may change, so the question mark must still
        // be there.
        EXPECT_EQ(out, c.used == 0 ? L'?' : c.value);
    }
}

TEST(TextHelpersTest, UrlEncode)
{
    EXPECT_EQ(UrlEncode("a b&c?"), "a+b%26c%3F");
    // A plus must be escaped because a plain one stands for a space; the slash is left as it is.
    EXPECT_EQ(UrlEncode("%+\t\n\r/"), "%25%2B%09%0A%0D/");
}

TEST(TextHelpersTest, XmlEntities)
{
    // Just the second of two spaces is encoded, so a run of spaces keeps its length while single
    // ones stay readable.
    EXPECT_EQ(EncodeXmlEntities(std::string("a  b")), "a &nbsp;b");
    EXPECT_EQ(DecodeXmlEntities(std::string("a &nbsp;b")), "a  b");
    EXPECT_EQ(EncodeXmlEntities(std::string("<&>\"'\n")), "&lt;&amp;&gt;&quot;&apos;&cr;");
    EXPECT_EQ(DecodeXmlEntities(std::string("&lt;&amp;&gt;&quot;&apos;&cr;")), "<&>\"'\n");
    // An unknown entity shrinks to its ampersand, but an ampersand with no semicolon after it is
    // left alone.
    EXPECT_EQ(DecodeXmlEntities(std::string("&foo;x")), "&x");
    EXPECT_EQ(DecodeXmlEntities(std::string("a & b")), "a & b");
    EXPECT_EQ(EncodeXmlEntities(std::wstring(L"\u00E9<")), L"\u00E9&lt;");
    EXPECT_EQ(DecodeXmlEntities(std::wstring(L"&amp;&zz;")), L"&&");
}

TEST(TextHelpersTest, SubstituteVariables)
{
    std::map<std::string, std::string> variables{{"name", "World"}, {" of ", "X"}, {"nested", "%name%!"}};
    EXPECT_EQ(SubstituteVariables("Hello %name%", variables), "Hello World");
    EXPECT_EQ(SubstituteVariables("a%missing%b", variables), "ab");
    EXPECT_EQ(SubstituteVariables("100% sure", variables), "100% sure");
    // Percent signs pair up from the left, so the name here is " of " with its spaces. It becomes
    // X, and the rest, x%, has no partner and stays.
    EXPECT_EQ(SubstituteVariables("100% of %x%", variables), "100Xx%");
    // Inserted text is searched again, so %nested% becomes %name%! and then World!.
    EXPECT_EQ(SubstituteVariables("%nested%", variables), "World!");
}

TEST(TextHelpersTest, SelfReferringVariableStops)
{
    std::map<std::string, std::string> variables{{"loop", "a%loop%"}};
    std::string result = SubstituteVariables("%loop%", variables);
    // Each round adds one a and puts %loop% back, so a limit of 1000 replacements is what ends it,
    // with the last name left in the text.
    EXPECT_EQ(result, std::string(1000, 'a') + "%loop%");
}

} // namespace
