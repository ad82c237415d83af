// The crank the study hides lies in the room, clear of the bottom panel that slides up over the
// hidden-object scene (the study with its panel up is written as PNG under the test output folder).
#include "DemoGame.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "Rect.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using DemoGameTest::DemoGame;

// Where the object's picture lies on the screen.
Tesk::Rect Drawn(const Tesk::KivFile& scene, const Tesk::SceneObject& object)
{
    const int width = scene.GetFrameWidth(object.mFrame);
    const int height = scene.GetFrameHeight(object.mFrame);
    return Tesk::Rect(static_cast<int>(object.mX) + scene.mOriginX - width / 2,
                      static_cast<int>(object.mY) + scene.mOriginY - height / 2, width, height);
}

TEST(DemoGameStudyCrank, TheCrankLiesClearOfThePanelRaisedOverTheStudy)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("STUDY");
    Tesk::ScreenSelect& screens = game.Screens();
    for (int i = 0; i < 300 && screens.mPanelSlide < 1; ++i)
    {
        game.player->Update(1.0f);
        game.DrawFrame();
    }
    ASSERT_EQ(screens.mPanelSlide, 1.0f) << "the panel does not come up over the study";
    Tesk::MemoryImage shot = game.DrawFrame();
    DemoGameTest::WriteShot(shot, std::string(TESK_TEST_OUTPUT_DIR) + "/study-panel-up.png");

    ASSERT_NE(screens.mPanelObject, nullptr);
    const Tesk::Rect panel = Drawn(*screens.mPanel, *screens.mPanelObject);
    const Tesk::KivFile& study = *game.Screen("STUDY").mScene;
    const Tesk::SceneObject* crank = study.FindObject("PART_CRANK");
    ASSERT_NE(crank, nullptr);
    ASSERT_FALSE(crank->mHidden);
    const Tesk::Rect lying = Drawn(study, *crank);
    ASSERT_GT(lying.mWidth, 0);
    EXPECT_LE(lying.mY + lying.mHeight, panel.mY)
        << "the crank (" << lying.mX << "," << lying.mY << " " << lying.mWidth << "x" << lying.mHeight
        << ") lies under the panel, whose picture starts at y " << panel.mY;
}

} // namespace
