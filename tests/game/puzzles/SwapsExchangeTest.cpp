/*
 * Plays three exchange puzzles by clicks: bars that trade heights, books that trade places along
 * x, and cells that trade colours. In each, a first click picks a piece and a second click carries
 * out the exchange. The tests follow this through the scene objects' positions and colours, the
 * recorded sounds and the SOLVED and SKIP reports. Pieces are scene objects named by number from
 * 1, so lists indexed from 0 are read at the number less one.
 */
#include "CBookSwap.h"
#include "CColorSwap.h"
#include "CELock.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "SwapsTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace
{

std::string Name(int piece)
{
    return std::to_string(piece);
}

// The brightness each piece shows, by number from 1.
std::vector<int> Levels(PuzzleDriver& driver, int count)
{
    std::vector<int> levels;
    for (int i = 1; i <= count; ++i)
    {
        const Tesk::SceneObject& piece = SceneObjectNamed(driver, Name(i));
        // Only red is returned, so the three channels are first checked to be equal.
        EXPECT_EQ(piece.mRed, piece.mGreen);
        EXPECT_EQ(piece.mRed, piece.mBlue);
        levels.push_back(piece.mRed);
    }
    return levels;
}

// Each test starts with the bars in their opening order and the door already open, since a closed
// door makes the puzzle refuse clicks.
class BarLockTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "elock"), 0);
        ASSERT_NE(dynamic_cast<CELock*>(mDriver.Puzzle(0)), nullptr);
        // The close-up's script opens the door.
        ASSERT_TRUE(mDriver.Hide("DOOR_CLOSED"));
        mDriver.Frame();
    }

    float Y(int bar) { return SceneObjectNamed(mDriver, Name(bar)).mY; }
    // The height the bar must have in the solved order, which stays put while mY changes with each
    // exchange.
    float HomeY(int bar) { return SceneObjectNamed(mDriver, Name(bar)).mHomeY; }
};

} // namespace

TEST_F(BarLockTest, StartsReversedAndDimmed)
{
    EXPECT_EQ(Levels(mDriver, 6), std::vector<int>(6, 128));
    // Reversed means that bar 1 stands at the home of bar 6, bar 2 at that of bar 5 and bar 3 at
    // that of bar 4.
    for (int bar = 1; bar <= 6; ++bar)
        EXPECT_EQ(Y(bar), HomeY(7 - bar)) << bar;
    EXPECT_EQ(mDriver.Puzzle(0)->mID, 1001);
    EXPECT_TRUE(mDriver.Puzzle(0)->CanSkip());
    mDriver.Host().SetString("ELOCK_INSTRUCTIONS", "Order the bars");
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "Order the bars");
}

TEST_F(BarLockTest, FirstClickBrightensOnlyItsBarAndTheSecondExchangesHeights)
{
    // Both heights are copied before the clicks, because the exchange overwrites them.
    float y3 = Y(3);
    float y4 = Y(4);
    ClickObject(mDriver, "3");
    // 255 marks the picked bar and 128 a bar at rest; the first click moves nothing.
    EXPECT_EQ(Levels(mDriver, 6), (std::vector<int>{128, 128, 255, 128, 128, 128}));
    EXPECT_EQ(Y(3), y3);
    ClickObject(mDriver, "4");
    EXPECT_EQ(Y(3), y4);
    EXPECT_EQ(Y(4), y3);
    EXPECT_EQ(Levels(mDriver, 6), std::vector<int>(6, 128));
    EXPECT_EQ(Sounds(mDriver), (std::vector<std::string>{"metalbar_click", "metalbar_click"}));
    // Bars 3 and 4 are now home, but 1, 2, 5 and 6 are still reversed, so nothing may be reported.
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(BarLockTest, TheSameBarTwiceChangesNothing)
{
    std::array<float, 6> before{};
    for (int bar = 1; bar <= 6; ++bar)
        before[static_cast<std::size_t>(bar - 1)] = Y(bar);
    // The second click on the picked bar ends the pick without an exchange.
    ClickObject(mDriver, "2");
    ClickObject(mDriver, "2");
    for (int bar = 1; bar <= 6; ++bar)
        EXPECT_EQ(Y(bar), before[static_cast<std::size_t>(bar - 1)]) << bar;
    EXPECT_EQ(Levels(mDriver, 6), std::vector<int>(6, 128));
    // The pick has ended: the next click picks again.
    ClickObject(mDriver, "5");
    EXPECT_EQ(Levels(mDriver, 6), (std::vector<int>{128, 128, 128, 128, 255, 128}));
}

TEST_F(BarLockTest, TheRightOrderSolvesOnceAndThenIgnoresClicks)
{
    // The reversed order takes three exchanges: 1 with 6, 2 with 5 and 3 with 4. The first two are
    // made here and must not report yet.
    for (auto [a, b] : {std::pair{1, 6}, std::pair{2, 5}})
    {
        ClickObject(mDriver, Name(a));
        ClickObject(mDriver, Name(b));
    }
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    // The last pair is clicked with the higher number first, which shows that the order within a
    // pair does not matter.
    ClickObject(mDriver, "4");
    ClickObject(mDriver, "3");
    mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_elock"});
    for (int bar = 1; bar <= 6; ++bar)
        EXPECT_EQ(Y(bar), HomeY(bar)) << bar;
    // Once solved, the puzzle offers neither a skip nor instructions.
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
    // Counted after solving, so that any sound from the two extra clicks would show up as a
    // difference.
    std::size_t sounds = Sounds(mDriver).size();
    ClickObject(mDriver, "1");
    ClickObject(mDriver, "2");
    EXPECT_EQ(Sounds(mDriver).size(), sounds);
    EXPECT_EQ(Y(1), HomeY(1));
}

TEST_F(BarLockTest, AClosedDoorRefusesClicksAndSkips)
{
    // SetUp has hidden the door, so it is shown again to get the closed state.
    ASSERT_TRUE(mDriver.Show("DOOR_CLOSED"));
    float y3 = Y(3);
    ClickObject(mDriver, "3");
    ClickObject(mDriver, "4");
    EXPECT_EQ(Y(3), y3);
    EXPECT_TRUE(Sounds(mDriver).empty());
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
}

TEST_F(BarLockTest, SkipLeavesTheBarsAndTheReportsToTheCaller)
{
    // The charge is set by hand to make the skip available at once; PressHint then returns 2 and
    // both reports follow.
    mDriver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(mDriver.PressHint(), 2);
    EXPECT_EQ(mDriver.Host().Reports(),
              (std::vector<std::string>{"SOLVED@puzzle_elock", "SKIP@puzzle_elock"}));
    // The bars have not moved: bar 1 is still at the home of bar 6, although the puzzle counts as
    // solved.
    EXPECT_EQ(Y(1), HomeY(6));
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
}

TEST(BookShelf, OneWithFiveThenTwoWithFourSolvesAFreshShelf)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, "BookSwap"), 0);
    ASSERT_NE(dynamic_cast<CBookSwap*>(driver.Puzzle(0)), nullptr);
    driver.Frame();
    const Tesk::SceneObject& book1 = SceneObjectNamed(driver, "1");
    // Book 1 starts in the place of book 5, and their exchange is the first of the two that solve
    // the shelf.
    EXPECT_EQ(book1.mX, SceneObjectNamed(driver, "5").mHomeX);
    EXPECT_EQ(Levels(driver, 5), std::vector<int>(5, 128));
    ClickObject(driver, "1");
    EXPECT_EQ(Levels(driver, 5), (std::vector<int>{255, 128, 128, 128, 128}));
    ClickObject(driver, "5");
    // Only books 1, 5, 2 and 4 are ever clicked, so book 3 has to be at home from the start.
    ClickObject(driver, "2");
    ClickObject(driver, "4");
    driver.Frame();
    EXPECT_EQ(driver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_bookswap"});
    // One sound for each of the four clicks, whether it picks or exchanges.
    EXPECT_EQ(Sounds(driver), std::vector<std::string>(4, "book"));
    for (int book = 1; book <= 5; ++book)
        EXPECT_EQ(SceneObjectNamed(driver, Name(book)).mX, SceneObjectNamed(driver, Name(book)).mHomeX);
}

TEST(BookShelf, SkipPutsEveryBookHome)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    ASSERT_EQ(AddFixtureScreen(driver, "BookSwap"), 0);
    driver.Frame();
    driver.Host().SetString("CE_BOOK_SWAP_INSTRUCTIONS", "Books");
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "Books");
    driver.Puzzle(0)->mSkipCharge = 1.0f;
    EXPECT_EQ(driver.PressHint(), 2);
    // Unlike the bars, the books are moved by the skip itself, with no clicks.
    for (int book = 1; book <= 5; ++book)
        EXPECT_EQ(SceneObjectNamed(driver, Name(book)).mX, SceneObjectNamed(driver, Name(book)).mHomeX);
    EXPECT_EQ(driver.Puzzle(0)->GetInstructions(), "");
}

namespace
{

// A cell's tint as three channels. The defaulted comparison needs all three to match exactly, with
// no tolerance.
struct Rgb
{
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

// The colours the cells must show when solved, by number from 1 (3 and 10 stay white).
const std::array<Rgb, 18> kSolvedColours = {{{50, 200, 50},
                                             {200, 200, 50},
                                             {255, 255, 255},
                                             {200, 50, 50},
                                             {50, 50, 200},
                                             {200, 200, 50},
                                             {50, 200, 50},
                                             {50, 50, 200},
                                             {200, 50, 50},
                                             {255, 255, 255},
                                             {200, 50, 50},
                                             {50, 200, 50},
                                             {50, 200, 50},
                                             {200, 50, 50},
                                             {200, 200, 50},
                                             {50, 50, 200},
                                             {200, 200, 50},
                                             {50, 200, 50}}};

Rgb ColourOf(PuzzleDriver& driver, int cell)
{
    const Tesk::SceneObject& object = SceneObjectNamed(driver, Name(cell));
    return {object.mRed, object.mGreen, object.mBlue};
}

// Writes the tint straight into the scene object. This is not an exchange, so the puzzle does not
// judge the board because of it.
void Paint(PuzzleDriver& driver, int cell, const Rgb& colour)
{
    Tesk::SceneObject& object = SceneObjectNamed(driver, Name(cell));
    object.mRed = colour.red;
    object.mGreen = colour.green;
    object.mBlue = colour.blue;
}

// Starts each test on a scrambled board; the helpers read, paint and solve it by cell number.
class ColourCellsTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        ASSERT_EQ(AddSeededFixtureScreen(mDriver, "colorswap", 7), 0);
        ASSERT_NE(dynamic_cast<CColorSwap*>(mDriver.Puzzle(0)), nullptr);
        mDriver.Frame();
    }

    Rgb Colour(int cell) { return ColourOf(mDriver, cell); }
    void SetColour(int cell, const Rgb& colour) { Paint(mDriver, cell, colour); }

    // Exchanges by clicks until every cell shows its solved colour or the puzzle reports.
    void SolveByClicks()
    {
        // Works from cell 1 upwards, each exchange settling one cell for good. It stops at the
        // first report because a board may count as solved without matching kSolvedColours, and
        // later clicks would be ignored.
        for (int cell = 1; cell <= 18 && mDriver.Host().Reports().empty(); ++cell)
        {
            if (Colour(cell) == kSolvedColours[static_cast<std::size_t>(cell - 1)])
                continue;
            // Only later cells are searched, as the earlier ones are already right. The scramble
            // keeps the set of colours, so the wanted one must be further on: if cell 1 lacks its
            // green and cell 4 shows it, 1 and 4 are clicked.
            for (int other = cell + 1; other <= 18; ++other)
                if (Colour(other) == kSolvedColours[static_cast<std::size_t>(cell - 1)])
                {
                    ClickObject(mDriver, Name(cell));
                    ClickObject(mDriver, Name(other));
                    break;
                }
        }
    }
};

} // namespace

TEST_F(ColourCellsTest, ScrambleKeepsTheColoursAndHidesTheCellsFromTheScene)
{
    std::vector<Rgb> colours;
    for (int cell = 1; cell <= 18; ++cell)
    {
        colours.push_back(Colour(cell));
        // The scene does not draw an invisible object itself, yet the cells still take clicks, as
        // the tests below rely on.
        EXPECT_EQ(SceneObjectNamed(mDriver, Name(cell)).mInvisible, 1) << cell;
    }
    EXPECT_EQ(SceneObjectNamed(mDriver, "GLASS").mHidden, 1);
    std::vector<Rgb> expected(kSolvedColours.begin(), kSolvedColours.end());
    // Compared before sorting, while the order still tells which cell holds which colour. After
    // sorting, equal lists mean that the scramble lost and added no colour.
    EXPECT_NE(colours, expected);
    // Rgb has no order of its own; which one is used does not matter as long as both lists share
    // it.
    auto byColour = [](const Rgb& a, const Rgb& b) {
        return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
    };
    std::sort(colours.begin(), colours.end(), byColour);
    std::sort(expected.begin(), expected.end(), byColour);
    EXPECT_EQ(colours, expected);
}

TEST_F(ColourCellsTest, ClicksSolveOnceAndOnlyAfterAnExchange)
{
    SolveByClicks();
    mDriver.Frame();
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_colorswap"});
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    std::size_t sounds = Sounds(mDriver).size();
    ClickObject(mDriver, "1");
    EXPECT_EQ(Sounds(mDriver).size(), sounds);
}

TEST_F(ColourCellsTest, AValidColouringIsNotReportedUntilTheNextExchange)
{
    for (int cell = 1; cell <= 18; ++cell)
        SetColour(cell, kSolvedColours[static_cast<std::size_t>(cell - 1)]);
    // Frame times are in hundredths of a second, so these five frames let one second pass.
    for (int i = 0; i < 5; ++i)
        mDriver.Frame(20);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    // A cell exchanged with itself is an exchange too.
    ClickObject(mDriver, "7");
    // Here the second click on the same cell counts, while on the bars it only cancels the pick.
    ClickObject(mDriver, "7");
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_colorswap"});
}

// The first two boards end up different from kSolvedColours and still solve, so the puzzle must
// judge cells by their neighbours and not against a fixed picture.
TEST(ColourCells, CellsWithoutNeighboursExchangeAndAreJudgedWhereTheyLand)
{
    struct Case
    {
        const char* why;
        // A cell painted over the solved colouring first (0: none), and its colour.
        int painted;
        // Used only when `painted` is above 0.
        Rgb paint;
        int first;
        int second;
        bool solves;
    };
    // In the first case cell 10 is painted yellow and exchanged with the white cell 3, which
    // leaves yellow in 3 and white in 10. In the last, white moves from 10 to 17 while cell 1 is
    // white as well, and the two clash.
    const Case cases[] = {
        {"yellow into cell 3 and white into cell 10: neither has a list", 10, {200, 200, 50}, 3, 10, true},
        {"white into cell 1 meets no white neighbour; green into cell 3 is not judged", 0, {}, 1, 3, true},
        {"white into cell 17 beside a white cell 1", 1, {255, 255, 255}, 17, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, "colorswap"), 0);
        driver.Frame();
        for (int cell = 1; cell <= 18; ++cell)
            Paint(driver, cell, kSolvedColours[static_cast<std::size_t>(cell - 1)]);
        if (c.painted > 0)
            Paint(driver, c.painted, c.paint);
        // Read after painting and before the clicks, so the checks below compare with the colours
        // as they were exchanged.
        Rgb first = ColourOf(driver, c.first);
        Rgb second = ColourOf(driver, c.second);
        ClickObject(driver, Name(c.first));
        ClickObject(driver, Name(c.second));
        EXPECT_EQ(ColourOf(driver, c.first), second);
        EXPECT_EQ(ColourOf(driver, c.second), first);
        EXPECT_EQ(driver.Host().Reports().size(), c.solves ? 1u : 0u);
    }
}

TEST_F(ColourCellsTest, ThePickedCellPulsesOverItsColourAndTheGlassCoversAll)
{
    // A coloured cell: white cannot grow brighter.
    int cell = 1;
    // The loop ends by cell 3 at the latest, since only two of the 18 cells are white.
    while (Colour(cell) == Rgb{255, 255, 255})
        ++cell;
    ClickObject(mDriver, Name(cell));
    const Tesk::SceneObject& picked = SceneObjectNamed(mDriver, Name(cell));
    const int x = static_cast<int>(picked.mX);
    const int y = static_cast<int>(picked.mY);
    // At the pick the pulse is at its height: the cell is drawn once more, added.
    mDriver.Frame(0);
    std::uint32_t bright = mDriver.PixelAt(x, y);
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    // Alpha is left out, so the sum measures brightness alone.
    auto sum = [&channel](std::uint32_t c) { return channel(c, 16) + channel(c, 8) + channel(c, 0); };
    // A quarter pulse later (cos(4t) = 0 at t = 0.3927 s) the extra drawing has faded out.
    mDriver.Frame(39.27f);
    std::uint32_t calm = mDriver.PixelAt(x, y);
    // The margin of 60 is spread over three channels, so a small rounding difference cannot pass
    // for a pulse.
    EXPECT_LT(sum(calm) + 60, sum(bright)) << std::hex << calm << " " << bright;
    // The extra drawing must leave no trace in the object: its own alpha and blend flag read as at
    // rest.
    EXPECT_EQ(picked.mAlpha, 255.0f);
    EXPECT_EQ(picked.mAdditive, 0);
    // Between the cells the glass lightens the dark frame.
    std::uint32_t frame = mDriver.PixelAt(400, 250);
    EXPECT_GT(channel(frame, 8), 0x30) << std::hex << frame;
    EXPECT_LT(channel(frame, 8), 0x80) << std::hex << frame;
}
