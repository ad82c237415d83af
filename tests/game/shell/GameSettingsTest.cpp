/*
 * Checks that the stored settings decide the screen size and the gamma when a game is built. Each
 * test plays several runs over one GameTree: one game stores values, and the next is built
 * afterwards to read them.
 */
#include "ShellFixture.h"

#include <gtest/gtest.h>

namespace
{

// Writes the settings a previous run left, through an application of the same identity.
void StoreSettings(const ShellTest::GameTree& tree, bool writeWide, bool wide, int gamma)
{
    ShellTest::HeadlessGame game(tree);
    // Erased first, so that a setting the caller leaves out is truly absent.
    game.app->EraseRegistryValue("WideScreen");
    game.app->EraseRegistryValue("Gamma");
    if (writeWide)
        game.app->WriteSettingBoolean("WideScreen", wide);
    // A negative gamma stores nothing.
    if (gamma >= 0)
        game.app->WriteSettingInteger("Gamma", gamma);
}

TEST(GameSettings, ScreenSizeFollowsTheWideScreenSetting)
{
    ShellTest::GameTree tree;
    StoreSettings(tree, false, false, -1);
    {
        ShellTest::HeadlessGame game(tree);
        EXPECT_EQ(game.app->mWidth, 1280);
        EXPECT_EQ(game.app->mHeight, 800);
        EXPECT_TRUE(game.app->mVSyncUpdates);
        EXPECT_TRUE(game.app->mCustomCursorsEnabled);
        EXPECT_FALSE(game.app->mIsWindowed);
        EXPECT_EQ(Tesk::gGameApp, game.app.get());
    }
    // The game of the inner scope is gone by now and must have cleared the global pointer.
    EXPECT_EQ(Tesk::gGameApp, nullptr);
    StoreSettings(tree, true, false, -1);
    ShellTest::HeadlessGame game(tree);
    EXPECT_EQ(game.app->mWidth, 1024);
    EXPECT_EQ(game.app->mHeight, 768);
}

struct GammaCase
{
    int stored;
    float gamma;
    int written;
};

class GameGamma : public ::testing::TestWithParam<GammaCase>
{
};

TEST_P(GameGamma, IsReadAndWrittenBackUnchanged)
{
    const GammaCase& c = GetParam();
    ShellTest::GameTree tree;
    StoreSettings(tree, false, false, c.stored);
    int written = -1;
    {
        ShellTest::HeadlessGame game(tree);
        EXPECT_FLOAT_EQ(game.app->mGamma, c.gamma);
        game.app->Shutdown();
    }
    ShellTest::HeadlessGame reader(tree);
    ASSERT_TRUE(reader.app->ReadSettingInteger("Gamma", written));
    EXPECT_EQ(written, c.written);
}

// 0.29f lies just below 0.29, so multiplying by 100 in double and cutting would give 28, not 29.
// With -1 nothing is stored, and the default 0.5 is written as 50.
INSTANTIATE_TEST_SUITE_P(Values, GameGamma,
                         ::testing::Values(GammaCase{29, 0.29f, 29}, GammaCase{-1, 0.5f, 50},
                                           GammaCase{57, 0.57f, 57}));

} // namespace
