/*
 * Checks how the application keeps named texts, booleans, integers, doubles and text lists, and
 * how LoadProperties fills them from an XML file. Values come from the constructor, from setters
 * or from a document in a temporary folder, and are read back through typed getters with an
 * optional fallback. Load failures return false and show a message box, which the headless window
 * system records so that tests can compare its text. The signature hook is tried both with the
 * plain application and with a subclass that accepts the data.
 */
#include <gtest/gtest.h>

#include <string>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "TextHelpers.h"

namespace
{

// Stands in for an application with its own signature rule. It notes how many bytes it was shown;
// -1 means that the check was not called.
class SignatureApp : public Tesk::TeskAppBase
{
public:
    bool CheckSignature(const Tesk::Buffer& data, const std::string&) override
    {
        mCheckedBytes = data.GetByteCount();
        return mAccept;
    }
    bool mAccept = true;
    int mCheckedBytes = -1;
};

class PropertiesTest : public ::testing::Test
{
protected:
    const std::vector<Platform::HeadlessWindowSystem::MessageBoxRecord>& Boxes() const
    {
        return backend.windows.MessageBoxes();
    }

    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    Tesk::TeskAppBase app;
};

// Covers the five kinds of value. 0x10 checks that integers may be hexadecimal (16), and the
// second Names list that a repeated id neither replaces nor extends the first: the result stays a,
// b.
const char* kGoodDocument = "<?xml version=\"1.0\"?>\n"
                            "<variables>\n"
                            "  <string name=\"TITLE\" val=\"Title Text\"/>\n"
                            "  <Boolean id=\"Sound\">yes</Boolean>\n"
                            "  <Integer id=\"Lives\">0x10</Integer>\n"
                            "  <Double id=\"Speed\">1.25</Double>\n"
                            "  <StringArray id=\"Names\"><String>a</String><String>b</String></StringArray>\n"
                            "  <StringArray id=\"Names\"><String>c</String></StringArray>\n"
                            "</variables>\n";

} // namespace

TEST_F(PropertiesTest, TheConstructorStoresTheDefaultTexts)
{
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK"), "OK");
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_CANCEL"), "CANCEL");
    EXPECT_EQ(app.GetString("UP_TO_DATE_TITLE"), "Up to Date");
    EXPECT_EQ(app.GetString("NEW_VERSION_BODY"),
              "There is an update available for this product.  Would you like "
              "to visit the web site to download it?");
}

TEST_F(PropertiesTest, MissingIdsGiveEmptyTextsOrTheFallback)
{
    EXPECT_EQ(app.GetString("NOPE"), "");
    EXPECT_EQ(app.GetStringOrDefault("NOPE", "fallback"), "fallback");
    app.SetString("NOPE", L"first");
    app.SetString("NOPE", L"second");
    EXPECT_EQ(app.GetString("NOPE"), "second");
    app.SetString("EMPTY", L"");
    // An id that exists with an empty text counts as present, so the fallback is not used.
    EXPECT_EQ(app.GetStringOrDefault("EMPTY", "fallback"), "");
    EXPECT_EQ(app.GetStringOrDefault("nope", "ids keep their case"), "ids keep their case");
}

// 0x20AC does not fit in one byte, so the whole text reads as empty, its leading a included. The
// id still exists, so the fallback stays unused as well. 0xE9 fits and becomes a single byte.
TEST_F(PropertiesTest, TextsTheNarrowConversionCannotHoldReadAsEmpty)
{
    app.SetString("WIDE", std::wstring(L"a") + wchar_t(0x20AC));
    EXPECT_EQ(app.GetString("WIDE"), "");
    EXPECT_EQ(app.GetStringOrDefault("WIDE", "fallback"), "");
    app.SetString("LATIN", std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(app.GetString("LATIN"), "\xE9");
}

TEST_F(PropertiesTest, TypedGettersUseTheirFallbacks)
{
    EXPECT_FALSE(app.GetBoolean("b"));
    EXPECT_TRUE(app.GetBoolean("b", true));
    app.SetBoolean("b", false);
    EXPECT_FALSE(app.GetBoolean("b", true));
    EXPECT_EQ(app.GetInteger("i"), 0);
    EXPECT_EQ(app.GetInteger("i", -3), -3);
    app.SetInteger("i", 12);
    EXPECT_EQ(app.GetInteger("i", -3), 12);
    EXPECT_EQ(app.GetDouble("d"), 0.0);
    EXPECT_EQ(app.GetDouble("d", 2.5), 2.5);
    app.SetDouble("d", 0.125);
    EXPECT_EQ(app.GetDouble("d"), 0.125);
    EXPECT_TRUE(app.GetStringArray("list").empty());
}

TEST_F(PropertiesTest, AMissingFileIsFineUnlessRequired)
{
    std::string path = dir.File("missing.xml");
    // The second argument makes the file required; the third asks for a signature check.
    EXPECT_TRUE(app.LoadProperties(path, false, false));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(app.LoadProperties(path, true, false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Tesk::WidenString("Unable to open properties file " + path));
    EXPECT_EQ(Boxes()[0].caption, L"FATAL ERROR");
    EXPECT_EQ(Boxes()[0].type, MB_ICONERROR);
}

TEST_F(PropertiesTest, APropertiesFileFillsAllFiveMaps)
{
    std::string path = dir.Write("default.xml", kGoodDocument);
    EXPECT_TRUE(app.LoadProperties(path, true, false));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(app.GetString("TITLE"), "Title Text");
    EXPECT_TRUE(app.GetBoolean("Sound"));
    EXPECT_EQ(app.GetInteger("Lives"), 16);
    EXPECT_EQ(app.GetDouble("Speed"), 1.25);
    EXPECT_EQ(app.GetStringArray("Names"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PropertiesTest, AParseErrorIsShownAndEarlierValuesStay)
{
    std::string path = dir.Write("bad.xml", "<variables>\n<Integer id=\"A\">5</Integer>\n<Integer "
                                            "id=\"B\">abc</Integer>\n</variables>\n");
    // Values are stored as parsing goes along, with no rollback: A is kept although B, after it,
    // ends the load.
    EXPECT_FALSE(app.LoadProperties(path, true, false));
    EXPECT_EQ(app.GetInteger("A"), 5);
    ASSERT_EQ(Boxes().size(), 1u);
    // 28 is the length of the text up to the closing quote; whatever follows it in the message is
    // left open.
    EXPECT_EQ(Boxes()[0].text.substr(0, 28), L"Invalid Integer Value: 'abc'");
}

TEST_F(PropertiesTest, ASignatureCheckFailsUnlessTheApplicationAcceptsTheData)
{
    std::string path = dir.Write("signed.xml", kGoodDocument);
    // The plain application refuses the data, and the empty TITLE below shows that nothing was
    // parsed into the maps before the refusal.
    EXPECT_FALSE(app.LoadProperties(path, true, true));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Tesk::WidenString("Signature check failed on " + path + "'"));
    EXPECT_EQ(app.GetString("TITLE"), "");

    SignatureApp accepting;
    EXPECT_TRUE(accepting.LoadProperties(path, true, true));
    // The hook has to see the entire document, so the byte count must equal its length.
    EXPECT_EQ(accepting.mCheckedBytes, static_cast<int>(std::string(kGoodDocument).size()));
    EXPECT_EQ(accepting.GetInteger("Lives"), 16);
}

// The message and its caption are looked up by id like other texts, with the English wording as
// fallback when the ids are not set.
TEST_F(PropertiesTest, MessagesUseLocalisedTexts)
{
    app.SetString("UNABLE_OPEN_PROPERTIES", L"Kann nicht lesen: ");
    app.SetString("FATAL_ERROR", L"SCHWERER FEHLER");
    app.LoadProperties(dir.File("x.xml"), true, false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, Tesk::WidenString("Kann nicht lesen: " + dir.File("x.xml")));
    EXPECT_EQ(Boxes()[0].caption, L"SCHWERER FEHLER");
}
