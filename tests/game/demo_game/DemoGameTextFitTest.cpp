// The demo game's texts as a player reads them with its own fonts: the diary's lines, laid out at
// the fraction of the font's height the diary uses, stand apart; the achievements' descriptions
// fit their box on one line (the box draws its lines closer than the font's height, so a second
// line would overlap the first).
#include "DemoGame.h"

#include "Color.h"
#include "CountFormat.h"
#include "Font.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

// The width of the achievement box's text (the help window's and the in-game notice's).
constexpr int kAchievementTextWidth = 215;

// The first and last rows of the picture holding any ink; -1 when none does.
std::pair<int, int> InkedRows(Tesk::MemoryImage& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if ((image.GetBits()[y * image.GetWidth() + x] >> 24) != 0)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

// The rows a line of text inks when its baseline is at y.
std::pair<int, int> LineRows(Tesk::Font* font, const std::string& text, int y)
{
    Tesk::MemoryImage image;
    image.Create(400, 200);
    Tesk::Graphics g(&image);
    g.SetFont(font);
    g.SetColor(Tesk::Color(255, 255, 255, 255));
    g.DrawString(text, 10, y);
    return InkedRows(image);
}

TEST(DemoGameTextFit, TheDiarysLinesStandApartAtTheSpacingItsLayoutUses)
{
    DemoGame game;
    ASSERT_NE(Tesk::FONT_CORVANEDIARY, nullptr);
    // The diary lays its body text out at seven tenths of the font's height.
    const int spacing = static_cast<int>(Tesk::FONT_CORVANEDIARY->GetHeight() * 0.7);
    const auto upper = LineRows(Tesk::FONT_CORVANEDIARY, "gjpqy,", 60);
    const auto lower = LineRows(Tesk::FONT_CORVANEDIARY, "Tdfhkl", 60 + spacing);
    ASSERT_GE(upper.second, 0);
    ASSERT_GE(lower.first, 0);
    EXPECT_LT(upper.second, lower.first)
        << "the descenders of one line reach the next at spacing " << spacing;
}

TEST(DemoGameTextFit, EveryAchievementTextFitsItsBoxOnOneLine)
{
    DemoGame game;
    ASSERT_NE(Tesk::FONT_CORVANESMALL, nullptr);
    std::vector<std::string> texts{game.app->GetString("ACH_COMPLETE"),
                                   Tesk::FormatCounts(game.app->GetString("ACH_2_ORIGINAL"), {99, 99})};
    for (int n = 0; n < 6; ++n)
    {
        texts.push_back(game.app->GetString("ACH_" + std::to_string(n)));
        texts.push_back(game.app->GetString("ACH_" + std::to_string(n) + "_DESC"));
    }
    for (const std::string& text : texts)
    {
        EXPECT_FALSE(text.empty());
        EXPECT_LE(Tesk::FONT_CORVANESMALL->GetStringWidth(text), kAchievementTextWidth) << text;
    }
}

} // namespace
