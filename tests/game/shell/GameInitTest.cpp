#include "Board.h"
#include "DDImage.h"
#include "ResourceIds.h"
#include "ShellFixture.h"
#include "TitleScreen.h"
#include "WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace
{

TEST(GameInit, LoadsTheFirstGroupsAndShowsTheTitleScreen)
{
    ShellTest::GameTree tree;
    tree.WriteManifest();
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    ASSERT_NE(game.app->mTitleScreen, nullptr);
    EXPECT_EQ(game.app->mTitleScreen->mSplash, Tesk::IMAGE_SPLASH1280);
    EXPECT_NE(Tesk::FONT_CORVANEMEDIUM, nullptr);
    EXPECT_EQ(Tesk::GetIdByResource(Tesk::FONT_CORVANE), Tesk::FONT_CORVANE_ID);
    EXPECT_EQ(game.app->mNumLoadingThreadTasks, 4);

    game.app->LoadingThreadProc();
    EXPECT_EQ(game.app->mCompletedLoadingThreadTasks, 4);
    EXPECT_TRUE(game.app->mTitleRepaintPending);
    EXPECT_FALSE(game.app->mShutdownRequested);
    ASSERT_NE(Tesk::IMAGE_FLAME, nullptr);
    EXPECT_EQ(Tesk::GetIdByResource(Tesk::IMAGE_FLAME), Tesk::IMAGE_FLAME_ID);
    EXPECT_EQ(Tesk::GetIdByImage(Tesk::IMAGE_LEAF), Tesk::IMAGE_LEAF_ID);
    EXPECT_EQ(Tesk::GetIdByResource(&tree), Tesk::RESOURCE_ID_MAX);
    EXPECT_FALSE(Tesk::ExtractResourcesByName(game.app->mResourceManager, "init"));
    EXPECT_TRUE(Tesk::ExtractResourcesByName(game.app->mResourceManager, "CORVANE"));

    // The hand-over: the title screen goes, the Board comes with the default cursor.
    game.app->mTitleScreen->Close();
    EXPECT_EQ(game.app->mTitleScreen, nullptr);
    ASSERT_NE(game.app->mBoard, nullptr);
    EXPECT_EQ(game.app->mWidgetManager->mFocusWidget, game.app->mBoard);
}

TEST(GameInit, TheLoadingTotalCountsTheGameGroupToo)
{
    ShellTest::GameTree tree;
    tree.WriteManifest();
    std::string manifest = TeskTest::ReadFileBytes(tree.mDir.File("properties/resources.xml"));
    const std::string emptyGame = "<Resources id=\"Game\"></Resources>";
    const std::size_t at = manifest.find(emptyGame);
    ASSERT_NE(at, std::string::npos);
    manifest.replace(at, emptyGame.size(),
                     "<Resources id=\"Game\"><SetDefaults path=\"Data/images\"/>"
                     "<Image id=\"IMAGE_GAME_A\" path=\"leaf\"/><Image id=\"IMAGE_GAME_B\" path=\"flame\"/>"
                     "</Resources>");
    tree.mDir.Write("properties/resources.xml", manifest);
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    EXPECT_EQ(game.app->mNumLoadingThreadTasks, 6);
}

TEST(GameInit, TheLoaderDecodesTheMainMenusPicturesForItsFirstFrame)
{
    ShellTest::GameTree tree;
    tree.WriteManifest();
    tree.WritePicture("Data/MainMenu/MainMenu", 8, 4, 0xFF336699);
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    game.app->LoadingThreadProc();
    // Gone from the disk: only the loader's decoding can give the picture now.
    std::filesystem::remove(tree.mDir.File("Data/MainMenu/MainMenu.png"));

    std::unique_ptr<Tesk::DDImage> sheet(game.app->LoadImageFile("Data/MainMenu/MainMenu", true));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->mWidth, 8);
    EXPECT_EQ(sheet->mHeight, 4);
    EXPECT_EQ(sheet->GetBits()[31], 0xFF336699u);
    EXPECT_EQ(game.app->LoadImageFile("Data/MainMenu/MainMenu", true), nullptr);
}

// The final splash and the menu's sheet are decoded from Init on, beside the title screen's loads,
// without waiting for the loading thread.
TEST(GameInit, TheFinalSplashAndTheMainMenusPicturesAreDecodedFromInitOnBeforeTheLoaderStarts)
{
    ShellTest::GameTree tree;
    tree.WriteManifest();
    tree.WritePicture("Data/images/splash_final1280", 8, 5, 0xFF102030);
    tree.WritePicture("Data/MainMenu/MainMenu", 8, 4, 0xFF336699);
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    game.app->mStartPictureLoader.Join();
    std::filesystem::remove(tree.mDir.File("Data/images/splash_final1280.png"));
    std::filesystem::remove(tree.mDir.File("Data/MainMenu/MainMenu.png"));

    const struct
    {
        std::string path;
        int height;
        std::uint32_t pixel;
    } pictures[] = {{Tesk::TitleScreen::SplashPicturePath(0, 1280), 5, 0xFF102030u},
                    {"Data/MainMenu/MainMenu", 4, 0xFF336699u}};
    for (const auto& picture : pictures)
    {
        std::unique_ptr<Tesk::DDImage> image(game.app->LoadImageFile(picture.path, true));
        ASSERT_NE(image, nullptr) << picture.path;
        EXPECT_EQ(image->mHeight, picture.height) << picture.path;
        EXPECT_EQ(image->GetBits()[8 * picture.height - 1], picture.pixel) << picture.path;
    }
}

TEST(GameInit, ABoardIsAlways1280By800)
{
    ShellTest::GameTree tree;
    tree.WriteManifest();
    {
        ShellTest::HeadlessGame writer(tree);
        writer.app->WriteSettingBoolean("WideScreen", false);
    }
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    EXPECT_EQ(game.app->mTitleScreen->mSplash, Tesk::IMAGE_SPLASH);
    game.app->mTitleScreen->Close();
    EXPECT_EQ(game.app->mBoard->mWidth, 1280);
    EXPECT_EQ(game.app->mBoard->mHeight, 800);
}

TEST(GameInit, ClosingDuringTheTitleScreenSavesNothing)
{
    ShellTest::GameTree tree;
    tree.WriteManifest();
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    game.app->Shutdown();
    EXPECT_EQ(game.app->mBoard, nullptr);
    game.app->LoadingThreadCompleted();
    EXPECT_NE(game.app->mTitleScreen, nullptr);
}

// The loading thread of a game whose loader's group has a font that is not there, then the end of
// the load on the main thread. A box shown or an end asked for on the loading thread ends the
// process at once with status 3, saying so.
void LoadAGameWithAFontMissingOnTheLoadingThread(const ShellTest::GameTree& tree)
{
    ShellTest::HeadlessGame game(tree);
    game.app->mNoMusic = true;
    game.app->Init();
    if (game.app->mTitleScreen == nullptr)
        return;
    std::thread loader([&] { game.app->LoadingThreadProc(); });
    loader.join();
    if (!game.backend.windows.MessageBoxes().empty() || game.app->mShutdownRequested)
    {
        std::fprintf(stderr, "the loading thread showed a box or asked for the end itself\n");
        std::_Exit(3);
    }
    game.app->LoadingThreadCompleted();
}

// A font of the group the loading thread loads fails there: the loader shows nothing itself (a
// box belongs to the main thread) and asks for nothing; the main thread, at the end of the load,
// shows the error and ends the program as a failure.
TEST(GameInitDeathTest, AFontFailingOnTheLoadingThreadIsShownByTheMainThreadWhichEndsAsAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShellTest::GameTree tree;
    tree.WriteManifest();
    std::string manifest = TeskTest::ReadFileBytes(tree.mDir.File("properties/resources.xml"));
    const std::string loaderGroup = "<Resources id=\"CORVANE\">";
    const std::size_t at = manifest.find(loaderGroup);
    ASSERT_NE(at, std::string::npos);
    manifest.insert(at + loaderGroup.size(), "<Font id=\"FONT_LATE\" path=\"Data/fonts/late.txt\"/>");
    tree.mDir.Write("properties/resources.xml", manifest);
    // The group's default folder comes before the path.
    EXPECT_EXIT(LoadAGameWithAFontMissingOnTheLoadingThread(tree), ::testing::ExitedWithCode(1),
                "\\[FATAL ERROR\\] Failed to load font: Data/images/Data/fonts/late.txt");
}

TEST(GameInitDeathTest, AFontMissingFromInitEndsWithTheResourceError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShellTest::GameTree tree;
    tree.WriteManifest("FONT_CORVANEMEDIUM");
    EXPECT_EXIT(
        {
            ShellTest::HeadlessGame game(tree);
            game.app->mNoMusic = true;
            game.app->Init();
        },
        ::testing::ExitedWithCode(1), "FONT_CORVANEMEDIUM");
}

// A data archive that is there but refused is named with the reason, not taken for missing data.
TEST(GameInitDeathTest, ADamagedDataArchiveEndsNamingTheArchiveAndWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"not an archive at all", "main.pak is damaged: not a pak archive \\(bad magic\\)"},
        {"", "main.pak is damaged: the file is empty"},
        // The magic and half the version, scrambled as every archive byte is.
        {std::string("\x37\xBD\x37\x4D\xF7\xF7", 6), "main.pak is damaged: pak archive header cut short"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        ShellTest::GameTree tree;
        tree.WriteManifest();
        tree.mDir.Write("main.pak", c.bytes);
        EXPECT_EXIT(
            {
                ShellTest::HeadlessGame game(tree);
                game.app->mNoMusic = true;
                game.app->Init();
            },
            ::testing::ExitedWithCode(1), c.said);
    }
}

} // namespace
