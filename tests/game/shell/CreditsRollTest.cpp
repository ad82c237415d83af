#include "BigMessage.h"
#include "BlockFont.h"
#include "Board.h"
#include "Graphics.h"
#include "HeadlessWindowSystem.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "ShellFixture.h"
#include "TitleScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Line = DrawTest::BlockFont::Line;

// The credits box of the demo's message box layout over an initialised game; a block font, which
// records every line it draws, stands in for the medium font.
class CreditsRollTest : public ::testing::Test
{
protected:
    CreditsRollTest()
    {
        mTree.WriteManifest();
        mTree.WriteLanguage("<string name=\"OK\" val=\"OK\"/>");
        EXPECT_TRUE(mTree.CompileDemoScene("MessageBox"));
        mGame = std::make_unique<ShellTest::HeadlessGame>(mTree);
        Platform::SetWindowSystem(&mWindows);
        mGame->app->mNoMusic = true;
        mGame->app->Init();
        mGame->app->mTitleScreen->Close();
        mMedium = std::exchange(Tesk::FONT_CORVANEMEDIUM, &mFont);
    }

    ~CreditsRollTest() override
    {
        Tesk::FONT_CORVANEMEDIUM = mMedium;
        mGame.reset();
        Platform::SetWindowSystem(nullptr);
    }

    // Pairs of "CREDITS_%d" texts from 0 on: heading, names.
    void Credits(const std::vector<std::pair<std::wstring, std::wstring>>& pairs)
    {
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            mGame->app->SetString("CREDITS_" + std::to_string(2 * i), pairs[i].first);
            mGame->app->SetString("CREDITS_" + std::to_string(2 * i + 1), pairs[i].second);
        }
    }

    // A credits box faded in.
    std::unique_ptr<Tesk::BigMessage> Box()
    {
        auto box = std::make_unique<Tesk::BigMessage>(mGame->app.get(), "", "", false, true, false, false);
        box->mFade = 0;
        return box;
    }

    // The roll drawn at that progress into a fresh frame; the lines the font drew are kept.
    std::unique_ptr<Tesk::MemoryImage> Draw(Tesk::BigMessage& box, float progress)
    {
        mFont.mLines.clear();
        box.mCreditsProgress = progress;
        auto image = std::make_unique<Tesk::MemoryImage>(nullptr);
        image->Create(1280, 800);
        Tesk::Graphics g(image.get());
        box.DrawCredits(&g);
        return image;
    }

    const Line* Drawn(const std::string& text) const
    {
        for (const Line& line : mFont.mLines)
            if (line.text == text)
                return &line;
        return nullptr;
    }

    // The y a line was drawn at; a line not drawn fails the test.
    int DrawnY(const std::string& text) const
    {
        const Line* line = Drawn(text);
        EXPECT_NE(line, nullptr) << text;
        return line != nullptr ? line->y : -1;
    }

    ShellTest::GameTree mTree;
    Platform::HeadlessWindowSystem mWindows;
    std::unique_ptr<ShellTest::HeadlessGame> mGame;
    DrawTest::BlockFont mFont;
    Tesk::Font* mMedium = nullptr;
};

std::uint32_t PixelAt(Tesk::MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

TEST_F(CreditsRollTest, TheRollHoldsAtThreeHundredWithNamesUnderTheirHeadingsAndEmptyHeadingsFiftyAbove)
{
    Credits({{L"Story", L"A. Writer"}, {L"", L"B. Painter"}, {L"#quenrow", L""}});
    auto box = Box();
    ASSERT_EQ(box->mCreditsLogo, nullptr) << "the test tree has no logo picture";
    // -50 for each empty heading (the two ends and the painter's), +50 per heading, +100 per
    // names, and the screen's 768.
    EXPECT_EQ(box->CreditRollHeight(), 918);
    for (float progress : {0.0f, 0.05f})
    {
        Draw(*box, progress);
        EXPECT_EQ(DrawnY("Story"), 250) << progress;
        EXPECT_EQ(DrawnY("A. Writer"), 300) << progress;
        EXPECT_EQ(DrawnY("B. Painter"), 350) << progress;
        // Without the logo its marker is a heading like any other.
        EXPECT_EQ(DrawnY("#quenrow"), 450) << progress;
        EXPECT_EQ(mFont.mLines.size(), 4u);
    }
    // Centred on a line 10 pixels right of the screen's middle.
    EXPECT_EQ(Drawn("Story")->x, 640 + 10 - 6 * 5 / 2);
    EXPECT_EQ(Drawn("A. Writer")->x, 640 + 10 - 6 * 9 / 2);
}

TEST_F(CreditsRollTest, HeadingsAreUnderlinedAsWideAsTheirText)
{
    Credits({{L"Story", L"A. Writer"}});
    auto box = Box();
    auto frame = Draw(*box, 0);
    const int y = DrawnY("Story");
    const int left = 640 + 10 - 15;
    for (int x = left; x < left + 30; ++x)
        EXPECT_EQ(PixelAt(*frame, x, y + 2), 0xFFFFFFFFu) << x;
    EXPECT_NE(PixelAt(*frame, left - 1, y + 2), 0xFFFFFFFFu);
    EXPECT_NE(PixelAt(*frame, left + 30, y + 2), 0xFFFFFFFFu);
    const int names = DrawnY("A. Writer");
    EXPECT_NE(PixelAt(*frame, 640, names + 2), 0xFFFFFFFFu) << "names are not underlined";
}

TEST_F(CreditsRollTest, PastTheHoldTheRollRisesByItsHeightTimesTheProgressOverTheHold)
{
    Credits({{L"Story", L"A. Writer"}, {L"", L"B. Painter"}, {L"#quenrow", L""}});
    auto box = Box();
    Draw(*box, 0.7f);
    // 918 x 0.65 = 596.7, cut towards zero.
    EXPECT_EQ(DrawnY("Story"), 250 - 596);
    EXPECT_EQ(DrawnY("B. Painter"), 350 - 596);
}

TEST_F(CreditsRollTest, LinesBelowTheScreenAreLeftOutButKeepTheirPlace)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (int k = 0; k < 10; ++k)
        pairs.emplace_back(L"H" + std::to_wstring(k), L"N" + std::to_wstring(k));
    Credits(pairs);
    auto box = Box();
    const int total = box->CreditRollHeight();
    EXPECT_EQ(total, -50 + 10 * 150 - 50 + 768);
    Draw(*box, 0);
    // Pair k stands at 250 + 150 k: the fourth pair ends at 750, the fifth would start at 850.
    EXPECT_EQ(DrawnY("H3"), 700);
    EXPECT_EQ(DrawnY("N3"), 750);
    EXPECT_EQ(Drawn("H4"), nullptr);
    EXPECT_EQ(Drawn("N9"), nullptr);
    EXPECT_EQ(mFont.mLines.size(), 8u);

    Draw(*box, 0.3f);
    const int rise = static_cast<int>(-total * (0.3f - 0.05f));
    EXPECT_EQ(DrawnY("H0"), 250 + rise);
    EXPECT_EQ(DrawnY("H4"), 850 + rise);
    EXPECT_EQ(Drawn("H9"), nullptr);
}

TEST_F(CreditsRollTest, TheLogoTakesItsMarkersPlaceAndItsHeightPlusFifty)
{
    Credits({{L"Story", L"A. Writer"}, {L"#quenrow", L""}, {L"Music", L"C. Player"}});
    auto box = Box();
    auto logo = std::make_unique<Tesk::MemoryImage>(nullptr);
    logo->Create(100, 40);
    box->mCreditsLogo = std::move(logo);
    EXPECT_EQ(box->CreditRollHeight(), -50 + 150 + (40 + 50 + 50) + 150 - 50 + 768);
    Draw(*box, 0);
    EXPECT_EQ(Drawn("#quenrow"), nullptr);
    // The marker's line at 400, then the logo's 40 + 50 and the heading's 50.
    EXPECT_EQ(DrawnY("Music"), 400 + 40 + 50 + 50);
}

TEST_F(CreditsRollTest, TheBoxsFadeIsTheTextsAlphaAndAnEndedRollDrawsNothing)
{
    Credits({{L"Story", L"A. Writer"}});
    auto box = Box();
    box->mFade = 250;
    Draw(*box, 0);
    ASSERT_NE(Drawn("Story"), nullptr);
    EXPECT_EQ(Drawn("Story")->colour.mAlpha, 255 - 127);
    EXPECT_EQ(Drawn("A. Writer")->colour.mAlpha, 255 - 127);
    Draw(*box, 1);
    EXPECT_TRUE(mFont.mLines.empty());
}

} // namespace
