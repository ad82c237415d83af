/*
 * Checks which screens lose their loaded pictures once all screens together hold more than
 * 25,000,000 pixels. Each table row builds ScreenRecords, runs KeepPictureBudget over them and
 * compares the indexes whose pixels dropped to zero. The rows fit a score of pixels times age: the
 * highest goes first, and a screen of age 0 stays even over the budget.
 */
#include "PictureBudget.h"
#include "ScreenRecord.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

struct BudgetCase
{
    const char* what;
    // Loaded pixels and age per screen.
    std::vector<std::pair<int, int>> screens;
    // The screens whose pictures are gone afterwards.
    std::vector<int> evicted;
};

class PictureBudgetTable : public testing::TestWithParam<BudgetCase>
{
};

} // namespace

TEST_P(PictureBudgetTable, EvictsUntilTheBudgetHolds)
{
    const BudgetCase& c = GetParam();
    std::vector<ScreenRecord> screens;
    for (auto [pixels, age] : c.screens)
    {
        ScreenRecord& screen = screens.emplace_back("S", "");
        screen.mLoadedPixels = pixels;
        screen.mAge = age;
    }
    KeepPictureBudget(screens);
    std::vector<int> evicted;
    // Indexes are gathered in list order, so a row names them ascending whatever went first. In
    // the row of 39,000,000 pixels, screen 2 (score 30,000,000) goes before screen 1, which leaves
    // 19,000,000.
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (screens[i].mLoadedPixels == 0 && c.screens[i].first != 0)
            evicted.push_back(static_cast<int>(i));
    EXPECT_EQ(evicted, c.evicted) << c.what;
}

// One pixel over: 20,000,000 x 1 beats 5,000,001 x 3 = 15,000,003, so the younger but larger
// screen goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureBudgetTable,
    testing::Values(
        BudgetCase{"exactly the budget keeps all", {{20000000, 3}, {5000000, 1}}, {}},
        BudgetCase{"one pixel over evicts the best", {{20000000, 1}, {5000001, 3}}, {0}},
        BudgetCase{"scores 3, 3, 2 evict the second", {{10000000, 3}, {10000000, 3}, {10000000, 2}}, {1}},
        BudgetCase{"scores 3, 2, 3 evict the first", {{10000000, 3}, {10000000, 2}, {10000000, 3}}, {0}},
        BudgetCase{
            "evicts until it fits", {{10000000, 1}, {10000000, 2}, {10000000, 3}, {9000000, 0}}, {1, 2}},
        BudgetCase{"every screen at age 0 ends", {{20000000, 0}, {20000000, 0}}, {}},
        BudgetCase{"the unloaded are no candidates", {{0, 9}, {30000000, 0}}, {}}));

TEST(PictureBudget, PickOfNoCandidatesIsNone)
{
    std::vector<ScreenRecord> screens;
    EXPECT_EQ(PickEvictedScreen(screens), -1);
    // An age alone makes no candidate: the screen has no loaded pixels to free.
    screens.emplace_back("A", "").mAge = 4;
    EXPECT_EQ(PickEvictedScreen(screens), -1);
}
