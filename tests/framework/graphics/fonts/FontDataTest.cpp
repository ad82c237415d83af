/*
 * Drives the font descriptor commands and checks the layers, defines and error texts they leave
 * behind. Most tests send single commands through RecordingFontData::Run, which ends in
 * HandleLine, and then read the layer fields directly; others write a descriptor to a temporary
 * directory and go through Load, where messages also carry the file, line and command. Layers and
 * defines build up in one object across commands, so later lines in a test depend on earlier ones.
 * The last test fills a font from an image strip and a text file of widths.
 */
#include "FontData.h"
#include "MemoryImage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tesk::Color;
using Tesk::FontData;
using Tesk::FontLayer;
using Tesk::MemoryImage;
using Tesk::Rect;

namespace
{

// Keeps the pop-up texts that an application would show.
class RecordingFontData : public FontData
{
public:
    std::vector<std::string> mShown;
    // Builds the full text before passing the message on, while the parser still holds the line
    // and command it refers to.
    bool Error(const std::string& message) override
    {
        mShown.push_back(ErrorText(message));
        return FontData::Error(message);
    }
    // Forgets earlier messages so that LastMessage speaks of this call only; layers and defines
    // are kept.
    bool Run(const std::string& commands)
    {
        mShown.clear();
        return HandleLine(commands);
    }
    // Cuts off the header that ErrorText puts in front. For commands given through Run the header
    // is empty, which is why mShown can also be compared directly.
    std::string LastMessage() const
    {
        if (mShown.empty())
            return "";
        return mShown.back().substr(mFontErrorHeader.size());
    }
    // Keys are upper case whatever the descriptor wrote, so "Main" is found as "MAIN"; at() throws
    // on an unknown name.
    FontLayer& Layer(const std::string& name) { return *mFontLayerMap.at(name); }
};

TEST(FontDataTest, CommandErrors)
{
    RecordingFontData data;
    ASSERT_TRUE(data.Run("CreateLayer Main"));
    // The commands share one object, so each must fail without spoiling the next. A quoted '40' is
    // text and not a number, a colour needs four parts, and two characters cannot be paired with
    // one width.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Frobnicate 1", "Unknown Command"},
        {"LayerSetHeight Main", "Invalid Number of Parameters"},
        {"LayerSetHeight Main Gap", "Invalid Paramater Type"},
        {"LayerSetHeight Main '40'", "Invalid Paramater Type"},
        {"LayerSetDrawMode Main 2", "Invalid Paramater Type"},
        {"LayerSetColorMult Main (1 1 1)", "Invalid Paramater Type"},
        {"LayerSetCharWidths Main ('a' 'b') (1)", "List Size Mismatch"},
        {"LayerSetImageMap Main ('a') ((0 0 1 1))", "Layer image not set"},
        {"Define 1abc 3", "Invalid Paramater Type"},
        {"LayerSetImage Main 'none.png'", "Failed to Load Image"},
    };
    for (const auto& [command, message] : cases)
    {
        EXPECT_FALSE(data.Run(command)) << command;
        EXPECT_EQ(data.LastMessage(), message) << command;
    }
    // One bad layer name reports twice, first from the lookup and then from the parameter check,
    // so the whole list is compared.
    EXPECT_FALSE(data.Run("LayerSetHeight Nowhere 3"));
    EXPECT_EQ(data.mShown, (std::vector<std::string>{"Undefined Layer", "Invalid Paramater Type"}));
    // Names differing only in case clash, but this is just a warning: the command succeeds and a
    // second layer joins the list.
    EXPECT_TRUE(data.Run("CreateLayer main"));
    EXPECT_EQ(data.LastMessage(), "Layer Already Exists");
    EXPECT_EQ(data.mFontLayerList.size(), 2u);
}

TEST(FontDataTest, LayerValues)
{
    RecordingFontData data;
    ASSERT_TRUE(data.Run("CreateLayer Main"));
    ASSERT_TRUE(data.Run("Define Gap 3"));
    ASSERT_TRUE(data.Run("Define Chars ('A' 'V')"));
    EXPECT_TRUE(data.Run("LayerSetHeight Main 40"));
    EXPECT_TRUE(data.Run("LayerSetCharWidths main Chars (7, 8)"));
    // Kerning is kept in a signed byte, so 200 reads back as 200 - 256 = -56.
    EXPECT_TRUE(data.Run("LayerSetKerningPairs Main ('AV' 'VA') (-2 200)"));
    // Fractions scale to 255 and are cut, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_TRUE(data.Run("LayerSetColorMult Main (1 1 1 0.5)"));
    // A colour given as one number has alpha in its top byte.
    EXPECT_TRUE(data.Run("LayerSetColorAdd Main 0xFF808080"));
    EXPECT_TRUE(data.Run("LayerPointRange Main 10 14"));
    EXPECT_TRUE(data.Run("LayerSetOffset Main (Gap -1)"));
    EXPECT_TRUE(data.Run("LayerRequireTags Main ('bold' 'Big')"));
    EXPECT_TRUE(data.Run("LayerSetCharOffsets Main ('A') ((1 2))"));
    EXPECT_TRUE(data.Run("LayerSetCharOrders Main ('V') (-5)"));
    EXPECT_TRUE(data.Run("SetDefaultPointSize 12"));
    FontLayer& layer = data.Layer("MAIN");
    EXPECT_EQ(layer.mHeight, 40);
    EXPECT_EQ(layer.mCharData['A'].mWidth, 7);
    EXPECT_EQ(layer.mCharData['V'].mWidth, 8);
    EXPECT_EQ(layer.mCharData['A'].mKerningOffsets['V'], -2);
    EXPECT_EQ(layer.mCharData['V'].mKerningOffsets['A'], -56);
    EXPECT_EQ(layer.mColorMult, Color(255, 255, 255, 127));
    EXPECT_EQ(layer.mColorAdd, Color(128, 128, 128, 255));
    EXPECT_EQ(layer.mMinPointSize, 10);
    EXPECT_EQ(layer.mMaxPointSize, 14);
    EXPECT_EQ(layer.mOffset, Tesk::Point(3, -1));
    EXPECT_EQ(layer.mRequiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
    EXPECT_EQ(layer.mCharData['A'].mOffset, Tesk::Point(1, 2));
    EXPECT_EQ(layer.mCharData['V'].mOrder, -5);
    EXPECT_EQ(data.mDefaultPointSize, 12);

    // The two-character entry makes the command fail, but the pairs around it are still applied
    // and 'b' keeps mapping to itself.
    EXPECT_FALSE(data.Run("SetCharMap ('a' 'bc' 'd') ('x' 'y' 'z')"));
    EXPECT_EQ(data.LastMessage(), "Invalid Paramater Type");
    EXPECT_EQ(data.mCharMap['a'], 'x');
    EXPECT_EQ(data.mCharMap['d'], 'z');
    EXPECT_EQ(data.mCharMap['b'], 'b');

    ASSERT_TRUE(data.Run("CreateLayerFrom Copy Main"));
    EXPECT_EQ(data.Layer("COPY").mCharData['A'].mWidth, 7);
    // The copied layer must point to the font data that holds it.
    EXPECT_EQ(data.Layer("COPY").mFontData, &data);
}

TEST(FontDataTest, SpanListsAndDefines)
{
    RecordingFontData data;
    // Widths are laid side by side from the left edge of the base rectangle: x is 10, then 10 + 5
    // = 15, then 15 + 6 = 21. Its y and height are reused, its width 99 is not.
    ASSERT_TRUE(data.Run("CreateHorzSpanRectList Rects (10, 20, 99, 30) (5 6 7)"));
    EXPECT_EQ(Tesk::DescParser::DataElementToString(*data.FindDefine("rects")),
              "((10, 20, 5, 30), (15, 20, 6, 30), (21, 20, 7, 30))");
    ASSERT_TRUE(data.Run("Define Gap 3"));
    ASSERT_TRUE(data.Run("Define Gap 4"));
    // Unlike RecordingParser in the parser tests, a single name is resolved when defined, so Other
    // holds the value 4 from the later Gap.
    ASSERT_TRUE(data.Run("Define Other Gap"));
    EXPECT_EQ(Tesk::DescParser::DataElementToString(*data.FindDefine("other")), "4");
    EXPECT_FALSE(data.Run("CreateHorzSpanRectList R2 (1 2 3) (5)"));
    EXPECT_EQ(data.LastMessage(), "Invalid Paramater Type");
}

TEST(FontDataTest, ErrorTextCarriesLineAndCommand)
{
    TeskTest::TempDir dir;
    const std::string path = dir.Write("font.txt", "CreateLayer Main;\n\nLayerSetHeight Main x;\n");
    RecordingFontData data;
    // Load returns true even though the descriptor is broken; mLoaded tells whether the font is
    // usable.
    EXPECT_TRUE(data.Load(nullptr, path));
    EXPECT_FALSE(data.mLoaded);
    ASSERT_EQ(data.mShown.size(), 1u);
    EXPECT_EQ(data.mShown[0], "Font Descriptor Error in " + path +
                                  "\r\nInvalid Paramater Type on Line 3:\r\n\r\nLayerSetHeight Main x");

    RecordingFontData good;
    EXPECT_TRUE(good.Load(nullptr, dir.Write("good.txt", "CreateLayer Main;")));
    EXPECT_TRUE(good.mLoaded);
    // The same path gave true on a fresh object, so this refusal comes from the font being loaded
    // already.
    EXPECT_FALSE(good.Load(nullptr, path));
}

// Defines built on each other: a long chain nests one list deeper per line, a short one multiplies
// the size tenfold per line. Both stop with the error on the line that passes the bound.
TEST(FontDataTest, DefinesBuiltOnEachOtherAreBounded)
{
    std::string deep = "Define D0 1;\n";
    for (int i = 1; i < 1000; ++i)
        deep += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ");\n";
    std::string wide = "Define W0 (1 2 3 4 5 6 7 8 9 10);\n";
    for (int i = 1; i < 8; ++i)
    {
        const std::string previous = " W" + std::to_string(i - 1);
        std::string line = "Define W" + std::to_string(i) + " (";
        for (int k = 0; k < 10; ++k)
            line += previous;
        wide += line + ");\n";
    }
    std::string copies = "Define C0 (";
    for (int i = 0; i < 5000; ++i)
        copies += " 1";
    copies += ");\nDefine C1 (C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0);\n";
    for (int i = 2; i < 40; ++i)
        copies += "Define C" + std::to_string(i) + " C1;\n";
    struct Case
    {
        std::string text;
        std::string message;
        int line;
    };
    const std::vector<Case> cases = {
        {deep, "Value Nested Too Deeply", 66},
        {wide, "Value Too Large", 5},
        {copies, "Value Too Large", 19},
    };
    TeskTest::TempDir dir;
    for (const Case& c : cases)
    {
        const std::string path = dir.Write("chain.txt", c.text);
        RecordingFontData data;
        EXPECT_TRUE(data.Load(nullptr, path));
        EXPECT_FALSE(data.mLoaded);
        ASSERT_EQ(data.mShown.size(), 1u) << c.message;
        // The closing colon keeps a line number from matching the start of a longer one.
        const std::string where = c.message + " on Line " + std::to_string(c.line) + ":";
        EXPECT_EQ(data.mShown[0].find(where), data.mFontErrorHeader.size()) << data.mShown[0];
    }
}

TEST(FontDataTest, WidthsFile)
{
    TeskTest::TempDir dir;
    MemoryImage strip;
    strip.Create(30, 12);
    {
        FontData data;
        // The first line gives the width of the space and the ascent; each further line gives a
        // character and its width. Glyphs follow one another in the strip: 'a' at 0, 'b' at 5, '!'
        // at 11.
        ASSERT_TRUE(data.LoadFromWidthsFile(&strip, dir.Write("w.txt", "4 9\na 5\nb 6\n! 7\n")));
        EXPECT_TRUE(data.mLoaded);
        FontLayer& layer = *data.mFontLayerMap.at("");
        EXPECT_EQ(layer.mAscent, 9);
        EXPECT_EQ(layer.mDefaultHeight, 12);
        EXPECT_EQ(layer.mCharData[' '].mWidth, 4);
        EXPECT_EQ(layer.mCharData['a'].mImageRect, Rect(0, 0, 5, 12));
        EXPECT_EQ(layer.mCharData['b'].mImageRect, Rect(5, 0, 6, 12));
        EXPECT_EQ(layer.mCharData['!'].mImageRect, Rect(11, 0, 7, 12));
        // A capital without a glyph borrows the lower-case one; 'C' has neither and keeps its own
        // code.
        EXPECT_EQ(data.mCharMap['A'], 'a');
        EXPECT_EQ(data.mCharMap['C'], 'C');
        EXPECT_FALSE(data.LoadFromWidthsFile(&strip, dir.File("w.txt")));
    }
    // Glyphs of negative width or past the strip are skipped; the others stay.
    {
        FontData data;
        // The negative width of 'a' does not move the position, so 'b' starts at 0 and ends at 20.
        // 'c' would end at 31, past the 30 pixels, and 'd' gets no glyph either, although 5 more
        // pixels would fit after 'b'.
        ASSERT_TRUE(data.LoadFromWidthsFile(&strip, dir.Write("bad.txt", "4 9\na -3\nb 20\nc 11\nd 5\n")));
        EXPECT_TRUE(data.mLoaded);
        const FontLayer& layer = *data.mFontLayerMap.at("");
        EXPECT_EQ(layer.mCharData['a'].mWidth, 0);
        EXPECT_EQ(layer.mCharData['a'].mImageRect, Rect());
        EXPECT_EQ(layer.mCharData['b'].mImageRect, Rect(0, 0, 20, 12));
        EXPECT_EQ(layer.mCharData['c'].mWidth, 0);
        EXPECT_EQ(layer.mCharData['c'].mImageRect, Rect());
        EXPECT_EQ(layer.mCharData['d'].mWidth, 0);
        // The skipped 'a' gives 'A' nothing to borrow, while 'b' was accepted.
        EXPECT_EQ(data.mCharMap['A'], 'A');
        EXPECT_EQ(data.mCharMap['B'], 'b');
    }
    FontData missing;
    EXPECT_FALSE(missing.LoadFromWidthsFile(&strip, dir.File("none.txt")));
}

} // namespace
