/*
 * Plays the flowers puzzle on a seeded fixture screen, finding each stage's pair by reading the
 * flower codes and clicking the flowers at their computed places. The digit comparison is tested
 * by itself first, since the helpers that look for pairs rely on it. Results are read from the
 * host's sounds and reports, from drawn pixels and from a recording font that stands in for the
 * global small font during each test. Frame counts hundredths of a second, and Frame(0) draws the
 * current state without moving time on.
 */
#include "BlockFont.h"
#include "CFlowersPuzzle.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "ResourceIds.h"
#include "SwapsTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

TEST(FlowersCodes, PairsHaveTheSameThreeDigitsInAnyOrder)
{
    struct Case
    {
        int a;
        int b;
        bool pair;
    };
    // Codes count as three digits with leading zeros, so 7 and 70 are 007 and 070 and match, while
    // 7 and 77 don't. Repeats count too: 112 and 122 use the same digits but not equally often.
    // From 1123 only the last three digits matter.
    const Case cases[] = {{123, 312, true},  {123, 321, true}, {112, 122, false}, {112, 121, true},
                          {0, 0, true},      {7, 70, true},    {7, 77, false},    {444, 444, true},
                          {1123, 123, true}, {345, 346, false}};
    for (const Case& c : cases)
    {
        // Checked both ways round, because a pair may be picked in either order.
        EXPECT_EQ(CFlowersPuzzle::SameDigits(c.a, c.b), c.pair) << c.a << " " << c.b;
        EXPECT_EQ(CFlowersPuzzle::SameDigits(c.b, c.a), c.pair) << c.b << " " << c.a;
    }
}

class FlowersTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    DrawTest::BlockFont mFont;
    // Taken when the fixture is constructed, before SetUp replaces the global, so it holds the
    // font that was there before the test.
    Tesk::Font* mSavedFont = Tesk::FONT_CORVANESMALL;
    CFlowersPuzzle* mPuzzle = nullptr;

    void SetUp() override
    {
        Tesk::FONT_CORVANESMALL = &mFont;
        ASSERT_EQ(AddSeededFixtureScreen(mDriver, "flowers", 21), 0);
        mPuzzle = dynamic_cast<CFlowersPuzzle*>(mDriver.Puzzle(0));
        ASSERT_NE(mPuzzle, nullptr);
    }
    // The global must stop pointing at mFont before the fixture is destroyed. Googletest runs this
    // even when an ASSERT in SetUp fails.
    void TearDown() override { Tesk::FONT_CORVANESMALL = mSavedFont; }

    void ClickFlower(int index)
    {
        // The flower positions are relative to the scene, and a click needs a screen point, so the
        // scene's origin is added.
        const Tesk::KivFile& scene = *mDriver.Scene(0);
        mDriver.Click(CFlowersPuzzle::FlowerX(index) + scene.mOriginX,
                      CFlowersPuzzle::FlowerY(index) + scene.mOriginY);
    }

    // Gives the first pair in index order, with the lower index first. With no pair it records a
    // failure and returns two valid indexes, because a function that returns a value can't use a
    // fatal assertion.
    std::pair<int, int> FindPair()
    {
        const auto& flowers = mPuzzle->Flowers();
        for (int i = 0; i < CFlowersPuzzle::kFlowers; ++i)
            for (int j = i + 1; j < CFlowersPuzzle::kFlowers; ++j)
                if (CFlowersPuzzle::SameDigits(flowers[static_cast<std::size_t>(i)].code,
                                               flowers[static_cast<std::size_t>(j)].code))
                    return {i, j};
        ADD_FAILURE() << "a stage without a pair";
        return {0, 1};
    }

    // A flower that is no pair with flower i.
    int Other(int i)
    {
        const auto& flowers = mPuzzle->Flowers();
        // Flower i has the same digits as itself, so the loop never picks it; i comes back only
        // when every flower matches it.
        for (int j = 0; j < CFlowersPuzzle::kFlowers; ++j)
            if (!CFlowersPuzzle::SameDigits(flowers[static_cast<std::size_t>(i)].code,
                                            flowers[static_cast<std::size_t>(j)].code))
                return j;
        return i;
    }

    // The first petal of flower i, 30 pixels below its centre, beside its pot.
    std::uint32_t FirstPetalPixel(int i)
    {
        return mDriver.PixelAt(CFlowersPuzzle::FlowerX(i) + 5, CFlowersPuzzle::FlowerY(i) + 30);
    }
};

} // namespace

TEST_F(FlowersTest, StagesUseMorePetalKindsAndAlwaysHoldAPair)
{
    EXPECT_EQ(mPuzzle->mID, 1008);
    // The digits of a code are petal kinds counted from 0, so stage 1 allows digits 0 to 4, stage
    // 2 up to 5 and stage 3 up to 7.
    const int kinds[] = {5, 6, 8};
    for (int stage = 1; stage <= 3; ++stage)
    {
        ASSERT_EQ(mPuzzle->Stage(), stage);
        ASSERT_EQ(mPuzzle->Flowers().size(), 20u);
        for (const CFlowersPuzzle::FlowerEntry& flower : mPuzzle->Flowers())
        {
            EXPECT_GE(flower.tilt, -20);
            EXPECT_LE(flower.tilt, 19);
            // Code 407 gives 4, 0 and 7. The first digit is not cut to one place, so a code of
            // 1000 or more gives at least 10 and fails as well.
            for (int digit : {flower.code / 100, flower.code / 10 % 10, flower.code % 10})
                EXPECT_LT(digit, kinds[stage - 1]) << flower.code;
        }
        auto [a, b] = FindPair();
        ClickFlower(a);
        ClickFlower(b);
        // One tick more than the second a solved pair takes to go, so the next turn of the loop
        // finds the new stage.
        mDriver.Frame(101);
    }
}

TEST_F(FlowersTest, PickingEachStagesPairFiresSolvedOnce)
{
    mDriver.Host().SetString("FLOWERS_PUZZLE_INSTRUCTIONS", "Pairs");
    std::pair<int, int> last;
    for (int stage = 1; stage <= 3; ++stage)
    {
        for (int i = 0; i < 5; ++i)
            mDriver.Frame(10);
        auto [a, b] = FindPair();
        last = {a, b};
        // Clicked in the opposite order to the test above, to show that either flower of the pair
        // may come first.
        ClickFlower(b);
        ClickFlower(a);
        EXPECT_EQ(mPuzzle->Stage(), stage);
        // The pair shrinks away for a second before the next stage.
        mDriver.Frame(50);
        EXPECT_EQ(mPuzzle->Stage(), stage);
        mDriver.Frame(51);
    }
    // There is no fourth stage: the number stays at 3 after the last pair.
    EXPECT_EQ(mPuzzle->Stage(), 3);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_flowers"});
    // One sound for each click that picks a flower: two clicks in each of three stages.
    EXPECT_EQ(Sounds(mDriver), std::vector<std::string>(6, "FLOWER"));
    EXPECT_EQ(mPuzzle->GetInstructions(), "Pairs");
    // Clicks are then ignored, and the last pair stays gone: the picture no longer changes.
    mDriver.Frame(0);
    // Taken once the last pair's second has run out. The three seconds of frames below would show
    // a blink or a shrinking flower as a changed picture.
    const std::vector<std::uint32_t> solved = mDriver.Pixels();
    ClickFlower(0);
    ClickFlower(1);
    for (int i = 0; i < 30; ++i)
        mDriver.Frame(10);
    EXPECT_EQ(Sounds(mDriver).size(), 6u);
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
    EXPECT_TRUE(mDriver.Pixels() == solved);
    // The last pair's petals are gone; the other flowers stay in bloom.
    EXPECT_EQ(FirstPetalPixel(last.first), 0xFF000000u) << std::hex << FirstPetalPixel(last.first);
    EXPECT_EQ(FirstPetalPixel(last.second), 0xFF000000u) << std::hex << FirstPetalPixel(last.second);
    // The lowest index outside the last pair: 2 for the pair 0 and 1, 1 for 0 and 5, and 0 for 3
    // and 7.
    int other = last.first == 0 || last.second == 0 ? (last.first == 1 || last.second == 1 ? 2 : 1) : 0;
    EXPECT_NE(FirstPetalPixel(other), 0xFF000000u);
}

TEST_F(FlowersTest, TheSelectionBlinksAndMovesToAFlowerThatIsNoPair)
{
    // Grown in after a second.
    mDriver.Frame(101);
    // Draws once more after the growth has ended, so that the colour read below is the full one to
    // compare with.
    mDriver.Frame(0);
    auto [a, b] = FindPair();
    (void)b;
    const std::uint32_t full = FirstPetalPixel(a);
    ClickFlower(a);
    // Picked at a blink clock of 2: dimmed to 155 for half a second, then bright.
    mDriver.Frame(0);
    const std::uint32_t dim = FirstPetalPixel(a);
    EXPECT_NE(dim, full);
    // Adding one makes this "not brighter", so a petal with no blue at all still passes; the check
    // above already proves that the colour changed.
    EXPECT_LT(dim & 0xFF, (full & 0xFF) + 1);
    mDriver.Frame(50);
    EXPECT_EQ(FirstPetalPixel(a), full);
    // The selected flower again: no sound, no change.
    ClickFlower(a);
    EXPECT_EQ(Sounds(mDriver).size(), 1u);
    int other = Other(a);
    // A flower that doesn't match takes over the selection with a sound of its own, and the stage
    // neither advances nor starts again.
    ClickFlower(other);
    EXPECT_EQ(Sounds(mDriver).size(), 2u);
    mDriver.Frame(0);
    EXPECT_EQ(FirstPetalPixel(a), full);
    EXPECT_EQ(mPuzzle->Stage(), 1);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(FlowersTest, TheRoundCaptionTakesTheStageAtItsFirstNumberOnly)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // The text is not treated as a printf format: only the first %d is replaced, by stage 1. A
    // later %d, a %% or a %s%n is shown as written.
    const Case cases[] = {
        {"Round %d", "Round 1"}, {"%s%n", "%s%n"}, {"%d of 3, %d%%", "1 of 3, %d%%"}, {"", ""}, {"%", "%"}};
    for (const Case& c : cases)
    {
        mDriver.Host().SetString("ROUND", c.text);
        // Drops the lines of the case before, so that only this frame's caption is compared.
        mFont.mLines.clear();
        mDriver.Frame(0);
        std::vector<std::string> texts;
        for (const DrawTest::BlockFont::Line& line : mFont.mLines)
            texts.push_back(line.text);
        if (*c.shown == '\0')
        {
            // For an empty caption, drawing nothing and drawing two empty lines are both accepted.
            EXPECT_TRUE(texts.empty() || texts == std::vector<std::string>(2, "")) << c.text;
            continue;
        }
        ASSERT_EQ(texts, std::vector<std::string>(2, c.shown)) << c.text;
        // A shadow one pixel down and right, then white, centred on the screen point.
        int width = mFont.GetStringWidth(c.shown);
        // Integer division cuts towards zero: a width of 40 gives -41 / 2 = -20, so the white text
        // starts at 492 and the shadow at 493. The shadow must be the first line, or it would
        // cover the white one.
        EXPECT_EQ(mFont.mLines[0].x, 513 + (-1 - width) / 2);
        EXPECT_EQ(mFont.mLines[1].x, 512 + (-1 - width) / 2);
        EXPECT_EQ(mFont.mLines[0].colour.mAlpha, 150);
        EXPECT_EQ(mFont.mLines[0].colour.mRed, 0);
        EXPECT_EQ(mFont.mLines[1].colour.mRed, 255);
        EXPECT_EQ(mFont.mLines[1].colour.mAlpha, 255);
    }
}

TEST_F(FlowersTest, WithoutTheSmallFontTheFlowersStillShow)
{
    // Cleared after the puzzle was made, so the drawing itself has to cope with a font that is
    // gone. TearDown puts back the saved font, not this null.
    Tesk::FONT_CORVANESMALL = nullptr;
    mDriver.Frame(101);
    mDriver.Frame(0);
    EXPECT_TRUE(mFont.mLines.empty());
    // The pot of flower 0, left of its first petal.
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(CFlowersPuzzle::FlowerX(0) - 35, CFlowersPuzzle::FlowerY(0) + 20),
                           0xFF8A5A3Au, 1));
}
