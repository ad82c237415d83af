#include "XmlDepth.h"
#include "IntroSettings.h"
#include "LanguageFile.h"
#include "ScriptFile.h"
#include "ShellFixture.h"
#include "StrategyGuide.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{

// How deep TinyXML went, read off the tree it leaves (it keeps what it built before an error).
int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child) + (child->ToElement() != nullptr ? 1 : 0));
    return deepest;
}

struct DepthCase
{
    const char* name;
    std::string text;
    TiXmlEncoding encoding;
};

std::string Repeat(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

const DepthCase kDepthCases[] = {
    {"plain", "<a><b><c/></b><b/></a><d/>", TIXML_ENCODING_LEGACY},
    {"close_in_quoted_value", Repeat("<a v='/>'>", 5), TIXML_ENCODING_LEGACY},
    {"close_in_text", Repeat("<a>x/>", 5), TIXML_ENCODING_LEGACY},
    {"end_tag_in_quoted_value", "<a v=\"</a>\"><b><c></c></b></a>", TIXML_ENCODING_LEGACY},
    {"processing_ends_at_first_gt", "<?x><a><b><c/></b></a>?>", TIXML_ENCODING_LEGACY},
    {"unknown_ends_at_first_gt", "<a><!DOCTYPE x [ <b> ]><b><c/></b></a>", TIXML_ENCODING_LEGACY},
    {"comment_hides_tags", "<a><!-- <b><b><b> --><c/></a>", TIXML_ENCODING_LEGACY},
    {"cdata_hides_tags", "<a><![CDATA[<b><b>]]><c><d/></c></a>", TIXML_ENCODING_LEGACY},
    {"reference_spans_tags", "<a>&#x<b><b>x1;<c/></a>", TIXML_ENCODING_LEGACY},
    {"bad_reference_stops", "<a>&#x<b>;<c><d/></c></a>", TIXML_ENCODING_LEGACY},
    {"mismatched_end_stops", "<a><b></a><c><d><e/></d></c>", TIXML_ENCODING_LEGACY},
    {"unquoted_values", "<a v=1 w=x/><b v=2><c/></b>", TIXML_ENCODING_LEGACY},
    {"end_tag_with_space", "<a><b></b ><c></c\n></a>", TIXML_ENCODING_LEGACY},
    {"declaration_value_holds_gt", "<?xml version='>'?><a><b/></a>", TIXML_ENCODING_LEGACY},
    {"utf8_lead_swallows_lt", "<a>\xE2<b><c/></a>", TIXML_ENCODING_UTF8},
    {"legacy_lead_does_not", "<?xml encoding='latin1'?><a>\xE2<b><c/></b></a>", TIXML_ENCODING_UNKNOWN},
    {"byte_order_mark", "\xEF\xBB\xBF<a>\xC3<b></a><c/>", TIXML_ENCODING_UNKNOWN},
    {"utf8_in_quoted_value", "<a v='\xC3'><b/></a>", TIXML_ENCODING_UTF8},
    {"deep_then_closed", Repeat("<e>", 40) + Repeat("</e>", 40), TIXML_ENCODING_LEGACY},
};

class XmlDepthCases : public ::testing::TestWithParam<DepthCase>
{
};

TEST_P(XmlDepthCases, WalkReachesTheDepthTinyXmlReaches)
{
    const DepthCase& c = GetParam();
    TiXmlDocument document;
    document.Parse(c.text.c_str(), nullptr, c.encoding);
    EXPECT_EQ(Tesk::TinyXmlDepth(c.text.data(), c.text.size(), c.encoding, 1000), TreeDepth(&document));
}

INSTANTIATE_TEST_SUITE_P(Texts, XmlDepthCases, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// TinyXML stops at a repeated attribute, which the walk does not look for: the walk goes on
// counting, more than TinyXML built and never less.
TEST(XmlDepth, WalkCountsOnWhereTinyXmlStopsAtARepeatedAttribute)
{
    const std::string text = "<r val=\"\" val=\"\"><m></m></r>";
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    EXPECT_TRUE(document.Error());
    EXPECT_LT(TreeDepth(&document), 2);
    EXPECT_EQ(Tesk::TinyXmlDepth(text.data(), text.size(), TIXML_ENCODING_LEGACY, 1000), 2);
}

TEST(XmlDepth, WalkStopsPastTheLimitAndAtBytesBeyondTheEnd)
{
    const std::string deep = Repeat("<a>", 100000);
    EXPECT_EQ(Tesk::TinyXmlDepth(deep.data(), deep.size(), TIXML_ENCODING_LEGACY, 300), 301);
    // A UTF-8 lead byte just before the end would make TinyXML step past the terminator.
    const std::string cut = "<?xml?><a>x\xE2";
    EXPECT_GT(Tesk::TinyXmlDepth(cut.data(), cut.size(), TIXML_ENCODING_UNKNOWN, 300), 300);
    const std::string whole = "<?xml?><a>x\xE2\x82\xAC</a>";
    EXPECT_EQ(Tesk::TinyXmlDepth(whole.data(), whole.size(), TIXML_ENCODING_UNKNOWN, 300), 1);
}

// Each reader of the game's XML files, on a text of the reader's own shape wrapped around a
// deep part.
struct Reader
{
    const char* name;
    std::function<bool(const std::string&)> read;
    std::string before;
    std::string after;
    int wrapping; // elements open around the inner part
};

std::vector<Reader> Readers(Tesk::TeskAppBase& app)
{
    return {
        {"lang.xml",
         [&app](const std::string& t) { return Tesk::ParseLanguageFile(t.data(), t.size(), &app); },
         "<variables><string name=\"A\" val=\"x\"/>", "</variables>", 1},
        {"guide.xml",
         [](const std::string& t) {
             Tesk::GuidePages pages;
             return Tesk::ParseGuide(t.data(), t.size(), pages);
         },
         "<xml><guide><chapter><page>", "</page></chapter></guide></xml>", 4},
        {"settings.xml",
         [](const std::string& t) {
             Tesk::IntroSettings settings;
             return Tesk::ParseIntroSettings(t.data(), t.size(), settings);
         },
         "<settings><int name=\"x\" value=\"1\"/></settings><subtitles>", "</subtitles>", 1},
        {"script",
         [](const std::string& t) {
             TiXmlDocument document;
             return Tesk::ParseScriptDocument(t, document);
         },
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><scene>", "</scene>", 1},
    };
}

TEST(XmlDepth, EveryReaderRefusesDeepTextsThatFooledItsOldCheck)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    // Deep enough to overflow the stack inside TinyXML; each shape hid the depth from one of the
    // checks the readers made before.
    const std::string deeps[] = {Repeat("<a>", 60000), Repeat("<a v='/>'>", 60000), Repeat("<a>/>", 60000),
                                 "<?x>" + Repeat("<a>", 60000) + "?>"};
    for (const Reader& reader : Readers(app))
    {
        SCOPED_TRACE(reader.name);
        EXPECT_TRUE(reader.read(reader.before + Repeat("<a>", 20) + Repeat("</a>", 20) + reader.after));
        for (const std::string& deep : deeps)
            EXPECT_FALSE(reader.read(reader.before + deep + reader.after));
        // Up to the shared limit the text is read; one level more is refused.
        const int inner = Tesk::kMaxXmlDepth - reader.wrapping;
        EXPECT_TRUE(reader.read(reader.before + Repeat("<a>", inner) + Repeat("</a>", inner) + reader.after));
        EXPECT_FALSE(
            reader.read(reader.before + Repeat("<a>", inner + 1) + Repeat("</a>", inner + 1) + reader.after));
    }
}

} // namespace
