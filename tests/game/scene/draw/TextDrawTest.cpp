/*
 * Draws scene objects whose names mark them as text, and checks which font is used and which
 * lines, positions and colours reach it. TextDraw swaps the four global scene fonts for block
 * fonts that record every line drawn, and puts the real ones back afterwards. A test registers
 * strings with the app, calls MakeText to load a one-object scene, draws it and reads mLines of
 * the font it expects. The last test calls FormatPlayerText directly and needs no scene.
 */
#include "DrawFixtures.h"
#include "Font.h"
#include "KivFile.h"
#include "ResourceIds.h"
#include "ScenePlayerName.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tesk;
using DrawTest::BlockFont;
using DrawTest::Canvas;

namespace
{

// The four scene fonts as block fonts for the life of a test.
class TextDraw : public ::testing::Test
{
protected:
    BlockFont mSmall, mDiary, mMedium, mLarge;
    // Filled when the fixture is constructed, which is before SetUp replaces the globals.
    Font* mSaved[4] = {FONT_CORVANESMALL, FONT_CORVANEDIARY, FONT_CORVANEMEDIUM, FONT_CORVANE};
    // Declared before mScene so that it is destroyed after it; the scene holds a pointer to this
    // app.
    TeskAppBase mApp;
    std::unique_ptr<KivFile> mScene;

    void SetUp() override
    {
        FONT_CORVANESMALL = &mSmall;
        FONT_CORVANEDIARY = &mDiary;
        FONT_CORVANEMEDIUM = &mMedium;
        FONT_CORVANE = &mLarge;
    }
    // The font pointers and the player name are global. Without this, later tests would find
    // pointers to block fonts that died with the fixture, and an old name.
    void TearDown() override
    {
        FONT_CORVANESMALL = mSaved[0];
        FONT_CORVANEDIARY = mSaved[1];
        FONT_CORVANEMEDIUM = mSaved[2];
        FONT_CORVANE = mSaved[3];
        SetScenePlayerName("");
    }

    // One text object of that name at (200, 100) in a frame of w x h, with a sheet.
    SceneObject& MakeText(const std::string& name, std::int16_t w, std::int16_t h)
    {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, w, h});
        writer.AddName(name, {0});
        writer.AddObject({.x = 200, .y = 100, .nameId = 0});
        // Replaces the scene of an earlier call, so references that call returned are dead from
        // here on.
        mScene = DrawTest::LoadScene(writer);
        mScene->mApp = &mApp;
        mScene->mSheet = DrawTest::MakeImage(64, 64);
        return *mScene->mObjects[0];
    }
};

TEST_F(TextDraw, TextIsCentredInItsFrameAroundTheObjectsY)
{
    // The string is registered without the leading "!2", which only selects the font.
    mApp.SetString("GREETING", L"Hello");
    MakeText("!2GREETING", 100, 40);
    mScene->mOriginX = 10;
    mScene->mOriginY = 20;
    Canvas canvas;
    mScene->Draw(&canvas.g, 0);
    ASSERT_EQ(mMedium.mLines.size(), 1u);
    const BlockFont::Line& line = mMedium.mLines[0];
    EXPECT_EQ(line.text, "Hello");
    // Box left 10 + 200 - 50, top 20 + 100 - 10 / 2; 30 pixels of text centred in 100.
    EXPECT_EQ(line.x, 160 + 35);
    // The box top is 20 + 100 - 5 = 115, and a line's recorded y lies 8 below the top of that
    // line.
    EXPECT_EQ(line.y, 115 + 8);
    // The inverted object colour (white gives black) with alpha x scene alpha / 256.
    EXPECT_EQ(line.colour, Color(0, 0, 0, 254));
    EXPECT_EQ(canvas.LitBounds(), Rect()) << "black text on black, and the sheet frame is not drawn";
}

TEST_F(TextDraw, ColourIsTheInverseOfTheObjectsAndUnderscoreTextIsWhite)
{
    mApp.SetString("A", L"x");
    mApp.SetString("TEXT_A", L"x");
    SceneObject& object = MakeText("$9A", 60, 20);
    // Inverted, this is 255 - 55 = 200, 255 - 155 = 100 and 255 - 255 = 0. Alpha becomes 128 x 255
    // / 256, rounded down to 127.
    object.mRed = 55;
    object.mGreen = 155;
    object.mBlue = 255;
    object.mAlpha = 128;
    Canvas canvas;
    mScene->Draw(&canvas.g, 0);
    ASSERT_EQ(mSmall.mLines.size(), 1u);
    EXPECT_EQ(mSmall.mLines[0].colour, Color(200, 100, 0, 127));
    // The colour (200, 100, 0) at about half alpha over black gives (100, 50, 0).
    EXPECT_TRUE(DrawTest::ColourNear(canvas.At(200, 100), 0xFF643200));

    SceneObject& underscore = MakeText("_TEXT_A", 60, 20);
    // By the inverse rule red 0 would give a red text. White shows that the object's colour is
    // ignored here, while its alpha still counts.
    underscore.mRed = 0;
    underscore.mAlpha = 128;
    Canvas white;
    mScene->Draw(&white.g, 0);
    ASSERT_EQ(mMedium.mLines.size(), 1u);
    EXPECT_EQ(mMedium.mLines[0].colour, Color(255, 255, 255, 127));
}

TEST_F(TextDraw, NamePicksFontAndTextId)
{
    // The order must match the fonts array below, because the values index it. None lies past the
    // last index and so expects every font to stay empty.
    enum Which
    {
        Small,
        Diary,
        Medium,
        Large,
        None
    };
    struct Case
    {
        const char* name;
        const char* id;
        Which font;
    };
    // After "!" or "$", 1, 2 and 3 pick a font, another character falls back to the small one, and
    // the rest is the text id. After "_", the whole rest is the id, and in these cases "TEXT2"
    // picks the large font. A lone "!" has no id and draws nothing.
    const Case cases[] = {
        {"!1NOTE", "NOTE", Diary},
        {"$2NOTE", "NOTE", Medium},
        {"!3NOTE", "NOTE", Large},
        {"!xNOTE", "NOTE", Small},
        {"!", "", None},
        {"_TEXT2_B", "TEXT2_B", Large},
        {"_TEXT_B", "TEXT_B", Medium},
        {"_TEXT", "TEXT", Medium},
    };
    BlockFont* fonts[] = {&mSmall, &mDiary, &mMedium, &mLarge};
    for (const Case& c : cases)
    {
        if (*c.id)
            mApp.SetString(c.id, L"word");
        // The fonts outlive the cases, so lines of the previous case must go first.
        for (BlockFont* font : fonts)
            font->mLines.clear();
        MakeText(c.name, 80, 20);
        Canvas canvas;
        mScene->Draw(&canvas.g, 0);
        for (int i = Small; i <= Large; ++i)
            EXPECT_EQ(fonts[i]->mLines.size(), i == c.font ? 1u : 0u) << c.name << " font " << i;
    }
}

TEST_F(TextDraw, TextTallerThanItsFrameHasItsLineSpacingScaledToFit)
{
    // Four lines of 60 pixels: 10 + 3 x 10 = 40 high in a frame 25 high.
    mApp.SetString("LONG", L"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd");
    // A ten-letter word is 60 pixels wide and fills the frame exactly, so each word gets its own
    // line.
    MakeText("!2LONG", 60, 25);
    Canvas canvas;
    mScene->Draw(&canvas.g, 0);
    ASSERT_EQ(mMedium.mLines.size(), 4u);
    // Spacing 10 x 25 / 40 = 6; the box (25 high) starts 12 above the object.
    int top = 100 - 12;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mMedium.mLines[i].y, top + 8 + 6 * i) << i;

    // A text that fits keeps the font height as its spacing.
    mMedium.mLines.clear();
    // The 40 pixels of text now fit in 45. The box is as high as the text, so it starts at 100 -
    // 20 = 80.
    MakeText("!2LONG", 60, 45);
    Canvas roomy;
    mScene->Draw(&roomy.g, 0);
    ASSERT_EQ(mMedium.mLines.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mMedium.mLines[i].y, 100 - 20 + 8 + 10 * i) << i;
}

TEST_F(TextDraw, PercentTextShowsThePlayersName)
{
    mApp.SetString("HELLO", L"Hi %s!");
    SetScenePlayerName("Ann");
    MakeText("!2HELLO", 200, 20);
    Canvas canvas;
    mScene->Draw(&canvas.g, 0);
    ASSERT_EQ(mMedium.mLines.size(), 1u);
    EXPECT_EQ(mMedium.mLines[0].text, "Hi Ann!");
}

TEST_F(TextDraw, PercentTextIsMeasuredAsWrittenAndDrawnWithTheName)
{
    // "%s" fits one line of the frame; the name wraps into two.
    mApp.SetString("WHO", L"%s");
    // As written, "%s" is 12 pixels wide. The name needs 19 x 6 = 114 against a frame of 60 and
    // breaks at the space.
    SetScenePlayerName("aaaaaaaaa bbbbbbbbb");
    MakeText("!2WHO", 60, 40);
    Canvas canvas;
    mScene->Draw(&canvas.g, 0);
    ASSERT_EQ(mMedium.mLines.size(), 2u);
    EXPECT_EQ(mMedium.mLines[0].text, "aaaaaaaaa");
    // The box is one line (10) high, centred on the object: top 100 - 5.
    EXPECT_EQ(mMedium.mLines[0].y, 95 + 8);
    // The second line falls below the one-line box and is drawn all the same.
    EXPECT_EQ(mMedium.mLines[1].y, 95 + 8 + 10);
}

TEST_F(TextDraw, NothingWithoutTextFontOrPicture)
{
    MakeText("!2MISSING", 60, 20);
    Canvas canvas;
    mScene->Draw(&canvas.g, 0);
    EXPECT_TRUE(mMedium.mLines.empty()) << "no string";

    mApp.SetString("THERE", L"here");
    MakeText("!2THERE", 60, 20);
    // The string exists now, so the font alone is missing. It is put back before the next step,
    // which must fail for another reason.
    FONT_CORVANEMEDIUM = nullptr;
    mScene->Draw(&canvas.g, 0);
    FONT_CORVANEMEDIUM = &mMedium;
    EXPECT_TRUE(mMedium.mLines.empty()) << "no font";

    // String and font are both present again, so only the missing sheet can keep the text away.
    mScene->mSheet.reset();
    mScene->Draw(&canvas.g, 0);
    EXPECT_TRUE(mMedium.mLines.empty()) << "no picture";
}

TEST(PlayerText, OnlyTheFirstNameSlotAndDoublePercentAreReplaced)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // "%%s %s" shows the order of reading: the pair "%%" becomes "%" first, its "s" stays plain
    // text, and the later "%s" is the first real slot. Unknown letters and a trailing "%" pass
    // through unchanged.
    const Case cases[] = {
        {"Hi %s", "Hi Bo"},           {"%s and %s", "Bo and %s"}, {"100%%", "100%"}, {"%d %n %x", "%d %n %x"},
        {"trailing %", "trailing %"}, {"%%s %s", "%s Bo"},        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPlayerText(c.text, "Bo"), c.expected) << c.text;
    // The name itself is never read as a format.
    EXPECT_EQ(FormatPlayerText("<%s>", "%s%n"), "<%s%n>");
}

} // namespace
