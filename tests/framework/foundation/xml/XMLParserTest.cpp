/*
 * Feeds small XML documents to the parser, writes the resulting tokens as text and compares that
 * text with an expected transcript. Input arrives as a string, as wide characters, as a temporary
 * file or from an archive, and is then read token by token until the parser stops. The last line
 * of a transcript separates a clean end from an error and its line number, so one string
 * comparison covers tokens, order and outcome. A shared table of cases runs both from memory and
 * from disk, inside a helper that repeats the check per SIMD level. Tests that need token fields
 * the transcript leaves out, such as sections, read the tokens themselves.
 */
#include "XMLParser.h"
#include "OnEverySimdLevel.h"
#include "PakFormat.h"
#include "PakInterface.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Tesk::XMLParser;
using Tesk::XMLToken;

namespace
{

// Every token as one short line; the last line tells how reading ended.
std::string Describe(const XMLToken& token)
{
    std::string out;
    switch (token.mKind)
    {
    case Tesk::XMLTokenKind_Start:
        out = "<" + token.mValue;
        // Attributes are printed in the order the token lists them, not in map order, so expected
        // strings follow the source: x, y, z, w in the Attributes case.
        for (const auto& entry : token.mAttributeOrder)
            out += " " + entry->first + "=[" + entry->second + "]";
        return out + ">";
    case Tesk::XMLTokenKind_End:
        return "</" + token.mValue + ">";
    case Tesk::XMLTokenKind_Text:
        return "T[" + token.mValue + "]";
    case Tesk::XMLTokenKind_Instruction:
        return "?" + token.mValue + "[" + token.mInstruction + "]";
    case Tesk::XMLTokenKind_Comment:
        // A comment's text is held in mInstruction, the field that also holds the body of an
        // instruction.
        return "!--[" + token.mInstruction + "]";
    // An unexpected kind still prints a line, so it shows up as a mismatch instead of vanishing
    // from the transcript.
    default:
        return "?none";
    }
}

std::string ReadAll(XMLParser& parser)
{
    XMLToken token;
    std::string out;
    // One token object serves all reads, so each is turned into text before the next call
    // overwrites it.
    while (parser.NextToken(&token))
        out += Describe(token) + "\n";
    // NextToken returns false both at the end and on an error; only HasError tells them apart. For
    // "<a></b>" the start tag is printed first and the error line follows it.
    if (parser.HasError())
        out += "ERROR " + parser.GetErrorText() + " @" + std::to_string(parser.GetLineNumber());
    else
        out += "END";
    return out;
}

std::string ParseText(const std::string& text, bool comments = false)
{
    XMLParser parser;
    // Comments are dropped unless this flag is set, and it is set here before the first token is
    // read.
    parser.mReturnComments = comments;
    parser.SetSource(text);
    return ReadAll(parser);
}

// One row of the table. The strings are plain C strings and stop at the first NUL, so input that
// contains a NUL has its own test further down.
struct TokenCase
{
    const char* name;
    const char* input;
    const char* expected;
};

class XMLTokenCases : public testing::TestWithParam<TokenCase>
{
};

TEST_P(XMLTokenCases, Tokens)
{
    // The lambda needs no capture because GetParam is a static member of the gtest base class.
    TeskTest::OnEverySimdLevel([] { EXPECT_EQ(ParseText(GetParam().input), GetParam().expected); });
}

// A file of single bytes is read from its read blocks, not from a string: the same tokens.
TEST_P(XMLTokenCases, TokensFromAFile)
{
    TeskTest::TempDir dir;
    // The file is written once, and each level opens it again with a new parser, so no state
    // passes from one level to the next.
    const std::string path = dir.Write("case.xml", GetParam().input);
    TeskTest::OnEverySimdLevel([&] {
        XMLParser parser;
        // A failed ASSERT returns from the lambda only, not from the whole test body.
        ASSERT_TRUE(parser.OpenFile(path));
        EXPECT_EQ(ReadAll(parser), GetParam().expected);
    });
}

// A self-closed element gives a start and an end token. A slash just before '>' closes the element
// even when it ends a quoted value: path="a/" gives the value a and then the end. After an
// attribute name without a value the slash joins the name instead, so "<a b/>" lists b/ and leaves
// a open. Input that stops between tokens ends cleanly even with elements still open, but text
// needs a following '<', so "<a></a>x" is an error.
const TokenCase kTokenCases[] = {
    {"Attributes", R"(<a x="1" y = "2" z=3 w=""></a>)", "<a x=[1] y=[2] z=[3] w=[]>\n</a>\nEND"},
    {"SelfClosingQuoted", R"(<img path="a"/>)", "<img path=[a]>\n</img>\nEND"},
    {"SelfClosingSpaced", R"(<img path="a" />)", "<img path=[a]>\n</img>\nEND"},
    {"SelfClosingBare", "<br/>", "<br>\n</br>\nEND"},
    {"SlashInValueClosesElement", R"(<img path="a/">)", "<img path=[a]>\n</img>\nEND"},
    {"NameWithSlashIsAttribute", "<a b/></a>", "<a b/=[]>\n</a>\nEND"},
    {"EqualsInQuotesDropped", R"(<a v="x=y"></a>)", "<a v=[xy]>\n</a>\nEND"},
    {"EntitiesDecoded", R"(<a v="&lt;&amp;">x &gt; y</a>)", "<a v=[<&]>\nT[x > y]\n</a>\nEND"},
    {"TextWhitespaceCollapsed", "<a>  Hello \n  world  </a>", "<a>\nT[Hello world]\n</a>\nEND"},
    {"TextQuotesKept", R"(<a>say "a  <b>"</a>)", "<a>\nT[say \"a  <b>\"]\n</a>\nEND"},
    {"Instruction", R"(<?xml version="1.0"?><a/>)", "?xml[ version=\"1.0\"]\n<a>\n</a>\nEND"},
    {"EmptyInstruction", "<?go?>", "?go[]\nEND"},
    {"CommentSkipped", "<a><!-- note --></a>", "<a>\n</a>\nEND"},
    {"OpenerWithoutSpaceIsTag", "<!--note-->", "<!--note-->\nEND"},
    {"Nested", "<a><b>t</b></a>", "<a>\n<b>\nT[t]\n</b>\n</a>\nEND"},
    {"Mismatch", "<a></b>", "<a>\nERROR End 'b' Doesn't Match Start 'a' @1"},
    {"EndAtTopLevel", "</a>", "ERROR Unexpected End @1"},
    {"LessThanInTag", "<a <b>", "ERROR Unexpected '<' @1"},
    {"GreaterThanInText", "<a>x > y</a>", "<a>\nERROR Unexpected '>' @1"},
    {"ControlCharacter", "<a>\x01</a>", "<a>\nERROR Illegal Character @1"},
    {"EndOfFileInTag", "<a>\n<b", "<a>\nERROR Unexpected End of File @2"},
    {"TrailingWhitespaceEndsCleanly", "<a></a>\n \n", "<a>\n</a>\nEND"},
    {"TextAfterRootIsUnfinished", "<a></a>x", "<a>\n</a>\nERROR Unexpected End of File @1"},
    {"LineCountsCommentLines", "<a>\n<!-- one\ntwo -->\n</b>",
     "<a>\nERROR End 'b' Doesn't Match Start 'a' @4"},
    {"QuotedValueKeepsSpacesAndMarks", "<a v=\"x y\t<z>\n\"></b>",
     "<a v=[x y\t<z>\n]>\nERROR End 'b' Doesn't Match Start 'a' @2"},
    {"UnquotedValues", "<a x=abc y=d/>", "<a x=[abc] y=[d]>\n</a>\nEND"},
    {"ValueRunsOnWithoutSpace", R"(<a x = "1"y="2" z= 3 w =4>)", "<a x=[1y2] z=[3] w=[4]>\nEND"},
    {"QuotesInEndTag", "<a></a\"b c\">", "<a>\nERROR End 'ab c' Doesn't Match Start 'a' @1"},
    {"SpaceInEndTag", "<a></a \"a\">", "<a>\nERROR End 'a a' Doesn't Match Start 'a' @1"},
    {"HighBytesArePlain", "<a v=\"\xE9x\">\xE9 \xA0</a>", "<a v=[\xE9x]>\nT[\xE9 \xA0]\n</a>\nEND"},
    {"TextSpacesOfEveryKind", "<a>one\ttwo\n\nthree \"four  five\" six</a>",
     "<a>\nT[one two three \"four  five\" six]\n</a>\nEND"},
    {"SlashesAfterNames", "<name/><n2 /><n3 x/>", "<name>\n</name>\n<n2>\n</n2>\n<n3 x/=[]>\nEND"},
    {"CommentOpenerBeforeSpaceInTag", "<!--x y--><a/>", "<!--x y--=[]>\n<a>\n</a>\nEND"},
    {"RunsLongerThanVectorSteps",
     "<element_name_that_runs_on_past_sixty_four_bytes_of_one_vector_step_abcdefghij "
     "attribute_name_that_runs_on_past_sixty_four_bytes_of_one_vector_step_abcdef="
     "\"value that runs on past sixty-four bytes, with spaces, of one vector step ...\">"
     "text_that_runs_on_past_sixty_four_bytes_of_one_vector_step_abcdefghijklmn</b>",
     "<element_name_that_runs_on_past_sixty_four_bytes_of_one_vector_step_abcdefghij "
     "attribute_name_that_runs_on_past_sixty_four_bytes_of_one_vector_step_abcdef="
     "[value that runs on past sixty-four bytes, with spaces, of one vector step ...]>\n"
     "T[text_that_runs_on_past_sixty_four_bytes_of_one_vector_step_abcdefghijklmn]\n"
     "ERROR End 'b' Doesn't Match Start 'element_name_that_runs_on_past_sixty_four_bytes_of_one_vector_"
     "step_abcdefghij' @1"},
};

// Each row runs once for each TEST_P of the suite, so a new row is checked from memory and from a
// file alike.
INSTANTIATE_TEST_SUITE_P(XMLParser, XMLTokenCases, testing::ValuesIn(kTokenCases),
                         [](const testing::TestParamInfo<TokenCase>& info) {
                             // The row name becomes the end of the test name, as in
                             // XMLParser/XMLTokenCases.Tokens/Nested. It must therefore be unique
                             // and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

TEST(XMLParser, SectionsFollowOpenElements)
{
    XMLParser parser;
    parser.SetSource("<a><b>t</b></a>");
    XMLToken token;
    // A start token carries the path of its parents only, while an end token still counts its own
    // element. The start of b has "a", its text and its end have "a/b", and the end of a has "a".
    const char* sections[] = {"", "a", "a/b", "a/b", "a"};
    for (const char* section : sections)
    {
        ASSERT_TRUE(parser.NextToken(&token));
        EXPECT_EQ(token.mSection, section) << token.mValue;
    }
    EXPECT_FALSE(parser.NextToken(&token));
    EXPECT_FALSE(parser.HasError());
}

// Sections stay right when the caller changes tokens, empties one or swaps two between reads.
TEST(XMLParser, SectionsFollowOpenElementsWhateverTokenIsPassed)
{
    XMLParser parser;
    parser.SetSource("<a><bb><c/>t</bb><d>u</d></a>");
    XMLToken first;
    XMLToken second;
    // Each row names the token to pass and the section it must come back with. After the change to
    // second in the third row, first still holds the old path "a" until the fifth row uses it
    // again.
    const std::vector<std::pair<XMLToken*, const char*>> reads = {
        {&first, ""},     {&first, "a"},  {&second, "a/bb"}, {&second, "a/bb/c"}, {&first, "a/bb"},
        {&first, "a/bb"}, {&second, "a"}, {&second, "a/d"},  {&first, "a/d"},     {&first, "a"}};
    for (std::size_t i = 0; i < reads.size(); ++i)
    {
        XMLToken* token = reads[i].first;
        // Read 4 left "a/bb" in this same token and read 5 expects "a/bb" again. A parser that
        // assumed its last path was still there would return the overwritten text.
        if (i == 5)
            token->mSection = "zz/zz";
        ASSERT_TRUE(parser.NextToken(token)) << i;
        EXPECT_EQ(token->mSection, reads[i].second) << i << " " << token->mValue;
    }
    EXPECT_FALSE(parser.NextToken(&first));
    EXPECT_FALSE(parser.HasError());
}

// A hundred thousand nested elements: every token still carries its full path.
TEST(XMLParser, DeepNestingKeepsEveryPath)
{
    constexpr int kDepth = 100000;
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text += "<e>";
    text += "x";
    for (int i = 0; i < kDepth; ++i)
        text += "</e>";
    XMLParser parser;
    parser.SetSource(text);
    XMLToken token;
    std::size_t longest = 0;
    int tokens = 0;
    std::string lastSection;
    while (parser.NextToken(&token))
    {
        // Copied on each pass because the final call, the one that returns false, is given the
        // same token.
        lastSection = token.mSection;
        if (token.mKind == Tesk::XMLTokenKind_Text)
        {
            // A path of n one-letter names has n letters and n - 1 slashes: three levels give
            // "e/e/e", 5 characters, which is 2 * 3 - 1.
            EXPECT_EQ(token.mSection.size(), std::size_t(2 * kDepth - 1));
        }
        longest = std::max(longest, token.mSection.size());
        ++tokens;
    }
    EXPECT_FALSE(parser.HasError()) << parser.GetErrorText();
    // One start and one end for each element, plus the single text in the middle: 200001 tokens.
    EXPECT_EQ(tokens, 2 * kDepth + 1);
    // The last token is the end of the outermost element, whose section still includes that
    // element.
    EXPECT_EQ(lastSection, "e");
    // The text and the innermost end share the longest path, so no token may go beyond it.
    EXPECT_EQ(longest, std::size_t(2 * kDepth - 1));
}

TEST(XMLParser, CommentsReturnedOnRequest)
{
    // The space after the opener is not part of the comment, but the one before the closing mark
    // is kept: "note " and not "note".
    EXPECT_EQ(ParseText("<a><!-- note --></a>", true), "<a>\n!--[note ]\n</a>\nEND");
}

TEST(XMLParser, AttributeSetTwiceKeepsLastValueListedTwice)
{
    XMLParser parser;
    parser.SetSource(R"(<a x="1" x="2">)");
    XMLToken token;
    ASSERT_TRUE(parser.NextToken(&token));
    EXPECT_EQ(token.mAttributes.at("x"), "2");
    // The map has one entry per name, while the order list gains one for each time an attribute is
    // written.
    ASSERT_EQ(token.mAttributeOrder.size(), 2u);
}

// A NUL is an illegal character in text but kept inside quotes.
TEST(XMLParser, NulBytes)
{
    using namespace std::string_literals;
    TeskTest::OnEverySimdLevel([] {
        // The s suffix builds a std::string with its full length; a plain literal would be cut at
        // the NUL on both sides of the comparison.
        EXPECT_EQ(ParseText("<a v=\"\xE9\0x\"></a>"s), "<a v=[\xE9\0x]>\n</a>\nEND"s);
        // The x read before the NUL never comes out as a text token, because the error replaces
        // the token being built.
        EXPECT_EQ(ParseText("<a>x\0</a>"s), "<a>\nERROR Illegal Character @1");
    });
}

// A token passed again holds only the attributes of its own element.
TEST(XMLParser, ReusedTokenHoldsOnlyItsOwnAttributes)
{
    struct Expected
    {
        XMLToken::AttributeMap attributes;
        // Counts repeats, so it can exceed the map's size: b writes y, w, y, which makes two map
        // entries but three listed ones.
        std::size_t listed;
    };
    // <a>, <b> (y listed twice), </b>, </a>, <c>, </c>.
    const std::vector<Expected> expected = {{{{"x", "1"}, {"y", "2"}, {"z", "3"}}, 3},
                                            {{{"w", "5"}, {"y", "6"}}, 3},
                                            {{}, 0},
                                            {{}, 0},
                                            {{}, 0},
                                            {{}, 0}};
    TeskTest::OnEverySimdLevel([&] {
        XMLParser parser;
        parser.SetSource(R"(<a x="1" y="2" z="3"><b y="4" w="5" y="6"/></a><c/>)");
        XMLToken token;
        // The same token goes through all six reads. The end of b comes right after three listed
        // attributes and must hold none.
        for (const Expected& next : expected)
        {
            ASSERT_TRUE(parser.NextToken(&token));
            EXPECT_EQ(token.mAttributes, next.attributes) << token.mValue;
            EXPECT_EQ(token.mAttributeOrder.size(), next.listed) << token.mValue;
        }
        EXPECT_FALSE(parser.NextToken(&token));
        EXPECT_FALSE(parser.HasError());
    });
}

// A new text in memory, or a file after it, is read for itself: nothing of the last one is kept.
TEST(XMLParser, NewSourceReadForItself)
{
    TeskTest::OnEverySimdLevel([] {
        XMLParser parser;
        XMLToken token;
        parser.SetSource(R"(<abc x="1 2" yz="3"/>)");
        ASSERT_TRUE(parser.NextToken(&token));
        std::string text = R"(<a xy="1" z="2 3">t</a>)";
        // Only the start of abc has been read, so its end is still due. If it survived the new
        // source, the transcript would begin with </abc>.
        parser.SetSource(text);
        EXPECT_EQ(ReadAll(parser), "<a xy=[1] z=[2 3]>\nT[t]\n</a>\nEND");
        text = R"(<a b="1"><c d="2 3"/></a>)";
        parser.SetSource(text);
        ASSERT_TRUE(parser.NextToken(&token));
        // This time the old source is left with a still open and c unread. The new text has two
        // top-level elements, which must match without regard to a.
        parser.SetSource(R"(<ab c="1 2"/><def g="3"/>)");
        EXPECT_EQ(ReadAll(parser), "<ab c=[1 2]>\n</ab>\n<def g=[3]>\n</def>\nEND");
    });
}

// An attribute holding a character above 0xFF is empty, unless an entity swallows the character;
// text keeps each character's low byte.
TEST(XMLParser, WideCharactersInAttributes)
{
    TeskTest::OnEverySimdLevel([] {
        XMLParser parser;
        parser.SetWideSource(L"<a v=\"&\u4E2D;&\u4E2D;\" w=\"\u4E2D\" x=\"&\u4E2D;\">\u4E2D</a>");
        EXPECT_EQ(ReadAll(parser), "<a v=[&&] w=[] x=[&]>\nT[-]\n</a>\nEND");
        // A wide source of single bytes reads as the same narrow one.
        parser.SetWideSource(L"<a v=\"&lt;\" w=\"&lt\">&lt;&gt</a>");
        // An entity needs its semicolon: "&lt;" decodes to "<", while "&lt" and "&gt" stay as
        // written, in values and in text.
        EXPECT_EQ(ReadAll(parser), "<a v=[<] w=[&lt]>\nT[<&gt]\n</a>\nEND");
    });
}

TEST(XMLParser, WideSourceAboveBmpBecomesReplacement)
{
    XMLParser parser;
    parser.SetWideSource(L"<a v=\"\U0001F600\">\u00e9</a>");
    XMLToken token;
    ASSERT_TRUE(parser.NextToken(&token));
    ASSERT_TRUE(parser.NextToken(&token));
    // Text keeps the low eight bits of each character.
    EXPECT_EQ(token.mValue, "\xE9");
}

class XMLFileTest : public testing::Test
{
protected:
    // Writes the bytes to a file and returns its transcript. A negative encoding leaves the
    // parser's setting alone, so a byte order mark can decide. A failed open comes back as text,
    // so the comparison shows the reason.
    std::string Parse(const std::string& bytes, int encoding = -1)
    {
        const std::string path = mDir.Write("doc.xml", bytes);
        XMLParser parser;
        // The encoding has to be chosen before the file is opened.
        if (encoding >= 0)
            parser.SetEncoding(encoding);
        if (!parser.OpenFile(path))
            return "OPEN FAILED " + parser.GetErrorText();
        return ReadAll(parser);
    }

    // Splits each 16-bit unit into two bytes without checking it, so lone surrogates pass through
    // as the bad-input test needs.
    static std::string Utf16(const std::u16string& text, bool bigEndian, bool mark)
    {
        std::string out;
        // The mark is added as an ordinary unit and swapped like the rest: U+FEFF becomes FE FF in
        // big-endian order and FF FE in little-endian order.
        std::u16string all = mark ? u"\uFEFF" + text : text;
        for (char16_t unit : all)
        {
            const char low = static_cast<char>(unit & 0xFF);
            const char high = static_cast<char>(unit >> 8);
            out += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return out;
    }

    // gtest builds a new fixture for each test, so each one has its own directory.
    TeskTest::TempDir mDir;
};

// A document stored only inside a registered archive is read from it, marks and all.
TEST_F(XMLFileTest, DocumentStoredInAnArchiveIsReadFromIt)
{
    const std::string source = mDir.Write("src.xml", "\xEF\xBB\xBF<a k=\"v\">t\r\n</a>");
    std::string error;
    // The entry is stored with a backslash and in lower case but opened with a slash and mixed
    // case, so the lookup must ignore both differences.
    ASSERT_TRUE(Tesk::WritePakArchive(mDir.File("docs.pak"), {{"pakonly\\doc.xml", source, {}}}, &error))
        << error;
    // The archive is added to a global interface and stays there after this test, so other tests
    // should not use the name pakonly.
    ASSERT_TRUE(Tesk::gPakInterface->AddArchive(mDir.File("docs.pak")));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("PAKONLY/Doc.xml"));
    EXPECT_EQ(parser.GetFileName(), "PAKONLY/Doc.xml");
    XMLParser disk;
    ASSERT_TRUE(disk.OpenFile(source));
    const std::string fromDisk = ReadAll(disk);
    // Two equal error transcripts would also pass the comparison below, so the disk copy must
    // first be shown to end cleanly.
    EXPECT_EQ(fromDisk.substr(fromDisk.size() - 3), "END");
    EXPECT_EQ(ReadAll(parser), fromDisk);
}

TEST_F(XMLFileTest, SingleBytes)
{
    EXPECT_EQ(Parse("<a v=\"x\">caf\xE9</a>"), "<a v=[x]>\nT[caf\xE9]\n</a>\nEND");
}

TEST_F(XMLFileTest, Utf8WithMark)
{
    // The mark selects UTF-8 and does not appear as text. C3 A9 decodes to U+00E9, which is kept
    // as the byte E9.
    EXPECT_EQ(Parse("\xEF\xBB\xBF<a>caf\xC3\xA9</a>"), "<a>\nT[caf\xE9]\n</a>\nEND");
}

TEST_F(XMLFileTest, Utf8AboveBmpGivesReplacementLowByte)
{
    // U+1F600 becomes U+FFFD, whose low byte is FD.
    EXPECT_EQ(Parse("<a>\xF0\x9F\x98\x80</a>", 1), "<a>\nT[\xFD]\n</a>\nEND");
}

TEST_F(XMLFileTest, Utf8BadBytesAreIllegal)
{
    // C0 80 is an overlong form of NUL, ED A0 80 encodes the surrogate D800, and E2 82 is a
    // three-byte sequence cut short. UTF-8 forbids all three.
    EXPECT_EQ(Parse("<a></a>\xC0\x80", 1), "<a>\n</a>\nERROR Illegal Character @1");
    EXPECT_EQ(Parse("<a></a>\xED\xA0\x80", 1), "<a>\n</a>\nERROR Illegal Character @1");
    EXPECT_EQ(Parse("<a>\xE2\x82</a>", 1), "<a>\nERROR Illegal Character @1");
    // Inside a token the input ends early.
    EXPECT_EQ(Parse("<a>x\xE2\x82</a>", 1), "<a>\nERROR Unexpected End of File @1");
}

TEST_F(XMLFileTest, Utf16LittleAndBigEndianByMark)
{
    const std::u16string doc = u"<a v=\"\u00e9\">x\u00e9</a>";
    EXPECT_EQ(Parse(Utf16(doc, false, true)), "<a v=[\xE9]>\nT[x\xE9]\n</a>\nEND");
    EXPECT_EQ(Parse(Utf16(doc, true, true)), "<a v=[\xE9]>\nT[x\xE9]\n</a>\nEND");
}

TEST_F(XMLFileTest, Utf16ForcedOrders)
{
    const std::u16string doc = u"<a>x</a>";
    // With no mark in the file, the forced mode alone decides the byte order: 3 reads the low byte
    // first and 4 the high byte.
    EXPECT_EQ(Parse(Utf16(doc, false, false), 3), "<a>\nT[x]\n</a>\nEND");
    EXPECT_EQ(Parse(Utf16(doc, true, false), 4), "<a>\nT[x]\n</a>\nEND");
    // Without a mark the reader of mode 2 takes little-endian.
    EXPECT_EQ(Parse(Utf16(doc, false, false), 2), "<a>\nT[x]\n</a>\nEND");
}

TEST_F(XMLFileTest, UnknownEncodingKeepsMarkDetection)
{
    XMLParser parser;
    // The file is big-endian on purpose: a fallback to little-endian would misread it, so only the
    // mark can give the right result.
    parser.SetEncoding(7);
    const std::string path = mDir.Write("m.xml", Utf16(u"<a>x</a>", true, true));
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(ReadAll(parser), "<a>\nT[x]\n</a>\nEND");
}

TEST_F(XMLFileTest, Utf16PairGivesReplacement)
{
    // The character is stored as the pair D83D DE00 and must give one replacement, not one for
    // each half.
    EXPECT_EQ(Parse(Utf16(u"<a>\U0001F600</a>", false, true)), "<a>\nT[\xFD]\n</a>\nEND");
}

TEST_F(XMLFileTest, Utf16BadInputIsAnError)
{
    // A lone high surrogate, a lone low surrogate and an odd trailing byte, between tokens.
    EXPECT_EQ(Parse(Utf16(u"<a></a>\xD800", false, true)), "<a>\n</a>\nERROR Illegal Character @1");
    EXPECT_EQ(Parse(Utf16(u"<a></a>\xDC00", true, true)), "<a>\n</a>\nERROR Illegal Character @1");
    EXPECT_EQ(Parse(Utf16(u"<a></a>", false, true) + "x"), "<a>\n</a>\nERROR Illegal Character @1");
    // Inside a token the input ends early.
    EXPECT_EQ(Parse(Utf16(u"<a>x\xD800</a>", false, true)), "<a>\nERROR Unexpected End of File @1");
}

TEST_F(XMLFileTest, MissingFile)
{
    XMLParser parser;
    EXPECT_FALSE(parser.OpenFile(mDir.File("none.xml")));
    EXPECT_TRUE(parser.HasError());
    EXPECT_EQ(parser.GetErrorText(), "Unable to open file " + mDir.File("none.xml"));
    EXPECT_EQ(parser.GetLineNumber(), 0);
}

TEST_F(XMLFileTest, FileNameKept)
{
    const std::string path = mDir.Write("n.xml", "<a/>");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(parser.GetFileName(), path);
    EXPECT_EQ(parser.GetLineNumber(), 1);
}

TEST_F(XMLFileTest, LargeDocumentCrossesReadBlocks)
{
    std::string doc = "<r>";
    // Each item takes 21 bytes plus the digits of its number, so the document is about half a
    // megabyte.
    for (int i = 0; i < 20000; ++i)
        doc += "<item id=\"" + std::to_string(i) + "\">v</item>\n";
    doc += "</r>";
    const std::string path = mDir.Write("big.xml", doc);
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    XMLToken token;
    int items = 0;
    std::string lastId;
    while (parser.NextToken(&token))
    {
        if (token.mKind == Tesk::XMLTokenKind_Start && token.mValue == "item")
        {
            ++items;
            // Ends as the id of the last item read, which catches items that are lost or damaged
            // even when the count is right.
            lastId = token.mAttributes["id"];
        }
    }
    EXPECT_FALSE(parser.HasError()) << parser.GetErrorText();
    EXPECT_EQ(items, 20000);
    EXPECT_EQ(lastId, "19999");
    // Counting starts at 1 and each of the 20000 items ends with a newline.
    EXPECT_EQ(parser.GetLineNumber(), 20001);
}

} // namespace
