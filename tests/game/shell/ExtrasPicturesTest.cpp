// Draws every tab of the extras window and a guide page over the demo's own data (scenes, guide,
// screenshots, video, texts) and writes them to <build>/test-output/extras/ for a look.
#include "ExtrasFixture.h"
#include "Graphics.h"
#include "HelpWindow.h"
#include "MemoryImage.h"
#include "Options.h"
#include "StoredPicture.h"
#include "StrategyGuide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{

const std::string kData = std::string(TESK_TEST_DATA_DIR) + "/../../data";
const std::string kOutput = std::string(TESK_TEST_OUTPUT_DIR) + "/extras";

class ExtrasPicturesTest : public ::testing::Test, public ShellTest::ExtrasFixture
{
protected:
    ExtrasPicturesTest()
    {
        const std::string tree = mTree.Path();
        const std::string tools = TESK_TOOLS_DIR;
        EXPECT_EQ(
            std::system((tools + "/../data/extras_assets '" + tree + "' '" + tree + "/frames'").c_str()), 0);
        // The video as the demo build encodes it from its painted pictures.
        std::filesystem::create_directories(tree + "/Video");
        for (const char* file : {"FROZEN.ogg", "FROZEN.xml"})
            std::filesystem::copy_file(tools + "/../program/Video/" + file, tree + "/Video/" + file);
        std::filesystem::create_directories(tree + "/Data/SG");
        std::filesystem::copy_file(kData + "/shell/guide/guide.xml", tree + "/Data/SG/guide.xml");
        // The guide's pictures are the game's locations, which the demo build writes.
        std::filesystem::copy(tools + "/../program/Data/SG/screens", tree + "/Data/SG/screens",
                              std::filesystem::copy_options::recursive);
        StartWithTexts();
        EXPECT_TRUE(App().LoadLanguageFile((kData + "/shell/lang.xml").c_str()));
        std::filesystem::create_directories(kOutput);
    }

    // The listener drawn over black after its fade-in, written as name.png; its pixels.
    std::vector<std::uint32_t> Shoot(Tesk::CEventListener& listener, const std::string& name)
    {
        Tesk::MemoryImage screen;
        screen.Create(App().mWidth, App().mHeight);
        Tesk::Graphics g(&screen);
        listener.Draw(&g);
        const std::size_t count = static_cast<std::size_t>(App().mWidth) * App().mHeight;
        std::vector<std::uint32_t> pixels(screen.GetBits(), screen.GetBits() + count);
        EXPECT_TRUE(
            TeskTest::WritePngFile(kOutput + "/" + name + ".png", pixels, App().mWidth, App().mHeight));
        return pixels;
    }
};

TEST_F(ExtrasPicturesTest, EveryTabAndAGuidePageOfTheDemoAreDrawn)
{
    Menu().mProfile.fGlobalTime = 3 * 3600 + 25 * 60;
    Menu().mProfile.mAchievements[0] = true;
    Menu().mProfile.mExtras[4] = false;
    Tesk::HelpWindow window(&App(), &Menu());
    window.Update(50);
    std::set<std::vector<std::uint32_t>> distinct;
    for (int tab = 0; tab <= 5; ++tab)
    {
        window.ShowTab(tab);
        // The video starts at its first drawing and shows its pictures as the updates run.
        Shoot(window, "tab_" + std::to_string(tab));
        for (int i = 0; i < 30; ++i)
            window.Update(1);
        distinct.insert(Shoot(window, "tab_" + std::to_string(tab)));
    }
    EXPECT_EQ(distinct.size(), 6u);
    window.ShowTab(2);
    // The contents, five pages of the walk through the manor, nine of the gallery's puzzles.
    ASSERT_EQ(window.mGuidePageCount, 15);
    const Tesk::SceneObject* arrow = window.FindObject("LARROW");
    ASSERT_NE(arrow, nullptr);
    const int arrowTop = static_cast<int>(arrow->mY) - window.GetFrameHeight(arrow->mFrame) / 2;
    for (int p = 1; p < window.mGuidePageCount; ++p)
    {
        window.SetGuidePage(p);
        const std::vector<std::uint32_t> page = Shoot(window, "guide_page_" + std::to_string(p));
        // Every page has its column of pictures, so its lines stand left beside them, as on the others.
        const std::vector<Tesk::GuideShot>& shots = window.mGuidePages[static_cast<std::size_t>(p)]->mShots;
        ASSERT_FALSE(shots.empty()) << "page " << p;
        for (const Tesk::GuideShot& shot : shots)
        {
            ASSERT_NE(shot.mPicture, nullptr) << shot.mFile;
            EXPECT_EQ(page[static_cast<std::size_t>(shot.mY) * App().mWidth + shot.mX] & 0xFFFFFF, 0x646464u)
                << shot.mFile;
        }
        EXPECT_LT(shots.back().mY + 100, arrowTop) << "page " << p << ": the pictures reach the page arrows";
        // Its lines or pictures fill it down into its lower half, below the pictures' first row.
        const int width = App().mWidth;
        const std::uint32_t paper = page[static_cast<std::size_t>(arrowTop - 10) * width + width / 2];
        int lowest = 0;
        // Across the page, from its lines' margin to the pictures' right edge.
        for (int y = shots.front().mY; y < arrowTop - 10; ++y)
            for (int x = width / 8; x < shots.front().mX + 170; ++x)
                if (page[static_cast<std::size_t>(y) * width + x] != paper)
                    lowest = y;
        EXPECT_GT(lowest, (shots.front().mY + arrowTop) / 2) << "page " << p << " is empty in its lower half";
    }

    Tesk::Options options(&App(), 0);
    options.Update(50);
    Shoot(options, "options");
}

TEST_F(ExtrasPicturesTest, EveryGuidePageHasLinesAndPicturesInItsLowerHalf)
{
    Tesk::HelpWindow window(&App(), &Menu());
    window.Update(50);
    window.ShowTab(2);
    ASSERT_GT(window.mGuidePageCount, 1);
    const Tesk::SceneObject* arrow = window.FindObject("LARROW");
    ASSERT_NE(arrow, nullptr);
    const int arrowTop = static_cast<int>(arrow->mY) - window.GetFrameHeight(arrow->mFrame) / 2;
    for (int p = 1; p < window.mGuidePageCount; ++p)
    {
        window.SetGuidePage(p);
        Shoot(window, "guide_page_" + std::to_string(p));
        const Tesk::GuidePage& page = *window.mGuidePages[static_cast<std::size_t>(p)];
        ASSERT_FALSE(page.mBlocks.empty()) << "page " << p;
        ASSERT_FALSE(page.mShots.empty()) << "page " << p;
        // The page runs from its first line down to the page arrows.
        const int middle = (page.mBlocks.front().mY + arrowTop) / 2;
        const Tesk::GuideBlock& lastLine = page.mBlocks.back();
        EXPECT_GT(lastLine.mY + lastLine.mHeight, middle)
            << "page " << p << ": its lines end in its upper half";
        EXPECT_GT(page.mShots.back().mY + 100, middle)
            << "page " << p << ": its pictures end in its upper half";
    }
}

} // namespace
