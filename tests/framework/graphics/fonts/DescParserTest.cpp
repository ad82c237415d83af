/*
 * Checks the descriptor parser from single tokens up to whole files. RecordingParser stands in for
 * a real client: the parser hands it finished commands through HandleCommand and failures through
 * Error, and the tests compare what these two leave in its vectors. Token tests bypass the
 * commands and use Parse, which turns the resulting list back into text. The typed-reader test
 * first stores defines with HandleLine, then reads them back by name. Defines and mError stay in a
 * parser between calls, so the order of steps within a test matters.
 */
#include "DescParser.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tesk::DataElement;
using Tesk::DescParser;
using Tesk::ListDataElement;
using Tesk::SingleDataElement;

namespace
{

// Records each command as text with its line, and handles "Define name value" itself.
class RecordingParser : public DescParser
{
public:
    std::vector<std::string> mCommands;
    // Runs parallel to mCommands: entry i is the line on which command i began.
    std::vector<int> mLines;
    std::vector<std::string> mErrors;
    // The word is compared after the command is recorded, so the failing command still counts in
    // mCommands.
    std::string mFailOn;

    // Takes the line number and command text at the moment of failure, before the base class
    // handles the message.
    bool Error(const std::string& message) override
    {
        mErrors.push_back(message + " @" + std::to_string(mCurrentLineNum) + " [" + mCurrentLine + "]");
        return DescParser::Error(message);
    }
    // The unchecked cast of the first element relies on the parser refusing a command that starts
    // with a list, as "(a) b;" does with "Missing Command". A list value is resolved before it is
    // stored, so names inside it are looked up at definition time; a single value is stored as a
    // copy of what was written.
    bool HandleCommand(ListDataElement& command) override
    {
        mCommands.push_back(DataElementToString(command));
        mLines.push_back(mCurrentLineNum);
        const std::string word = static_cast<SingleDataElement*>(command.mElementVector[0])->mString;
        if (word == mFailOn)
            return Error("Failed");
        if (word == "Define" && command.mElementVector.size() == 3)
        {
            DataElement* value = command.mElementVector[2];
            if (value->mIsList)
            {
                auto* list = new ListDataElement;
                if (!Dereference(*static_cast<ListDataElement*>(value), list))
                {
                    // SetDefine has not been given the list yet, so it must be freed here.
                    delete list;
                    return false;
                }
                SetDefine(static_cast<SingleDataElement*>(command.mElementVector[1])->mString, list);
            }
            else
                SetDefine(static_cast<SingleDataElement*>(command.mElementVector[1])->mString,
                          value->Duplicate());
        }
        return true;
    }
};

std::string Parse(RecordingParser& parser, const std::string& text, bool* ok = nullptr)
{
    ListDataElement list;
    const bool result = parser.ParseToList(text, &list, false, nullptr);
    if (ok != nullptr)
        *ok = result;
    return DescParser::DataElementToString(list);
}

TEST(DescParserTest, Tokenizer)
{
    struct Case
    {
        std::string text;
        std::string tokens;
    };
    const std::vector<Case> cases = {
        {"A,B (1 2)", "(A, B, (1, 2))"},
        {"a\tb\nc", "(a, b, c)"},
        {"'a b' x", "('a b', x)"},
        {"a\\ b", "(a b)"},
        {"'it\\'s'", "('it's')"},
        {"\"x'y\"", "(\"x'y\")"},
        {"(1,2),(3 4)", "((1, 2), (3, 4))"},
        {"a#b", "(a#b)"},
        {"((a))", "(((a)))"},
    };
    for (const Case& c : cases)
    {
        RecordingParser parser;
        bool ok = false;
        EXPECT_EQ(Parse(parser, c.text, &ok), c.tokens) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(DescParserTest, TokenizerErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'abc", "Unterminated Single Quotes"}, {"\"abc", "Unterminated Double Quotes"},
        {"(a b", "Unterminated List"},          {"a)", "Unexpected List End"},
        {"a(b)", "Unexpected List Start"},
    };
    for (const auto& [text, message] : cases)
    {
        RecordingParser parser;
        // Starts as the opposite of the expected result, so a flag that was not written fails the
        // test.
        bool ok = true;
        Parse(parser, text, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(parser.mError, message) << text;
    }
}

TEST(DescParserTest, ListsNestAtMost64Deep)
{
    // 64 nested lists pass and 65 fail, although the brackets balance in both. The 100000 open
    // brackets check that the depth limit ends the parse long before recursion could exhaust the
    // stack.
    RecordingParser parser;
    bool ok = false;
    Parse(parser, std::string(64, '(') + std::string(64, ')'), &ok);
    EXPECT_TRUE(ok);
    Parse(parser, std::string(65, '(') + std::string(65, ')'), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(parser.mError, "Unterminated List");
    Parse(parser, std::string(100000, '('), &ok);
    EXPECT_FALSE(ok);
}

TEST(DescParserTest, UnquoteAndImmediate)
{
    EXPECT_EQ(DescParser::Unquote("'abc'"), "abc");
    // A doubled quote of the enclosing kind becomes one, while quotes of the other kind are kept.
    // In 'a'''b' the first two inner quotes collapse and the third stays, giving a''b.
    EXPECT_EQ(DescParser::Unquote("'it''s'"), "it's");
    EXPECT_EQ(DescParser::Unquote("\"'''\""), "'''");
    EXPECT_EQ(DescParser::Unquote("'a'''b'"), "a''b");
    EXPECT_EQ(DescParser::Unquote("plain'"), "plain'");
    EXPECT_TRUE(DescParser::IsImmediate("12"));
    // The first character decides: a sign is enough, even when no number follows.
    EXPECT_TRUE(DescParser::IsImmediate("-x"));
    EXPECT_TRUE(DescParser::IsImmediate("+1"));
    EXPECT_TRUE(DescParser::IsImmediate("'q'"));
    EXPECT_FALSE(DescParser::IsImmediate("Gap"));
    EXPECT_FALSE(DescParser::IsImmediate(""));
}

TEST(DescParserTest, LoadSplitsCommandsAndCountsLines)
{
    TeskTest::TempDir dir;
    const std::string path = dir.Write("a.txt", "# comment; not a split\n"
                                                "\n"
                                                "One 1;Two 'a;b'\r\n"
                                                "  ;;\n"
                                                "Three (1,\n"
                                                "   2) x#y\n"
                                                "Four \"q\\\"x\";\n");
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadDescriptor(path));
    EXPECT_EQ(parser.mCommands,
              (std::vector<std::string>{"(One, 1)", "(Two, 'a;b')", "(Three, (1, 2), x#y, Four, \"q\"x\")"}));
    EXPECT_EQ(parser.mLines, (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(parser.mCurrentLineNum, 0);
    EXPECT_TRUE(parser.mCurrentLine.empty());
    // A file that cannot be opened returns false without setting mError, so the return value is
    // the only sign.
    EXPECT_FALSE(parser.LoadDescriptor(dir.File("missing.txt")));
    EXPECT_TRUE(parser.mError.empty());
}

TEST(DescParserTest, NoIndentSeparatesCommands)
{
    TeskTest::TempDir dir;
    // In this mode a line starting in the first column opens a command and an indented one
    // continues it, so "  2" joins One. Three runs although the file ends without a newline.
    const std::string path = dir.Write("b.txt", "One 1\n  2\nTwo\n\n# c\nThree");
    RecordingParser parser;
    parser.mCmdSep = DescParser::CMDSEP_NO_INDENT;
    ASSERT_TRUE(parser.LoadDescriptor(path));
    EXPECT_EQ(parser.mCommands, (std::vector<std::string>{"(One, 1, 2)", "(Two)", "(Three)"}));
    EXPECT_EQ(parser.mLines, (std::vector<int>{1, 3, 6}));
}

TEST(DescParserTest, ErrorsCarryLineAndCommandAndStopTheLoad)
{
    TeskTest::TempDir dir;
    const std::string path = dir.Write("c.txt", "Define Gap 3;\n\nBad 'x;\nLater;");
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptor(path));
    ASSERT_EQ(parser.mErrors.size(), 1u);
    EXPECT_EQ(parser.mErrors[0], "Unterminated Single Quotes @3 [Bad 'x;\nLater;]");
    EXPECT_NE(parser.FindDefine("gap"), nullptr);

    const std::string missing = dir.Write("d.txt", "(a) b;");
    EXPECT_FALSE(parser.LoadDescriptor(missing));
    EXPECT_EQ(parser.mError, "Missing Command");

    RecordingParser failing;
    failing.mFailOn = "Two";
    EXPECT_FALSE(failing.LoadDescriptor(dir.Write("e.txt", "One;Two;Three")));
    EXPECT_EQ(failing.mCommands.size(), 2u);
}

TEST(DescParserTest, DefinesAndTypedReaders)
{
    RecordingParser parser;
    ASSERT_TRUE(parser.HandleLine("Define Gap 7"));
    ASSERT_TRUE(parser.HandleLine("Define Name 'Big Font'"));
    ASSERT_TRUE(parser.HandleLine("Define Nums (1 2 gap)"));
    ASSERT_TRUE(parser.HandleLine("Define Nested ((1 2) 3)"));
    ASSERT_TRUE(parser.HandleLine("Define Strs ('a' \"b\" 3)"));
    EXPECT_FALSE(parser.HandleLine("Define Bad (1 Nowhere)"));
    EXPECT_EQ(parser.mError, "Unable to Dereference \"Nowhere\"");

    // The names differ in case from their definitions on purpose: lookup ignores case.
    SingleDataElement gap("GAP"), name("name"), literal("'x''y'"), number("0x10"), nums("nums"),
        unknown("zz"), nested("Nested"), strs("strs"), plus("+1");
    std::string text;
    int value = -1;
    EXPECT_TRUE(parser.DataToString(&gap, &text));
    EXPECT_EQ(text, "7");
    EXPECT_TRUE(parser.DataToString(&name, &text));
    EXPECT_EQ(text, "Big Font");
    EXPECT_TRUE(parser.DataToString(&literal, &text));
    EXPECT_EQ(text, "x'y");
    EXPECT_FALSE(parser.DataToString(&nums, &text));
    EXPECT_TRUE(parser.DataToInt(&gap, &value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(parser.DataToInt(&number, &value));
    EXPECT_EQ(value, 16);
    // A leading plus makes a value immediate, yet the integer reader refuses it.
    EXPECT_FALSE(parser.DataToInt(&plus, &value));

    std::vector<int> ints;
    EXPECT_TRUE(parser.DataToIntVector(&nums, &ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 7}));
    std::vector<std::string> strings;
    EXPECT_TRUE(parser.DataToStringVector(&strs, &strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "b", "3"}));
    // An inner list cannot become a string; the output vector is emptied, losing the three strings
    // read before.
    EXPECT_FALSE(parser.DataToStringVector(&nested, &strings));
    EXPECT_TRUE(strings.empty());
    // Cleared so the next check sees only its own call: a define that exists but is no list fails
    // silently, while an unknown name leaves a message.
    parser.mError.clear();
    EXPECT_FALSE(parser.DataToStringVector(&gap, &strings));
    EXPECT_TRUE(parser.mError.empty());
    EXPECT_FALSE(parser.DataToStringVector(&unknown, &strings));
    EXPECT_EQ(parser.mError, "Unable to Dereference \"zz\"");
    std::vector<double> reals;
    ListDataElement realList;
    parser.ParseToList("1 0.5 -2.25", &realList, false, nullptr);
    EXPECT_TRUE(parser.DataToDoubleVector(&realList, &reals));
    EXPECT_EQ(reals, (std::vector<double>{1.0, 0.5, -2.25}));
    ListDataElement copy;
    EXPECT_TRUE(parser.DataToList(&nested, &copy));
    EXPECT_EQ(DescParser::DataElementToString(copy), "((1, 2), 3)");
    EXPECT_FALSE(parser.DataToList(&gap, &copy));
}

} // namespace
