/*
 * Feeds small XML documents to the parser and checks both the values it hands over and the exact
 * error text it leaves. The parser calls a setter on its target for the values it reads, and the
 * target here records them in maps that the tests then look up. Most documents go in through a
 * memory buffer; the last two tests use files on disk, where the error text also names the path.
 * The error table drives one parameterized test, and a further test reuses one parser to show that
 * its first error stays.
 */
#include "PropertiesParser.h"
#include "Buffer.h"
#include "PropertiesTarget.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

class TestMaps : public Tesk::PropertiesTarget
{
public:
    void SetStringProperty(const std::string& id, const std::wstring& text) override { strings[id] = text; }
    void SetBooleanProperty(const std::string& id, bool value) override { booleans[id] = value; }
    void SetIntegerProperty(const std::string& id, int value) override { integers[id] = value; }
    void SetDoubleProperty(const std::string& id, double value) override { doubles[id] = value; }
    void AddStringArrayProperty(const std::string& id, const std::vector<std::string>& list) override
    {
        // Unlike the assignments in the other setters, emplace leaves an existing entry alone, so
        // the first list given for an id stays. RepeatedIds depends on this: list "a" keeps "1"
        // while integer "x" ends as 2.
        arrays.emplace(id, list);
    }

    std::map<std::string, std::wstring> strings;
    std::map<std::string, bool> booleans;
    std::map<std::string, int> integers;
    std::map<std::string, double> doubles;
    std::map<std::string, std::vector<std::string>> arrays;
};

Tesk::Buffer MakeBuffer(const std::string& text)
{
    Tesk::Buffer buffer;
    buffer.SetData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    return buffer;
}

struct ParseResult
{
    bool ok;
    std::string error;
};

// The parser lives only for this call, so its error text is copied into the result. The maps
// belong to the caller and keep whatever was set, even when parsing fails.
ParseResult ParsePropertiesText(TestMaps& maps, const std::string& text)
{
    Tesk::PropertiesParser parser(&maps);
    Tesk::Buffer buffer = MakeBuffer(text);
    const bool ok = parser.ParseBuffer(&buffer);
    return {ok, parser.GetErrorText()};
}

TEST(PropertiesParser, FillsEveryMap)
{
    TestMaps maps;
    // The text starts with a UTF-8 byte order mark, which must not count as stray text before the
    // root. A string takes its id and value from the attributes name and val, while the other
    // kinds use an id attribute and element content. Boolean words match in any case, and 0x10 is
    // read as hexadecimal, giving 16.
    const ParseResult result = ParsePropertiesText(maps, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                               "<variables>\n"
                                               "  <string name=\"HELLO\" val=\"Hi &amp; bye\"/>\n"
                                               "  <Boolean id=\"b1\">yes</Boolean>\n"
                                               "  <Boolean id=\"b2\">Off</Boolean>\n"
                                               "  <Integer id=\"i\">0x10</Integer>\n"
                                               "  <Integer id=\"n\">-42</Integer>\n"
                                               "  <Double id=\"d\">3.25</Double>\n"
                                               "  <!-- a comment -->\n"
                                               "  <StringArray id=\"list\"><String>one</String>"
                                               "<String>two words</String></StringArray>\n"
                                               "</variables>\n");
    // Stops the test here on failure, since at() below would throw for an id that was never set.
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(maps.strings.at("HELLO"), L"Hi & bye");
    EXPECT_TRUE(maps.booleans.at("b1"));
    EXPECT_FALSE(maps.booleans.at("b2"));
    EXPECT_EQ(maps.integers.at("i"), 16);
    EXPECT_EQ(maps.integers.at("n"), -42);
    EXPECT_DOUBLE_EQ(maps.doubles.at("d"), 3.25);
    EXPECT_EQ(maps.arrays.at("list"), (std::vector<std::string>{"one", "two words"}));
}

TEST(PropertiesParser, RepeatedIds)
{
    TestMaps maps;
    const ParseResult result =
        ParsePropertiesText(maps, "<variables><StringArray id=\"a\"><String>1</String></StringArray>"
                        "<StringArray id=\"a\"><String>2</String></StringArray>"
                        "<Integer id=\"x\">1</Integer><Integer id=\"x\">2</Integer></variables>");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(maps.arrays.at("a"), std::vector<std::string>{"1"});
    EXPECT_EQ(maps.integers.at("x"), 2);
}

struct ErrorCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    const char* document;
    const char* error;
};

class PropertiesErrors : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(PropertiesErrors, FailWithText)
{
    TestMaps maps;
    const ParseResult result = ParsePropertiesText(maps, GetParam().document);
    EXPECT_FALSE(result.ok);
    // The whole text is compared, so a change to the wording, quotes or line number breaks the
    // matching row.
    EXPECT_EQ(result.error, GetParam().error);
}

const ErrorCase kErrorCases[] = {
    {"WrongRoot", "<Variables></Variables>", "Invalid Section 'Variables' on Line 1"},
    {"BadBoolean", "<variables>\n<Boolean id=\"b\">maybe</Boolean></variables>",
     "Invalid Boolean Value: 'MAYBE' on Line 2"},
    {"BadInteger", "<variables>\n\n\n<Integer id=\"i\">abc</Integer></variables>",
     "Invalid Integer Value: 'abc' on Line 4"},
    {"FractionIsNoInteger", "<variables><Integer id=\"i\">12.5</Integer></variables>",
     "Invalid Integer Value: '12.5' on Line 1"},
    {"ExponentIsNoDouble", "<variables><Double id=\"d\">1e3</Double></variables>",
     "Invalid Double Value: '1e3' on Line 1"},
    {"EmptyInteger", "<variables><Integer id=\"i\"></Integer></variables>",
     "Invalid Integer Value: '' on Line 1"},
    {"TextInString", "<variables><string name=\"a\" val=\"b\">oops</string></variables>",
     "Element Not Expected 'oops' on Line 1"},
    {"TextAtTop", "stray<variables/>", "Element Not Expected 'stray' on Line 1"},
    {"UnknownElement", "<variables><Float id=\"f\">1</Float></variables>",
     "Invalid Section 'Float' on Line 1"},
    {"NestedInValue", "<variables><Integer id=\"i\"><x/></Integer></variables>",
     "Unexpected Section: 'x' on Line 1"},
    {"WrongListItem", "<variables><StringArray id=\"a\"><Item/></StringArray></variables>",
     "Invalid Section 'Item' on Line 1"},
    {"ReaderMismatch", "<variables>\n<Integer id=\"i\">1</Double></variables>",
     "End 'Double' Doesn't Match Start 'Integer' on Line 2"},
    {"ReaderEndOfFile",
     "<variables>\n<Integer id=\"i\">1</Integer>\n<Integer id=", "Unexpected End of File on Line 3"},
    {"ReaderIllegalCharacter", "<variables>\x01</variables>", "Illegal Character on Line 1"},
};

INSTANTIATE_TEST_SUITE_P(PropertiesParser, PropertiesErrors, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PropertiesParser, ValuesBeforeAnErrorStayAndFirstErrorWins)
{
    TestMaps maps;
    Tesk::PropertiesParser parser(&maps);
    Tesk::Buffer first = MakeBuffer("<variables><Integer id=\"a\">1</Integer><Integer id=\"b\">x</Integer>"
                                    "<Integer id=\"c\">y</Integer></variables>");
    EXPECT_FALSE(parser.ParseBuffer(&first));
    // Values reach the target as they are parsed and are not taken back, so "a" is there although
    // "b" failed after it.
    EXPECT_EQ(maps.integers.at("a"), 1);
    EXPECT_EQ(maps.integers.count("c"), 0u);
    Tesk::Buffer second = MakeBuffer("<variables><Double id=\"d\">z</Double></variables>");
    EXPECT_FALSE(parser.ParseBuffer(&second));
    // The second document has an error of its own, yet the parser still reports 'x' from the
    // first. A caller that wants fresh error text needs a new parser.
    EXPECT_EQ(parser.GetErrorText(), "Invalid Integer Value: 'x' on Line 1");
}

TEST(PropertiesParser, FileErrorsNameTheFile)
{
    TeskTest::TempDir dir;
    const std::string path =
        dir.Write("props.xml", "<variables>\n<Boolean id=\"b\">2</Boolean>\n</variables>");
    TestMaps maps;
    Tesk::PropertiesParser parser(&maps);
    EXPECT_FALSE(parser.ParseFile(path));
    // ParseFile adds the path after the line number; the same kind of error from ParseBuffer ends
    // at the line.
    EXPECT_EQ(parser.GetErrorText(), "Invalid Boolean Value: '2' on Line 2 in File '" + path + "'");
}

TEST(PropertiesParser, FileReadAndMissingFile)
{
    TeskTest::TempDir dir;
    const std::string path = dir.Write("props.xml", "<variables><Double id=\"d\">-0.5</Double></variables>");
    TestMaps maps;
    EXPECT_TRUE(Tesk::PropertiesParser(&maps).ParseFile(path));
    EXPECT_DOUBLE_EQ(maps.doubles.at("d"), -0.5);

    Tesk::PropertiesParser missing(&maps);
    EXPECT_FALSE(missing.ParseFile(dir.File("none.xml")));
    // A file that cannot be opened gives a message with the path but no line number, as no text
    // was read.
    EXPECT_EQ(missing.GetErrorText(), "Unable to open file " + dir.File("none.xml"));
}

} // namespace
